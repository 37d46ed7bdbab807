/*
 * Runs one process-wide session over a TLS connection on the main thread. It keeps a map of
 * requests keyed by sequence number, each with its own time-out; an answer is routed either to the
 * application receiver or to a handler internal to this code. It also delivers server pushes to
 * registered listeners, checks the link with keep-alive probes, and redials with back-off while
 * connection checking is on. The sign-in exchanges build their bodies from the LoginManager at
 * write time and report their outcomes to the login screen and to the LoginManager's laDelegate.
 * The CommHandler functions at the end forward to Core::shared(). Hosts, ports and the login
 * manager are read when dialling or signing in, so they must be set before startTcp and the
 * sign-in calls.
 */
#include "frameworks/communication/CommHandler.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "entity/EntityHandler.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/communication/ReconnectBackoff.h"
#include "frameworks/communication/SessionHooks.h"
#include "frameworks/communication/SignInAnswer.h"
#include "frameworks/communication/TlsConnection.h"
#include "frameworks/communication/WireFrame.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

namespace {

// Resume is not public; onConnected starts it when a signed-in session gets a new connection.
enum class Action { Login, CheckLogin, ReLogin, DayLogin, PositionLogin, CheckReLogin, Resume };

// Resume uses the same command and body as CheckReLogin; only onSignInOutcome treats their answers
// differently.
std::uint32_t commandOf(Action action) {
    switch (action) {
        case Action::Login:
            return FrameworkCommand::kLogin;
        case Action::CheckLogin:
            return FrameworkCommand::kCheckLogin;
        case Action::ReLogin:
            return FrameworkCommand::kReLogin;
        case Action::DayLogin:
            return FrameworkCommand::kDayLogin;
        case Action::PositionLogin:
            return FrameworkCommand::kPositionLogin;
        case Action::CheckReLogin:
        case Action::Resume:
            return FrameworkCommand::kCheckReLogin;
    }
    return 0;
}

// Backoff means that the connection closed while checking was on, and reconnectTimer will dial
// again.
enum class Link { Idle, Connecting, Connected, Backoff };

using Text = std::optional<std::string>;

// clear() alone would only shorten the string and leave the characters in its buffer;
// OPENSSL_cleanse overwrites them first.
void wipe(std::string& text) {
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

// Items are trimmed, and blank ones are dropped: " a, ,b " gives ["a", "b"], and an empty string
// gives no items.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto first = item.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            continue;
        const auto last = item.find_last_not_of(" \t\r\n");
        items.push_back(item.substr(first, last - first + 1));
    }
    return items;
}

std::shared_ptr<SignInAnswer_R> answerOf(const Text& body) {
    if (!body)
        return nullptr;
    return EntityHandler::forClass<SignInAnswer_R>().convert<SignInAnswer_R>(*body);
}

Text messageOf(const Text& body) {
    const auto answer = answerOf(body);
    if (!answer || !answer->msg())
        return std::nullopt;
    return CommonAPIModel::textOf(*answer->msg());
}

// A session id longer than 256 characters is treated as absent.
Text sessionIdOf(const Text& body) {
    const auto answer = answerOf(body);
    if (!answer || !answer->sessionId() || answer->sessionId()->size() > 256)
        return std::nullopt;
    return answer->sessionId();
}

std::shared_ptr<RP_Login_R> recordOf(const Text& body) {
    if (!body)
        return nullptr;
    return EntityHandler::forClass<RP_Login_R>().convert<RP_Login_R>(*body);
}

// One request on its way: to an application receiver, or to one of the framework's own exchanges.
struct Pending {
    // Null for the framework's own exchanges, which use internal instead.
    std::shared_ptr<TcpReceiverDelegate> receiver;
    std::uint32_t commandCode = 0;
    std::int32_t requestType = 0;
    Text cacheKey;
    RequestKey requestKey;
    // Made when the frame is written, so a password exists in the clear only for that moment.
    std::function<Text()> body;
    // When set, this handles the completion and the receiver is not called.
    std::function<void(std::int32_t status, const WireFrame* answer)> internal;
    std::shared_ptr<ui::Timer> timer;
    // Only a written request can be matched to an answer, and it is never written a second time.
    bool written = false;
    bool ending = false;  // an answer without the server is already on the main queue
};

// A push registration. The owner keeps the receiver alive; a receiver that is gone is forgotten.
struct Listener {
    // Grows with every registration, so deliverPush can find a listener again after a callback has
    // changed the list.
    std::uint64_t id = 0;
    std::weak_ptr<TcpReceiverDelegate> receiver;
    // Kept as a raw address so reset and duplicate checks can match a receiver even after its weak
    // pointer has expired.
    const TcpReceiverDelegate* address = nullptr;
    std::uint32_t commandCode = 0;
    std::int32_t requestType = 0;
    RequestKey requestKey;
};

// All state of the session; lives on the main thread for the life of the process.
class Core {
  public:
    static Core& shared() {
        // Allocated once and never deleted, so no destructor runs at exit while timers or
        // connection callbacks might still reach it.
        static Core* core = new Core();
        return *core;
    }

    std::string hosts, ports;
    bool tlsOn = true;
    std::string httpServer, imageServer;
    Text trustAnchor;
    CommHandler::Settings settings;
    std::shared_ptr<LoginManager> loginManager;

    Link link = Link::Idle;
    // Set by startCheck. It controls the keep-alive and whether a closed connection is redialled.
    bool checking = false;

    // --- connection -------------------------------------------------------------------------

    void start() {
        // Dials only from Idle; a link that is already dialling, connected or backing off is left
        // alone.
        if (link == Link::Idle)
            connect();
    }

    void connect() {
        // Cancels any scheduled retry, so it cannot dial a second time.
        if (reconnectTimer)
            reconnectTimer->invalidate();
        link = Link::Connecting;
        std::vector<TlsConnection::Endpoint> endpoints;
        if (tlsOn) {
            const auto hostList = splitList(hosts);
            const auto portList = splitList(ports);
            // Hosts and ports are paired by position, and the shorter list repeats its last item.
            // Hosts "a,b,c" with ports "443" give a:443, b:443, c:443; host "a" with ports "1,2"
            // gives a:1, a:2. If either list is empty there are no endpoints.
            const std::size_t count = std::max(hostList.size(), portList.size());
            if (!hostList.empty() && !portList.empty()) {
                for (std::size_t i = 0; i < count; ++i)
                    endpoints.push_back({hostList[std::min(i, hostList.size() - 1)],
                                         portList[std::min(i, portList.size() - 1)]});
            }
        }
        TlsConnection::Events events;
        events.connected = [] { Core::shared().onConnected(); };
        events.frame = [](WireFrame frame) { Core::shared().onFrame(frame); };
        events.closed = [](const std::string& reason) { Core::shared().onClosed(reason); };
        connection = TlsConnection::make(std::move(endpoints), anchorFile().value_or(""),
                                         settings.connectTimeout, std::move(events));
        connection->start();
    }

    // An explicitly set path wins; otherwise a non-empty environment variable is used; otherwise
    // there is none.
    Text anchorFile() const {
        if (trustAnchor)
            return trustAnchor;
        if (const char* env = std::getenv("KAVRO_TRUST_ANCHOR"); env && *env)
            return std::string(env);
        return std::nullopt;
    }

    // Every pending request, internal ones included, is failed with statusNoConnection on a later
    // turn of the main queue.
    void disconnect() {
        if (reconnectTimer)
            reconnectTimer->invalidate();
        stopKeepAlive();
        if (connection) {
            connection->close();
            connection.reset();
        }
        link = Link::Idle;
        failAll(CommHandler::statusNoConnection);
        setInterrupted(false);
    }

    void onConnected() {
        link = Link::Connected;
        // While a resume is in progress, the back-off is reset only by onSignedIn. A server that
        // accepts the connection but refuses the resume therefore keeps lengthening the wait.
        if (!interrupted)
            backoff.reset();
        // The first probe after connecting is measured from this moment.
        lastReceived = ui::RunLoop::main().now();
        // Resume is enqueued before writeWaiting runs, and enqueue writes it at once on a
        // connected link, so it goes out ahead of the older waiting requests.
        if (!signInSeq && loginManager && loginManager->isLogined())
            startAction(Action::Resume);
        writeWaiting();
        startKeepAlive();
    }

    // Everything that waited for the connection goes out in the order it was asked for; while an
    // interrupted sign-in is being resumed only the sign-in goes, as the server would refuse the rest.
    void writeWaiting() {
        if (link != Link::Connected)
            return;
        std::vector<std::uint32_t> waiting;
        for (const auto& [seq, p] : pending)
            if (!p.written && !p.ending && (!interrupted || seq == signInSeq))
                waiting.push_back(seq);
        // Sorting uses the 64-bit enqueue counter, not the map's key order, because sequence
        // numbers wrap around past zero.
        std::sort(waiting.begin(), waiting.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return order.at(a) < order.at(b); });
        for (auto seq : waiting)
            write(seq);
    }

    void onClosed(const std::string& reason) {
        ui::log("CommHandler: connection ended (" + reason + ")");
        connection.reset();
        stopKeepAlive();
        // Resuming is true only while checking is on, the link was not stopped on purpose, and a
        // user is signed in.
        const bool resuming = checking && link != Link::Idle && loginManager && loginManager->isLogined();
        // What was on its way may or may not have reached the server: it is not sent twice. What has
        // not been sent waits for the resumed sign-in.
        failAll(CommHandler::statusNoConnection, resuming);
        // After disconnect or stopCheck the link is Idle or checking is off, and a close then does
        // not redial.
        if (checking && link != Link::Idle) {
            link = Link::Backoff;
            if (resuming)
                setInterrupted(true);
            // The delay comes from the back-off within the configured minimum and maximum;
            // onConnected or onSignedIn resets it.
            const double wait = backoff.next(settings.reconnectMinDelay, settings.reconnectMaxDelay);
            std::ostringstream line;
            line << "CommHandler: dialling again in " << wait << " s";
            ui::log(line.str());
            // The retry checks the link again, so a stopCheck or disconnect during the wait
            // cancels the dial.
            reconnectTimer = ui::RunLoop::main().asyncAfter(wait, [] {
                auto& core = Core::shared();
                if (core.link == Link::Backoff)
                    core.connect();
            });
        } else {
            link = Link::Idle;
            setInterrupted(false);
        }
    }

    // The signed-in session lost its connection and is being resumed, or is again whole.
    void setInterrupted(bool value) {
        // The notification is posted only when the value changes; observers read it through
        // isReconnecting.
        if (interrupted == value)
            return;
        interrupted = value;
        ui::NotificationCenter::defaultCenter().post(CommHandler::reconnectingNotification);
    }

    // A sign-in action (the resume included) signed the connection in.
    void onSignedIn() {
        // An ordinary sign-in on a whole connection changes nothing here.
        if (!interrupted)
            return;
        backoff.reset();
        setInterrupted(false);
        writeWaiting();
    }

    void dropConnection(const std::string& reason) {
        if (!connection)
            return;
        // onClosed is called directly, so the reconnect logic runs now.
        connection->close();
        onClosed(reason);
    }

    // --- keep-alive -------------------------------------------------------------------------

    void startCheck() {
        checking = true;
        startKeepAlive();
    }

    void stopCheck() {
        checking = false;
        stopKeepAlive();
        // A link that is still connected stays up, with only the keep-alive stopped. A link that
        // is backing off is stopped, and its requests fail.
        if (link == Link::Backoff) {
            if (reconnectTimer)
                reconnectTimer->invalidate();
            link = Link::Idle;
            setInterrupted(false);
            failAll(CommHandler::statusNoConnection);
        }
    }

    void startKeepAlive() {
        // There is at most one keep-alive timer, and it runs only while checking is on and the
        // link is connected.
        if (!checking || link != Link::Connected || keepAliveTimer)
            return;
        keepAliveTimer = ui::RunLoop::main().schedule(settings.keepAliveInterval, true,
                                                      [](ui::Timer&) { Core::shared().probe(); });
    }

    void stopKeepAlive() {
        if (keepAliveTimer)
            keepAliveTimer->invalidate();
        keepAliveTimer.reset();
        if (probeCheck)
            probeCheck->invalidate();
        probeCheck.reset();
    }

    // Only one probe is outstanding at a time, and its sequence number is never entered in
    // pending. Any frame received counts as an answer. Example: a probe sent at t=100 with a
    // 10-second time-out, and no frame since t=95, drops the link at t=110.
    void probe() {
        if (link != Link::Connected || !connection)
            return;
        if (probeCheck && probeCheck->isValid())
            return;  // the last probe is still being waited for
        if (auto bytes = WireFrame::keepAliveRequest(nextSequence()).encode())
            connection->send(std::move(*bytes));
        const double sentAt = ui::RunLoop::main().now();
        probeCheck = ui::RunLoop::main().asyncAfter(settings.keepAliveTimeout, [sentAt] {
            auto& core = Core::shared();
            if (core.link == Link::Connected && core.lastReceived < sentAt)
                core.dropConnection("keep-alive unanswered");
        });
    }

    // --- requests ---------------------------------------------------------------------------

    std::uint32_t nextSequence() {
        // Zero is skipped: after 4294967295 the next number is 1. Probes and requests share this
        // counter.
        if (++sequence == 0)
            sequence = 1;
        return sequence;
    }

    // Queues a request; `waitForStart` keeps it while no session is started (sign-in actions,
    // which the application starts before the session), else it ends at once with 999. While an
    // interrupted sign-in is being resumed, requests wait for it (within their time-out).
    std::uint32_t enqueue(Pending p, bool waitForStart) {
        const std::uint32_t seq = nextSequence();
        // The time-out runs even while the request waits unsent, so a request that waits too long
        // for a connection or a resume ends with statusTimeout.
        p.timer = ui::RunLoop::main().asyncAfter(settings.requestTimeout, [seq] {
            Core::shared().complete(seq, CommHandler::statusTimeout, nullptr);
        });
        pending[seq] = std::move(p);
        order[seq] = ++enqueued;
        // The cases are as follows. An application request during an interrupted session waits for
        // onSignedIn. On a connected link any request is written at once. While Idle, an
        // application request fails, but a sign-in waits for start. While Backoff, any request
        // fails; startAction dials first, so a sign-in is not Backoff by then. While Connecting,
        // any request waits for onConnected.
        if (interrupted && !waitForStart)
            return seq;
        if (link == Link::Connected)
            write(seq);
        else if ((link == Link::Idle && !waitForStart) || link == Link::Backoff)
            endLater(seq, CommHandler::statusNoConnection);
        return seq;
    }

    void write(std::uint32_t seq) {
        auto it = pending.find(seq);
        if (it == pending.end() || it->second.written || it->second.ending || !connection)
            return;
        Pending& p = it->second;
        // For a sign-in this builds the JSON body, including the password, at this moment.
        Text body = p.body ? p.body() : std::nullopt;
        WireFrame frame = WireFrame::request(p.commandCode, seq, body.value_or(std::string()));
        auto bytes = frame.encode();
        // The body and the frame's own copy are overwritten as soon as the bytes are encoded.
        if (body)
            wipe(*body);
        wipe(frame.body);
        if (!bytes) {
            ui::log("CommHandler: request too large to send");
            return endLater(seq, CommHandler::statusFailed);
        }
        // written is set only after the frame encodes successfully; a frame too large to send ends
        // with statusFailed instead.
        p.written = true;
        connection->send(std::move(*bytes));
    }

    // Ends a request with a status but without an answer, from the main queue: never inside the
    // call that caused it, and not at all once its receiver has been reset.
    void endLater(std::uint32_t seq, std::int32_t status) {
        auto it = pending.find(seq);
        if (it == pending.end() || it->second.ending)
            return;
        it->second.ending = true;
        if (it->second.timer)
            it->second.timer->invalidate();
        ui::RunLoop::main().async([seq, status] { Core::shared().complete(seq, status, nullptr); });
    }

    // With keepUnsentRequests set, unwritten application requests stay queued for the resumed
    // session; written requests and internal exchanges fail.
    void failAll(std::int32_t status, bool keepUnsentRequests = false) {
        std::vector<std::uint32_t> seqs;
        for (const auto& [seq, p] : pending)
            if (!keepUnsentRequests || p.written || p.internal)
                seqs.push_back(seq);
        for (auto seq : seqs)
            endLater(seq, status);
    }

    void complete(std::uint32_t seq, std::int32_t status, const WireFrame* answer) {
        auto it = pending.find(seq);
        if (it == pending.end())
            return;
        // The entry is removed before any callback runs, so a receiver can issue or reset requests
        // from inside the callback.
        Pending p = std::move(it->second);
        pending.erase(it);
        order.erase(seq);
        if (p.timer)
            p.timer->invalidate();
        if (signInSeq == seq)
            signInSeq.reset();
        if (p.internal)
            return p.internal(status, answer);
        if (!p.receiver)
            return;
        Text code = answer ? answer->resultCode : std::nullopt;
        // An empty body reaches the receiver as no data.
        Text data = answer && !answer->body.empty() ? Text(answer->body) : std::nullopt;
        p.receiver->responseTcpData(status, p.requestType, code, data, false, p.cacheKey, p.requestKey);
    }

    void onFrame(const WireFrame& frame) {
        // Any frame, a keep-alive answer included, counts as a sign of life for probe.
        lastReceived = ui::RunLoop::main().now();
        if (frame.isAnswer()) {
            if (frame.isKeepAlive())
                return;
            auto it = pending.find(frame.sequence);
            // An answer must match a written request that is not already ending and that has the
            // same command code.
            if (it == pending.end() || !it->second.written || it->second.ending ||
                it->second.commandCode != frame.commandCode)
                return;  // timed out or dropped meanwhile
            complete(frame.sequence, CommHandler::statusSuccess, &frame);
        } else if (frame.isPush()) {
            // The session-ended push is handled here and is not delivered to listeners.
            if (frame.commandCode == FrameworkCommand::kSessionEnded)
                return onSessionEnded(frame);
            deliverPush(frame);
        }
        // A request from the server has no meaning here and is ignored.
    }

    void deliverPush(const WireFrame& frame) {
        pruneListeners();
        // The matching ids are collected first; each listener is then looked up again just before
        // its call.
        std::vector<std::uint64_t> ids;
        for (const auto& l : listeners)
            if (l.commandCode == frame.commandCode)
                ids.push_back(l.id);
        const Text data = frame.body.empty() ? std::nullopt : Text(frame.body);
        for (auto id : ids) {
            // A receiver may reset itself or others from inside its callback.
            auto it = std::find_if(listeners.begin(), listeners.end(),
                                   [id](const Listener& l) { return l.id == id; });
            if (it == listeners.end())
                continue;
            const Listener l = *it;
            if (auto receiver = l.receiver.lock())
                receiver->responseTcpData(CommHandler::statusSuccess, l.requestType, frame.resultCode, data,
                                          false, std::nullopt, l.requestKey);
        }
    }

    void pruneListeners() {
        std::erase_if(listeners, [](const Listener& l) { return l.receiver.expired(); });
    }

    bool addListener(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                     std::int32_t type, const RequestKey& key) {
        if (!receiver)
            return false;
        pruneListeners();
        // A registration that repeats the same receiver, code, type and key is accepted without
        // being added again. A null receiver is refused.
        for (const auto& l : listeners)
            if (l.address == receiver.get() && l.commandCode == code && l.requestType == type &&
                l.requestKey == key)
                return true;
        listeners.push_back(Listener{++listenerIds, receiver, receiver.get(), code, type, key});
        return true;
    }

    // The listeners and pending requests are removed silently: no callback runs, and their timers
    // are cancelled. Matching is by address, so a raw pointer works here too. Internal exchanges
    // have no receiver and are never matched.
    void reset(const TcpReceiverDelegate* receiver) {
        if (!receiver)
            return;
        std::erase_if(listeners, [receiver](const Listener& l) { return l.address == receiver; });
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->second.receiver.get() == receiver) {
                if (it->second.timer)
                    it->second.timer->invalidate();
                order.erase(it->first);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- sign-in ----------------------------------------------------------------------------

    void startAction(Action action) {
        if (!loginManager) {
            ui::log("CommHandler: sign-in without a login manager");
            return;
        }
        // One action at a time: a newer one replaces the one still waiting.
        if (signInSeq) {
            if (auto it = pending.find(*signInSeq); it != pending.end()) {
                if (it->second.timer)
                    it->second.timer->invalidate();
                order.erase(it->first);
                pending.erase(it);
            }
            signInSeq.reset();
        }
        // The screen is captured when the action starts, so the outcome goes to the screen that
        // asked for it, if that screen still exists.
        std::weak_ptr<LoginScreenDelegate> screen = loginManager->scrDelegate();
        Pending p;
        p.commandCode = commandOf(action);
        p.body = [action] { return Core::shared().signInBody(action); };
        p.internal = [action, screen](std::int32_t status, const WireFrame* answer) {
            Core::shared().onSignInOutcome(action, screen, status, answer);
        };
        if (link == Link::Backoff)
            connect();  // someone is waiting: dial now, not after the back-off
        signInSeq = enqueue(std::move(p), true);
    }

    Text signInBody(Action action) {
        const LoginManager& lm = *loginManager;
        const Text loginId = lm.signInLoginId();
        auto json = [](const auto& model) {
            using Model = std::decay_t<decltype(model)>;
            return EntityHandler::forClass<Model>().convertToJson(model);
        };
        switch (action) {
            case Action::Login:
            case Action::DayLogin: {
                RP_Login_S m;
                m.setLoginId(loginId);
                m.setPwd(lm.passwordForSending());
                m.setVer(lm.appVersion());
                // The log type is "1" for DayLogin and "0" for Login.
                m.setLogTp(action == Action::DayLogin ? "1" : "0");
                m.setBirthDate(lm.inputBirthDate());
                m.setMobilePhone(lm.inputMobilePhone());
                m.setMobileGuid(lm.mobileGuid());
                m.setMobileType("2");
                auto bytes = json(m);
                // The model's copy of the password is overwritten once the JSON exists.
                if (m.pwd())
                    wipe(*m.pwd());
                return bytes;
            }
            case Action::CheckLogin: {
                RP_CheckLogin_S m;
                m.setUserId(loginId);
                m.setPwd(lm.passwordForSending());
                auto bytes = json(m);
                if (m.pwd())
                    wipe(*m.pwd());
                return bytes;
            }
            case Action::ReLogin: {
                RP_Login_Reconnect_S m;
                // The type defaults to "0". With "0" the password is sent; with any other type the
                // auth hash is sent instead.
                const std::string type = lm.inputAuthType().value_or("0");
                m.setLoginId(loginId);
                // The post signed in as before: a person with several posts resumes the chosen one.
                m.setUserId(lm.signInPostId());
                m.setVersion(lm.appVersion());
                m.setMobileGuid(lm.mobileGuid());
                m.setMobileType("2");
                m.setMobileAuthType(type);
                if (type == "0")
                    m.setPwd(lm.passwordForSending());
                else
                    m.setMobileAuthHash(lm.inputAuthHash());
                auto bytes = json(m);
                if (m.pwd())
                    wipe(*m.pwd());
                return bytes;
            }
            case Action::PositionLogin: {
                RP_Login_Position_S m;
                m.setUserId(lm.selectedUserId());
                return json(m);
            }
            case Action::CheckReLogin:
            case Action::Resume: {
                RP_Login_Reconnect_S m;
                m.setLoginId(lm.lastUserId());
                // The session belongs to the post signed in, which need not be the person's own id.
                const Text post = lm.lastPostId();
                // A missing or empty post id falls back to lastUserId.
                m.setUserId(post && !post->empty() ? post : lm.lastUserId());
                m.setAesPw1(lm.lastSessionId());
                m.setVersion(lm.appVersion());
                m.setMobileGuid(lm.mobileGuid());
                m.setMobileType("2");
                return json(m);
            }
        }
        return std::nullopt;
    }

    void answerCheckReLogin(std::int32_t status, const Text& code, const Text& body) {
        auto la = loginManager ? loginManager->laDelegate() : nullptr;
        // The answer goes to laDelegate only if it is also a TcpReceiverDelegate, with request
        // type 0 and key "checkReLogin"; otherwise nobody hears it.
        if (auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(la))
            receiver->responseTcpData(status, 0, code, body, false, std::nullopt, RequestKey("checkReLogin"));
    }

    void onSignInOutcome(Action action, const std::weak_ptr<LoginScreenDelegate>& screenRef,
                         std::int32_t status, const WireFrame* answer) {
        auto lm = loginManager;
        if (!lm)
            return;
        auto screen = screenRef.lock();
        auto la = lm->laDelegate();
        const Text code = answer ? answer->resultCode : std::nullopt;
        const Text body = answer && !answer->body.empty() ? Text(answer->body) : std::nullopt;
        // Success needs status success, the code "svok", and a record that can be read.
        const bool ok = status == CommHandler::statusSuccess && code == "svok";
        std::shared_ptr<RP_Login_R> record = ok ? recordOf(body) : nullptr;
        if (ok && !record)
            status = CommHandler::statusFailed;  // "svok" without a readable record

        if (action == Action::Resume) {
            if (status != CommHandler::statusSuccess) {
                // No answer on a connection that stays: dial again after the back-off. A closed
                // connection (999) already does.
                if (status != CommHandler::statusNoConnection)
                    dropConnection("the sign-in was not resumed");
                return;
            }
            if (record) {
                // A resumed session starts again under lastUserId.
                lm->beginSession(record, sessionIdOf(body), lm->lastUserId());
                onSignedIn();
                // For the application a resumed session is a sign-in: the renewed session id is
                // kept for the next start and the presence sent again. The screen hears nothing.
                if (la)
                    la->onLogined();
                return;
            }
            // Maintenance or a full server turns the resume away for now, not the session: dial
            // again after the back-off, as after a lost connection.
            if (code == "sve0" || code == "sve1") {
                dropConnection("the sign-in was not resumed (" + *code + ")");
                return;
            }
            // "sve2", or a refusal this client has no meaning for: the sign-in has ended.
            lm->setLastErrorMessage(messageOf(body));
            return endSession();
        }
        // A failure without an answer goes to laDelegate for CheckReLogin, and to the screen, as a
        // status code, for every other action.
        if (status != CommHandler::statusSuccess) {
            if (action == Action::CheckReLogin)
                return answerCheckReLogin(status, std::nullopt, std::nullopt);
            if (screen)
                screen->onLoginFailedWithErrorCode(status);
            return;
        }
        if (record) {
            // CheckReLogin renews the last session's user; the other actions use the id that was
            // entered for this sign-in.
            const Text loginId = action == Action::CheckReLogin ? lm->lastUserId() : lm->signInLoginId();
            lm->beginSession(record, sessionIdOf(body), loginId);
            onSignedIn();
            if (la)
                la->onLogined();
            if (action == Action::CheckReLogin)
                return answerCheckReLogin(status, code, body);
            if (!screen)
                return;
            if (action == Action::CheckLogin)
                screen->onCheckLoginSuccess();
            else
                screen->onLoginSuccess();
            return;
        }
        // A refused CheckReLogin is passed on as statusRefused, with the server's code and body.
        if (action == Action::CheckReLogin)
            return answerCheckReLogin(CommHandler::statusRefused, code, body);
        const Text message = messageOf(body);
        if (code == "svps") {
            auto posts = recordOf(body);
            entity::ModelList<RP_Login_AdditionalPosition_R> list;
            if (posts && posts->additionalPositions())
                list = *posts->additionalPositions();
            if (screen)
                screen->onLoginPosition(list);
        } else if (code == "sve0") {
            if (screen)
                screen->onLoginMaintenanceWithMsg(message, code);
        } else if (code == "svpw") {
            // Only the LoginManager's session ends; the connection stays up.
            lm->endSession();
            if (la)
                la->setCheckLogin();
            if (screen)
                screen->onLoginFailedFromChangedPwd();
        } else if (code == "svup") {
            auto demand = recordOf(body);
            if (la)
                la->onShouldUpgrade(demand ? demand->updateUrl() : std::nullopt,
                                    demand ? demand->version() : std::nullopt);
            if (screen)
                screen->onLoginFailed(message, code);
        } else if (screen) {
            screen->onLoginFailed(message, code);
        }
    }

    // The server ended the sign-in (another connection took it over).
    void onSessionEnded(const WireFrame& frame) {
        // Ignored until the LoginManager reports that its command codes are registered.
        if (!loginManager || !loginManager->commandCodesRegistered())
            return;
        loginManager->setLastErrorMessage(messageOf(frame.body.empty() ? std::nullopt : Text(frame.body)));
        endSession();
    }

    // The order is: the LoginManager's session ends, the connection closes and every pending
    // request fails, and then the delegate hears onLogout.
    void endSession() {
        loginManager->endSession();
        disconnect();
        if (auto la = loginManager->laDelegate())
            la->onLogout();
    }

    void sendLogout() {
        // Sent only on a connected link. The empty handler discards both the answer and any
        // failure.
        if (link != Link::Connected)
            return;
        Pending p;
        p.commandCode = FrameworkCommand::kLogout;
        p.internal = [](std::int32_t, const WireFrame*) {};
        enqueue(std::move(p), false);
    }

    std::map<std::uint32_t, Pending> pending;
    // The enqueue counter for each pending sequence number, used by writeWaiting to keep the
    // request order.
    std::map<std::uint32_t, std::uint64_t> order;
    std::uint64_t enqueued = 0;
    std::vector<Listener> listeners;
    std::uint64_t listenerIds = 0;
    // The sequence number of the sign-in in flight; complete clears it when that sign-in ends.
    std::optional<std::uint32_t> signInSeq;
    std::uint32_t sequence = 0;
    std::shared_ptr<TlsConnection> connection;
    std::shared_ptr<ui::Timer> reconnectTimer, keepAliveTimer, probeCheck;
    ReconnectBackoff backoff;
    bool interrupted = false;
    double lastReceived = 0;
};

}  // namespace

void communication_detail::sendLogout() {
    Core::shared().sendLogout();
}

void CommHandler::initTcp(const std::string& hosts, const std::string& ports, const std::string& usingSSL) {
    auto& core = Core::shared();
    core.hosts = hosts;
    core.ports = ports;
    // Only "1" turns TLS on. Without TLS no endpoints are built, and dialling has nothing to
    // reach.
    core.tlsOn = usingSSL == "1";
    if (!core.tlsOn)
        ui::log("CommHandler: the session needs TLS (usingSSL \"1\"); no session will start");
}

void CommHandler::initHttp(const std::string& httpServer, const std::string& imageServer) {
    Core::shared().httpServer = httpServer;
    Core::shared().imageServer = imageServer;
}

const std::string& CommHandler::httpServer() {
    return Core::shared().httpServer;
}
const std::string& CommHandler::imageServer() {
    return Core::shared().imageServer;
}

void CommHandler::setTrustAnchorFile(std::optional<std::string> path) {
    Core::shared().trustAnchor = std::move(path);
}
std::optional<std::string> CommHandler::trustAnchorFile() {
    return Core::shared().anchorFile();
}
void CommHandler::setSettings(const Settings& settings) {
    Core::shared().settings = settings;
}
CommHandler::Settings CommHandler::settings() {
    return Core::shared().settings;
}

void CommHandler::setLoginManager(const std::shared_ptr<LoginManager>& loginManager) {
    Core::shared().loginManager = loginManager;
}
std::shared_ptr<LoginManager> CommHandler::loginManager() {
    return Core::shared().loginManager;
}

void CommHandler::startTcp() {
    Core::shared().start();
}
void CommHandler::disconnectTcp() {
    Core::shared().disconnect();
}
// True while dialling, connected or backing off.
bool CommHandler::isTcpStarted() {
    return Core::shared().link != Link::Idle;
}
bool CommHandler::isTcpConnected() {
    return Core::shared().link == Link::Connected;
}
bool CommHandler::isReconnecting() {
    return Core::shared().interrupted;
}
void CommHandler::startCheckConnection() {
    Core::shared().startCheck();
}
void CommHandler::stopCheckConnection() {
    Core::shared().stopCheck();
}

void CommHandler::login() {
    Core::shared().startAction(Action::Login);
}
void CommHandler::checkLogin() {
    Core::shared().startAction(Action::CheckLogin);
}
void CommHandler::reLogin() {
    Core::shared().startAction(Action::ReLogin);
}
void CommHandler::dayLogin() {
    Core::shared().startAction(Action::DayLogin);
}
void CommHandler::positionLogin() {
    Core::shared().startAction(Action::PositionLogin);
}
void CommHandler::checkReLogin() {
    Core::shared().startAction(Action::CheckReLogin);
}

// Returns true whenever a receiver is given, even if the request will later end with 999. With
// isListener set, the receiver is also registered for pushes of that command.
bool CommHandler::requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t commandCode,
                             std::int32_t requestType, const std::optional<std::string>& data,
                             const std::optional<std::string>& cacheKey, const RequestKey& requestKey,
                             bool isListener) {
    if (!receiver)
        return false;
    auto& core = Core::shared();
    if (isListener)
        core.addListener(receiver, commandCode, requestType, requestKey);
    Pending p;
    p.receiver = receiver;
    p.commandCode = commandCode;
    p.requestType = requestType;
    p.cacheKey = cacheKey;
    p.requestKey = requestKey;
    // The data is copied into the closure and becomes the body when the frame is written.
    p.body = [data] { return data; };
    core.enqueue(std::move(p), false);
    return true;
}

std::size_t CommHandler::listenerCount() {
    auto& core = Core::shared();
    core.pruneListeners();
    return core.listeners.size();
}

std::size_t CommHandler::pendingRequestCount() {
    const auto& pending = Core::shared().pending;
    // Counts only application requests that are not already ending; internal exchanges are not
    // counted.
    return static_cast<std::size_t>(std::count_if(pending.begin(), pending.end(), [](const auto& entry) {
        return entry.second.receiver != nullptr && !entry.second.ending;
    }));
}

bool CommHandler::registerTcpListener(const std::shared_ptr<TcpReceiverDelegate>& receiver,
                                      std::uint32_t commandCode, std::int32_t requestType,
                                      const RequestKey& requestKey) {
    return Core::shared().addListener(receiver, commandCode, requestType, requestKey);
}

void CommHandler::resetTcpRequestWithReceiver(const std::shared_ptr<TcpReceiverDelegate>& receiver) {
    Core::shared().reset(receiver.get());
}

void CommHandler::resetTcpRequestWithReceiver(const TcpReceiverDelegate* receiver) {
    Core::shared().reset(receiver);
}
