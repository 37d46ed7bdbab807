#include "tools/devserver/CommandTable.h"

#include <cstdio>
#include <stdexcept>

#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

CommandTable::Reply CommandTable::Reply::refuse(std::string code, const std::string& text) {
    return {std::move(code), messageBody(text)};
}

std::string hexCode(std::uint32_t commandCode) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(commandCode));
    return buffer;
}

void CommandTable::add(std::uint32_t commandCode, Handler handler, Access access) {
    if (!handlers_.emplace(commandCode, Entry{std::move(handler), access}).second)
        throw std::logic_error("command code registered twice: " + hexCode(commandCode));
}

CommandTable::Reply CommandTable::dispatch(Request& request) const {
    const auto it = handlers_.find(request.frame.commandCode);
    if (it == handlers_.end())
        return Reply::refuse("svuc", "unknown command code " + hexCode(request.frame.commandCode));
    if (it->second.access == Access::SignedIn && !request.client.signIn().signedIn())
        return Reply::refuse("sve2", "not signed in");
    try {
        return it->second.handler(request);
    } catch (const BadRequest& e) {
        request.afterAnswer.clear();
        return Reply::refuse("svbr", e.what());
    } catch (const std::exception& e) {
        // A fault of ours must not take the server down; the client learns that its request failed.
        request.world.log("handler " + hexCode(request.frame.commandCode) + " failed: " + e.what());
        request.afterAnswer.clear();
        return Reply::refuse("svbr", "the request could not be handled");
    }
}

}  // namespace devserver
