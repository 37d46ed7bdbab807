/*
 * Holds the server's live state: member data loaded from the store, one session per person, the
 * listeners, and push routing. Construction marks people with stored sessions as signed out, drops
 * expired sessions and loads the rest. bind starts a session at sign-in; resume accepts the
 * current or the previous id. Both go through issue, which mints a new id, stores only its hash
 * and returns the clear id. push reaches a user only through an open connection whose sign-in
 * names them.
 */
#include "tools/devserver/ServerWorld.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "frameworks/communication/WireFrame.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/SignInService.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

// 24 random bytes give a 48-character lower-case hex id; a failed RAND_bytes throws.
std::string newSessionId() {
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random session id");
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char c : bytes) {
        id.push_back(digits[c >> 4]);
        id.push_back(digits[c & 0xF]);
    }
    return id;
}

// Session ids are kept as their SHA-256: the store never holds one that would sign someone in.
std::string sessionHashOf(const std::string& sessionId) {
    // A SHA-256 digest is 32 bytes, so the stored hash is 64 hex characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(sessionId.data(), sessionId.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("no SHA-256");
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 0xF]);
    }
    return hex;
}

std::int64_t epochMillis(std::chrono::system_clock::time_point when) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

}  // namespace

ServerWorld::ServerWorld(Store& store, Settings settings)
    : store_(store), records_(store), data_(records_.load()), settings_(std::move(settings)) {
    // Nobody is connected after a start, and a killed server closed no connection: every post that had
    // a session has left, whatever presence was kept for it (nobody is there to be told). One that was
    // never seen (0) stays so.
    std::vector<std::string> posts;
    // Ids are collected first and members updated afterwards, so no write happens while this query
    // is being stepped.
    for (auto rows = store_.query("SELECT user_id FROM sessions"); rows.next();)
        posts.push_back(rows.text(0));
    for (const auto& post : posts)
        if (Member* member = data_.member(post);
            member && member->status != SignInService::kSignedOutStatus && member->status != 0) {
            member->status = SignInService::kSignedOutStatus;
            records_.saveMember(*member);
        }
    // Sessions that outlived their lifetime while the server was away resume nothing.
    store_.run("DELETE FROM sessions WHERE expires <= ?", epochMillis(std::chrono::system_clock::now()));
    for (auto rows = store_.query(
             "SELECT person_id, session_hash, previous_hash, user_id, device_id, expires FROM sessions");
         rows.next();) {
        // Keyed by person id, so each person has at most one session.
        Session& session = sessions_[rows.text(0)];
        session.sessionHash = rows.text(1);
        session.previousHash = rows.optionalText(2);
        session.userId = rows.text(3);
        session.deviceId = rows.text(4);
        session.expires = std::chrono::system_clock::time_point(std::chrono::milliseconds(rows.integer(5)));
    }
}

void ServerWorld::saveSession(const std::string& personId, const Session& session) {
    // One row per person: a later issue for the same person overwrites it.
    store_.run(
        "INSERT INTO sessions(person_id, session_hash, previous_hash, user_id, device_id, expires)"
        " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(person_id) DO UPDATE SET"
        " session_hash = excluded.session_hash, previous_hash = excluded.previous_hash,"
        " user_id = excluded.user_id, device_id = excluded.device_id, expires = excluded.expires",
        personId, session.sessionHash, session.previousHash, session.userId, session.deviceId,
        epochMillis(session.expires));
}

void ServerWorld::takeOver(Session& session, const std::shared_ptr<ClientConnection>& connection) {
    // A different connection on the same session has its sign-in state cleared first, then is told
    // and closed after sending. The same connection issuing again is left alone.
    if (auto previous = session.connection.lock(); previous && previous != connection) {
        previous->signIn() = {};
        // The company's server names what happened before its reason; clients match the reason
        // only after such a lead, and show it unchanged otherwise.
        previous->send(WireFrame::push(FrameworkCommand::kSessionEnded, "svok",
                                       messageBody("Signed out: another connection logged in.")));
        previous->endAfterSending();
    }
}

// Also drops links whose connection has already gone.
void ServerWorld::unbind(const ClientConnection& connection) {
    for (auto& [person, session] : sessions_) {
        auto bound = session.connection.lock();
        if (!bound || bound.get() == &connection)
            session.connection.reset();
    }
}

std::string ServerWorld::bind(const std::string& personId, const std::string& userId,
                              const std::string& deviceId,
                              const std::shared_ptr<ClientConnection>& connection) {
    // A sign-in: no id from before resumes.
    return issue(personId, userId, deviceId, connection, std::nullopt);
}

std::string ServerWorld::issue(const std::string& personId, const std::string& userId,
                               const std::string& deviceId,
                               const std::shared_ptr<ClientConnection>& connection,
                               std::optional<std::string> previousHash) {
    // Unbinding first means a connection that moves to another person's session leaves its old one
    // unlinked.
    unbind(*connection);
    Session& session = sessions_[personId];
    takeOver(session, connection);
    const std::string sessionId = newSessionId();
    session.sessionHash = sessionHashOf(sessionId);
    session.previousHash = std::move(previousHash);
    session.userId = userId;
    session.deviceId = deviceId;
    // Reset from now on every issue, so each resume extends the session's lifetime.
    session.expires = std::chrono::system_clock::now() + settings_.limits.sessionLifetime;
    session.connection = connection;
    saveSession(personId, session);
    SignInState& state = connection->signIn();
    // Reset before filling so no field from an earlier sign-in remains.
    state = {};
    state.userId = userId;
    state.personId = personId;
    state.deviceId = deviceId;
    return sessionId;
}

std::optional<std::string> ServerWorld::resume(const std::string& personId, const std::string& userId,
                                               const std::string& sessionId, const std::string& deviceId,
                                               const std::shared_ptr<ClientConnection>& connection) {
    const auto it = sessions_.find(personId);
    if (it == sessions_.end())
        return std::nullopt;
    const Session& session = it->second;
    const std::string presented = sessionHashOf(sessionId);
    // The id the last resume was asked with still resumes: its answer may have been lost.
    const bool known = presented == session.sessionHash || presented == session.previousHash;
    if (!known || session.userId != userId || session.deviceId != deviceId)
        return std::nullopt;
    // Checked only after a match, so a wrong id never ends a session.
    if (std::chrono::system_clock::now() >= session.expires) {
        endSession(personId);
        return std::nullopt;
    }
    return issue(personId, userId, deviceId, connection, presented);
}

// Counts only sessions whose connection is still open, skipping the excepted person.
std::size_t ServerWorld::signedInCount(const std::string& exceptPersonId) const {
    std::size_t count = 0;
    for (const auto& [person, session] : sessions_) {
        if (person == exceptPersonId)
            continue;
        if (auto connection = session.connection.lock(); connection && connection->isOpen())
            ++count;
    }
    return count;
}

// With no offThread_ handler set, the job runs inline on the caller's thread.
void ServerWorld::offThread(std::function<void()> job) const {
    if (offThread_)
        offThread_(std::move(job));
    else
        job();
}

void ServerWorld::adjustHeldBytes(std::size_t now, std::size_t before) {
    // Example: held 100, now 30, before 50 gives 80; the peak keeps its highest value.
    heldBytes_ = heldBytes_ + now - before;
    peakHeldBytes_ = std::max(peakHeldBytes_, heldBytes_);
}

void ServerWorld::endSession(const std::string& personId) {
    // Removed from both memory and store, so a later resume for this person finds nothing.
    sessions_.erase(personId);
    store_.run("DELETE FROM sessions WHERE person_id = ?", personId);
}

void ServerWorld::detach(ClientConnection& connection) {
    // Unbinds before the listeners run, so they see no session still linked to this connection.
    unbind(connection);
    for (const auto& listener : closeListeners_)
        listener(connection);
}

void ServerWorld::addCloseListener(std::function<void(const ClientConnection&)> listener) {
    closeListeners_.push_back(std::move(listener));
}

void ServerWorld::addSignInListener(std::function<void(const std::string&)> listener) {
    signInListeners_.push_back(std::move(listener));
}

void ServerWorld::signedIn(const std::string& userId) {
    for (const auto& listener : signInListeners_)
        listener(userId);
}

std::shared_ptr<ClientConnection> ServerWorld::connectionOf(const std::string& userId) const {
    for (const auto& [person, session] : sessions_) {
        if (session.userId != userId)
            continue;
        auto connection = session.connection.lock();
        // The sign-in check skips a connection that was taken over, whose state was cleared.
        if (connection && connection->isOpen() && connection->signIn().userId == userId)
            return connection;
    }
    return nullptr;
}

void ServerWorld::push(const std::string& userId, std::uint32_t commandCode, const std::string& body) {
    auto connection = connectionOf(userId);
    // With no open connection, nothing is sent and no push listener is called.
    if (!connection)
        return;
    connection->send(WireFrame::push(commandCode, "svok", body));
    for (const auto& listener : pushListeners_)
        listener(userId, commandCode, body);
}

void ServerWorld::addPushListener(PushListener listener) {
    pushListeners_.push_back(std::move(listener));
}

void ServerWorld::pushToRoom(const ChatRoom& room, std::uint32_t commandCode, const std::string& body) {
    for (const auto& id : room.activeMemberIds())
        push(id, commandCode, body);
}

void ServerWorld::pushToOthers(const std::string& userId, std::uint32_t commandCode,
                               const std::string& body) {
    // Goes through push, so sessions with no open connection are skipped silently.
    for (const auto& [person, session] : sessions_)
        if (session.userId != userId)
            push(session.userId, commandCode, body);
}

void ServerWorld::log(const std::string& line) const {
    // Written only when settings enable logging; each line gets the "devserver: " prefix and a
    // flush.
    if (settings_.log)
        std::clog << "devserver: " << line << std::endl;
}

}  // namespace devserver
