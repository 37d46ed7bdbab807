#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"

class HttpRequest;
class LoginManager;

// The framework's front door, class level only: one TLS session to the messenger server, requests
// answered to their receivers, pushes delivered to listeners, the sign-in actions and the
// connection checks. Every call belongs to the main thread, and every answer, push and sign-in
// outcome is delivered there, on the main queue. The wire format is in PROTOCOL.md.
class CommHandler {
  public:
    static constexpr std::int32_t statusSuccess = 0;
    static constexpr std::int32_t statusRefused = 990;
    static constexpr std::int32_t statusFileNotFound = 994;
    static constexpr std::int32_t statusTimeout = 995;
    static constexpr std::int32_t statusFailed = 996;
    static constexpr std::int32_t statusNoConnection = 999;

    struct Settings {
        double requestTimeout = 30;     // a request (or sign-in action) without answer gives 995
        double connectTimeout = 10;     // per host
        double keepAliveInterval = 30;  // between probes while the connection is checked
        double keepAliveTimeout = 15;   // silence after a probe that counts as a lost connection
        double reconnectMinDelay = 1;   // first back-off; doubles up to the maximum
        double reconnectMaxDelay = 60;
    };

    CommHandler() = delete;

    // Comma-separated host and port lists, tried in order as pairs (a shorter list repeats its last
    // entry). `usingSSL` "1" is the only mode there is: anything else is refused with a log line
    // and no session can start.
    static void initTcp(const std::string& hosts, const std::string& ports, const std::string& usingSSL);
    static void initHttp(const std::string& httpServer, const std::string& imageServer);
    static const std::string& httpServer();
    static const std::string& imageServer();
    // The PEM file of CA certificates the server's chain must lead to. Unset, the file named by
    // $KAVRO_TRUST_ANCHOR is used; with neither no session starts.
    static void setTrustAnchorFile(std::optional<std::string> path);
    static std::optional<std::string> trustAnchorFile();
    static void setSettings(const Settings& settings);
    static Settings settings();

    static void setLoginManager(const std::shared_ptr<LoginManager>& loginManager);
    static std::shared_ptr<LoginManager> loginManager();

    static void startTcp();
    // Closes the session; every pending answer and sign-in action ends with 999.
    static void disconnectTcp();
    static bool isTcpStarted();
    static bool isTcpConnected();
    // While the connection is checked, a lost connection is dialled again with a growing wait
    // (Settings) and a signed-in session is resumed without the screen's help; the application hears
    // onLogined, as after any sign-in. Requests asked meanwhile wait for the resumed session (within
    // their time-out); those that were on their way end with 999. A server that refuses to resume
    // ends the sign-in as sessionEnded does.
    static void startCheckConnection();
    static void stopCheckConnection();
    // True from the loss of a signed-in session's connection until it is resumed or ends; each
    // change is posted as reconnectingNotification on the default notification centre.
    static bool isReconnecting();
    static constexpr const char* reconnectingNotification = "CommHandlerReconnectingChanged";

    // Sign-in actions with the login manager's inputs; the outcome reaches the login manager's
    // screen delegate (and the application delegate). Started before the session is up, an action
    // is sent once it is.
    static void login();
    static void checkLogin();
    static void reLogin();
    static void dayLogin();
    static void positionLogin();
    // Answered to the application delegate, as a TcpReceiverDelegate, under the key "checkReLogin".
    static void checkReLogin();

    // Sends one request. The receiver is held until it has been answered, exactly once; with
    // `isListener` it also stays registered for pushes of the code under the same key. False when
    // nothing could be queued (no receiver).
    static bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t commandCode,
                           std::int32_t requestType, const std::optional<std::string>& data,
                           const std::optional<std::string>& cacheKey, const RequestKey& requestKey,
                           bool isListener);
    // Pushes of the code reach the receiver under the key until it is reset or gone: the framework
    // does not keep a listener alive, its owner does. The same registration twice counts once.
    static bool registerTcpListener(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                    std::uint32_t commandCode, std::int32_t requestType,
                                    const RequestKey& requestKey);
    // Drops the receiver's pending answers (also those already on their way) and its listeners.
    static void resetTcpRequestWithReceiver(const std::shared_ptr<TcpReceiverDelegate>& receiver);
    static void resetTcpRequestWithReceiver(const TcpReceiverDelegate* receiver);
    // Push registrations whose receivers are alive.
    static std::size_t listenerCount();
    // Requests of the application's receivers that wait for their answer (not those already ended
    // without one, whose end is on its way).
    static std::size_t pendingRequestCount();

    // HTTP requests resolve relative URIs against the HTTP or the image server given to initHttp.
    static bool requestHttp(const std::shared_ptr<HttpRequest>& request);
    static void resetHttpRequest(const std::shared_ptr<HttpRequest>& request);
};
