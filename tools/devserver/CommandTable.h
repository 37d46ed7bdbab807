#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frameworks/communication/WireFrame.h"

namespace devserver {

class ClientConnection;
class ServerWorld;

// The server's requests by command code. Each service family adds its own handlers
// (SignInService for 0x01, OrganisationService for 0x02, ChatService for 0x09 ...).
class CommandTable {
  public:
    struct Reply {
        std::string resultCode;
        std::string body;

        static Reply ok(std::string body = {}) { return {"svok", std::move(body)}; }
        // The answer comes from the request's `finish` once its `work` is done.
        static Reply later() { return {}; }
        bool isLater() const { return resultCode.empty(); }
        // A refusal with {"msg": text}.
        static Reply refuse(std::string code, const std::string& text);
    };
    struct Request {
        ServerWorld& world;
        ClientConnection& client;
        const WireFrame& frame;
        // Run once the answer is queued, so a client sees its answer before the pushes it caused.
        std::vector<std::function<void()>> afterAnswer;
        // Set by a handler whose work is too slow for the I/O thread (a password check): `work` runs
        // on a worker thread, then `finish` on the I/O thread gives the answer. The connection takes
        // no further request until then.
        std::function<void()> work;
        std::function<Reply(Request&)> finish;
    };
    using Handler = std::function<Reply(Request&)>;

    enum class Access {
        Anyone,    // sign-in actions
        SignedIn,  // everything else: "sve2" before a sign-in
    };

    void add(std::uint32_t commandCode, Handler handler, Access access = Access::SignedIn);
    bool has(std::uint32_t commandCode) const { return handlers_.count(commandCode) != 0; }
    // Puts a handler in front of the one a code has: it answers what is its own and hands the rest
    // to `next` (two services that share a code, told apart by the body).
    using Wrapper = std::function<Reply(Request&, const Handler& next)>;
    void wrap(std::uint32_t commandCode, Wrapper wrapper);

    // The answer to one request: the handler's, or "svuc" for an unknown code, "sve2" before a
    // sign-in, "svbr" for a body that is not what the command expects.
    Reply dispatch(Request& request) const;
    // The answer of a deferred request once its work is done, refusals of a fault included.
    static Reply finish(Request& request);

  private:
    struct Entry {
        Handler handler;
        Access access;
    };
    std::unordered_map<std::uint32_t, Entry> handlers_;
};

// "0x0900000F"
std::string hexCode(std::uint32_t commandCode);

// Whether the server was started with KAVRO_DEVSERVER_TEST_CONTROLS=1: only then do services
// register the requests that let a test steer their next answer.
bool testControlsEnabled();

}  // namespace devserver
