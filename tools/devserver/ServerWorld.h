#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/devserver/CompanyData.h"
#include "tools/devserver/CompanyRecords.h"
#include "tools/devserver/Limits.h"

namespace devserver {

class ClientConnection;
class Store;
struct ChatRoom;

// Everything the handlers share: the store, the company, the sign-ins and the way to reach a
// signed-in user. Used only on the server's I/O thread.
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

    // A person's sign-in; it outlives a dropped connection and a restart of the server so that
    // checkReLogin can resume it. Only hashes of its ids are kept.
    struct Session {
        std::string sessionHash;
        // The id presented at the last resume: its answer, the renewed id, may never have arrived, so
        // it resumes too until the renewed one is presented. None after a sign-in.
        std::optional<std::string> previousHash;
        std::string userId;    // the post signed in as
        std::string deviceId;  // the device it was issued to; it resumes from that one only
        std::chrono::system_clock::time_point expires;
        std::weak_ptr<ClientConnection> connection;
    };

    // The company and the sessions as the store holds them.
    ServerWorld(Store& store, Settings settings);

    Store& store() { return store_; }
    // Where changes of the company are written.
    CompanyRecords& records() { return records_; }
    CompanyData& data() { return data_; }
    const Settings& settings() const { return settings_; }
    Settings& settings() { return settings_; }

    // Signs the connection in as `userId`, a post of `personId`, from the device, with a fresh session
    // id. Another connection signed in as the same person is told "sessionEnded" and closed; what
    // this connection was signed in as before is let go.
    std::string bind(const std::string& personId, const std::string& userId, const std::string& deviceId,
                     const std::shared_ptr<ClientConnection>& connection);
    // Resumes a live session on this connection and gives it a new id; the id presented resumes too
    // until the new one is first presented, the ids before it no longer do. None when the id is not
    // the person's session, was issued to another device or has outlived its lifetime.
    std::optional<std::string> resume(const std::string& personId, const std::string& userId,
                                      const std::string& sessionId, const std::string& deviceId,
                                      const std::shared_ptr<ClientConnection>& connection);
    // Connections signed in now, but the person's own (which a new sign-in takes over).
    std::size_t signedInCount(const std::string& exceptPersonId) const;
    // Ends the person's session (logout).
    void endSession(const std::string& personId);
    // The connection is gone: its session stays, without a connection; the close listeners hear of it.
    void detach(ClientConnection& connection);
    // Called with every connection that closes (services drop what they held for it).
    void addCloseListener(std::function<void(const ClientConnection&)> listener);
    // Called with the post once a sign-in's answer is queued (services push what waited for it).
    void addSignInListener(std::function<void(const std::string& userId)> listener);
    void signedIn(const std::string& userId);

    // The open connection signed in as the post, if any.
    std::shared_ptr<ClientConnection> connectionOf(const std::string& userId) const;
    void push(const std::string& userId, std::uint32_t commandCode, const std::string& body);
    // To every member of the room who has not left and is connected.
    void pushToRoom(const ChatRoom& room, std::uint32_t commandCode, const std::string& body);
    // To every signed-in connection but the user's own.
    void pushToOthers(const std::string& userId, std::uint32_t commandCode, const std::string& body);
    // Hears every push that went to a connected user, after it is queued (a push may cause another).
    using PushListener =
        std::function<void(const std::string& userId, std::uint32_t commandCode, const std::string& body)>;
    void addPushListener(PushListener listener);

    void log(const std::string& line) const;

    // Runs the job on a worker thread (set by the server; without one it runs at once).
    void offThread(std::function<void()> job) const;
    void setOffThreadRunner(std::function<void(std::function<void()>)> runner) {
        offThread_ = std::move(runner);
    }

    // Memory the connections hold for their clients (unsent frames, frames being read).
    void adjustHeldBytes(std::size_t now, std::size_t before);
    std::size_t heldBytes() const { return heldBytes_; }
    std::size_t peakHeldBytes() const { return peakHeldBytes_; }

  private:
    // Lets go of what the connection was signed in as.
    void unbind(const ClientConnection& connection);
    // The person's earlier connection, if it is another, is told and closed.
    void takeOver(Session& session, const std::shared_ptr<ClientConnection>& connection);
    // bind, keeping `previousHash` as the id that still resumes beside the new one.
    std::string issue(const std::string& personId, const std::string& userId, const std::string& deviceId,
                      const std::shared_ptr<ClientConnection>& connection,
                      std::optional<std::string> previousHash);
    void saveSession(const std::string& personId, const Session& session);

    Store& store_;
    CompanyRecords records_;
    CompanyData data_;
    Settings settings_;
    std::unordered_map<std::string, Session> sessions_;  // by person
    std::vector<std::function<void(const ClientConnection&)>> closeListeners_;
    std::vector<std::function<void(const std::string&)>> signInListeners_;
    std::vector<PushListener> pushListeners_;
    std::function<void(std::function<void()>)> offThread_;
    std::size_t heldBytes_ = 0;
    std::size_t peakHeldBytes_ = 0;
};

}  // namespace devserver
