/*
 * Keeps the handlers by command code and makes a request's answer in two places: dispatch for a
 * fresh request and finish for a deferred one once its work is done. Both run the handler inside a
 * store batch that is committed only when the handler returns normally. Both turn exceptions into
 * "svbr" refusals and clear the after-answer actions, so a refused request sends no pushes.
 */
#include "tools/devserver/CommandTable.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

CommandTable::Reply CommandTable::Reply::refuse(std::string code, const std::string& text) {
    return {std::move(code), messageBody(text)};
}

std::string hexCode(std::uint32_t commandCode) {
    char buffer[16];
    // "%08X" pads to eight uppercase hex digits, so 0x9000006 becomes "0x09000006". That is ten
    // characters plus the terminator, inside the 16-byte buffer.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(commandCode));
    return buffer;
}

void CommandTable::add(std::uint32_t commandCode, Handler handler, Access access) {
    // A duplicate code fails at registration rather than silently replacing the earlier handler.
    if (!handlers_.emplace(commandCode, Entry{std::move(handler), access}).second)
        throw std::logic_error("command code registered twice: " + hexCode(commandCode));
}

void CommandTable::wrap(std::uint32_t commandCode, Wrapper wrapper) {
    const auto it = handlers_.find(commandCode);
    if (it == handlers_.end())
        throw std::logic_error("no handler to stand in front of: " + hexCode(commandCode));
    // The old handler becomes `next` inside the new one. Wrapping a code twice puts the later
    // wrapper outermost. The entry's access stays as it was registered.
    it->second.handler = [next = std::move(it->second.handler),
                          wrapper = std::move(wrapper)](Request& request) { return wrapper(request, next); };
}

CommandTable::Reply CommandTable::dispatch(Request& request) const {
    const auto it = handlers_.find(request.frame.commandCode);
    // The code is looked up before the sign-in check, so an unknown code gets "svuc" even before
    // sign-in.
    if (it == handlers_.end())
        return Reply::refuse("svuc", "unknown command code " + hexCode(request.frame.commandCode));
    if (it->second.access == Access::SignedIn && !request.client.signIn().signedIn())
        return Reply::refuse("sve2", "로그인되어 있지 않습니다");
    try {
        // What the request changed is in the store before its answer goes out.
        Store::Batch batch(request.world.store());
        Reply reply = it->second.handler(request);
        // A deferred reply with no work or finish is treated as a fault and becomes a generic
        // refusal below.
        if (reply.isLater() && (!request.work || !request.finish))
            throw std::logic_error("a deferred answer without its work");
        batch.commit();
        return reply;
    } catch (const BadRequest& e) {
        // A BadRequest's own text goes back to the client. Other faults are logged and answered
        // with a fixed message.
        request.work = nullptr;
        request.finish = nullptr;
        request.afterAnswer.clear();
        return Reply::refuse("svbr", e.what());
    } catch (const std::exception& e) {
        // A fault of ours must not take the server down; the client learns that its request failed.
        request.world.log("handler " + hexCode(request.frame.commandCode) + " failed: " + e.what());
        request.afterAnswer.clear();
        request.work = nullptr;
        request.finish = nullptr;
        return Reply::refuse("svbr", "요청을 처리할 수 없습니다");
    }
}

CommandTable::Reply CommandTable::finish(Request& request) {
    try {
        Store::Batch batch(request.world.store());
        Reply reply = request.finish(request);
        // A second deferral is not supported and is answered as a fault.
        if (reply.isLater())
            throw std::logic_error("a deferred answer deferred again");
        batch.commit();
        return reply;
    } catch (const BadRequest& e) {
        request.afterAnswer.clear();
        return Reply::refuse("svbr", e.what());
    } catch (const std::exception& e) {
        request.world.log("handler " + hexCode(request.frame.commandCode) + " failed: " + e.what());
        request.afterAnswer.clear();
        return Reply::refuse("svbr", "요청을 처리할 수 없습니다");
    }
}

bool testControlsEnabled() {
    const char* enabled = std::getenv("KAVRO_DEVSERVER_TEST_CONTROLS");
    // Only the exact value "1" enables the controls.
    return enabled && std::string_view(enabled) == "1";
}

}  // namespace devserver
