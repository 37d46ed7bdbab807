#include "tools/devserver/ServerWorld.h"

#include <openssl/rand.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "frameworks/communication/WireFrame.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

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

}  // namespace

ServerWorld::ServerWorld(CompanyData data, Settings settings)
    : data_(std::move(data)), settings_(std::move(settings)) {}

void ServerWorld::takeOver(Session& session, const std::shared_ptr<ClientConnection>& connection) {
    if (auto previous = session.connection.lock(); previous && previous != connection) {
        previous->signIn() = {};
        previous->send(WireFrame::push(FrameworkCommand::kSessionEnded, "svok",
                                       messageBody("another connection logged in")));
        previous->endAfterSending();
    }
}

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
    unbind(*connection);
    Session& session = sessions_[personId];
    takeOver(session, connection);
    session.sessionId = newSessionId();
    session.userId = userId;
    session.deviceId = deviceId;
    session.expires = std::chrono::steady_clock::now() + settings_.limits.sessionLifetime;
    session.connection = connection;
    SignInState& state = connection->signIn();
    state = {};
    state.userId = userId;
    state.personId = personId;
    state.deviceId = deviceId;
    return session.sessionId;
}

std::optional<std::string> ServerWorld::resume(const std::string& personId, const std::string& userId,
                                               const std::string& sessionId, const std::string& deviceId,
                                               const std::shared_ptr<ClientConnection>& connection) {
    const auto it = sessions_.find(personId);
    if (it == sessions_.end() || it->second.sessionId != sessionId || it->second.userId != userId ||
        it->second.deviceId != deviceId)
        return std::nullopt;
    if (std::chrono::steady_clock::now() >= it->second.expires) {
        sessions_.erase(it);
        return std::nullopt;
    }
    return bind(personId, userId, deviceId, connection);
}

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

void ServerWorld::offThread(std::function<void()> job) const {
    if (offThread_)
        offThread_(std::move(job));
    else
        job();
}

void ServerWorld::adjustHeldBytes(std::size_t now, std::size_t before) {
    heldBytes_ = heldBytes_ + now - before;
    peakHeldBytes_ = std::max(peakHeldBytes_, heldBytes_);
}

void ServerWorld::endSession(const std::string& personId) {
    sessions_.erase(personId);
}

void ServerWorld::detach(ClientConnection& connection) {
    unbind(connection);
    for (const auto& listener : closeListeners_)
        listener(connection);
}

void ServerWorld::addCloseListener(std::function<void(const ClientConnection&)> listener) {
    closeListeners_.push_back(std::move(listener));
}

std::shared_ptr<ClientConnection> ServerWorld::connectionOf(const std::string& userId) const {
    for (const auto& [person, session] : sessions_) {
        if (session.userId != userId)
            continue;
        auto connection = session.connection.lock();
        if (connection && connection->isOpen() && connection->signIn().userId == userId)
            return connection;
    }
    return nullptr;
}

void ServerWorld::push(const std::string& userId, std::uint32_t commandCode, const std::string& body) {
    auto connection = connectionOf(userId);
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
    for (const auto& [person, session] : sessions_)
        if (session.userId != userId)
            push(session.userId, commandCode, body);
}

void ServerWorld::log(const std::string& line) const {
    if (settings_.log)
        std::clog << "devserver: " << line << std::endl;
}

}  // namespace devserver
