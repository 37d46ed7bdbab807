#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/devserver/CompanyData.h"
#include "tools/devserver/Limits.h"

namespace devserver {

class ClientConnection;
struct ChatRoom;

// Everything the handlers share: the company, the live sign-ins and the way to reach a signed-in user.
// Used only on the server's I/O thread.
class ServerWorld {
  public:
    struct Settings {
        // When set, every sign-in action is answered "sve0" with this message.
        std::optional<std::string> maintenanceMessage;
        // Clients whose version is older are answered "svup" (empty: any version).
        std::string minimumClientVersion;
        Limits limits;
        bool log = true;
    };

    // A person's live sign-in; it outlives a dropped connection so that checkReLogin can resume it.
    struct Session {
        std::string sessionId;
        std::string userId;  // the post signed in as
        std::weak_ptr<ClientConnection> connection;
    };

    ServerWorld(CompanyData data, Settings settings);

    CompanyData& data() { return data_; }
    const Settings& settings() const { return settings_; }
    Settings& settings() { return settings_; }

    // Signs the connection in as `userId`, a post of `personId`, with a fresh session id. Another
    // connection signed in as the same person is told "sessionEnded" and closed.
    std::string bind(const std::string& personId, const std::string& userId,
                     const std::shared_ptr<ClientConnection>& connection);
    // Resumes a live session on this connection; false when the id is not the person's session.
    bool resume(const std::string& personId, const std::string& userId, const std::string& sessionId,
                const std::shared_ptr<ClientConnection>& connection);
    // Ends the person's session (logout).
    void endSession(const std::string& personId);
    // The connection is gone: its session stays, without a connection; the close listeners hear of it.
    void detach(ClientConnection& connection);
    // Called with every connection that closes (services drop what they held for it).
    void addCloseListener(std::function<void(const ClientConnection&)> listener);

    // The open connection signed in as the post, if any.
    std::shared_ptr<ClientConnection> connectionOf(const std::string& userId) const;
    void push(const std::string& userId, std::uint32_t commandCode, const std::string& body);
    // To every member of the room who has not left and is connected.
    void pushToRoom(const ChatRoom& room, std::uint32_t commandCode, const std::string& body);
    // To every signed-in connection but the user's own.
    void pushToOthers(const std::string& userId, std::uint32_t commandCode, const std::string& body);

    void log(const std::string& line) const;

  private:
    CompanyData data_;
    Settings settings_;
    std::unordered_map<std::string, Session> sessions_;  // by person
    std::vector<std::function<void(const ClientConnection&)>> closeListeners_;
};

}  // namespace devserver
