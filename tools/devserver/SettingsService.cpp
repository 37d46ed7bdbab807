/*
 * Handles the push-token and chat-mode requests, writing each into the store under the signed-in
 * post, plus an optional test control. registerIn makes one SettingsState shared by all the
 * handlers it adds. answerNext records a result code per person and command; that person's next
 * request of the command takes it out and is answered with it before any validation or store
 * write. Every handler assumes the connection is signed in.
 */
#include "tools/devserver/SettingsService.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "entity/models/ChatRoomModels.h"
#include "entity/models/SessionModels.h"

#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Request = CommandTable::Request;

// Longest push token accepted, in characters; a longer one is refused with the same answer as a
// non-hex one.
constexpr std::size_t kMaxTokenBytes = 200;

// The test controls' answers, held by the handlers; they all run on the server's I/O thread. The
// settings themselves are kept in the store.
struct SettingsState {
    // Result codes asked for the next request of a code, by person.
    std::map<std::string, std::map<std::uint32_t, std::string>> nextAnswers;

    // One-shot: the answer is erased once taken, so only the very next request of that code is
    // forced; the person's inner map may stay behind empty.
    std::optional<std::string> takeNextAnswer(const std::string& person, std::uint32_t code) {
        auto it = nextAnswers.find(person);
        if (it == nextAnswers.end())
            return std::nullopt;
        auto answer = it->second.find(code);
        if (answer == it->second.end())
            return std::nullopt;
        std::string result = answer->second;
        it->second.erase(answer);
        return result;
    }
};

// A result code the client can be given: four lower-case letters or digits.
bool isResultCode(const std::string& code) {
    if (code.size() != 4)
        return false;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// An empty string passes, since there is no character to reject, and that is how a client clears
// its token. Upper- and lower-case hex are both allowed.
bool isHexToken(const std::string& token) {
    if (token.size() > kMaxTokenBytes)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// "svok" becomes a plain success with no body; any other code becomes a refusal carrying that
// code.
Reply forced(const std::string& code) {
    if (code == "svok")
        return Reply::ok();
    return Reply::refuse(code, "answered as the test asked");
}

Reply setUserMobileInfo(SettingsState& state, Request& request) {
    auto body = parseBody<RP_SetUserMobileInfo_S>(request.frame);
    const std::string person = *request.client.signIn().userId;
    // Checked after the body is parsed but before the device type and token are looked at, so a
    // forced answer applies even to a request that would otherwise be refused.
    if (auto answer = state.takeNextAnswer(person, SettingsService::kSetUserMobileInfo))
        return forced(*answer);
    // Only device type "2" is accepted; a missing type counts as "" and is refused.
    if (body->deviceType().value_or("") != "2")
        return Reply::refuse("sve1", "알 수 없는 기기 종류입니다");
    const std::string token = body->deviceToken().value_or("");
    if (!isHexToken(token))
        return Reply::refuse("sve1", "기기 토큰이 16진수 문자열이 아닙니다");
    // No token: no push to this person.
    if (token.empty()) {
        request.world.store().run("DELETE FROM device_tokens WHERE user_id = ?", person);
        request.world.log("push token cleared: " + person);
    } else {
        // The upsert keeps one token per user: a new token replaces the old one.
        request.world.store().run(
            "INSERT INTO device_tokens(user_id, token) VALUES (?, ?)"
            " ON CONFLICT(user_id) DO UPDATE SET token = excluded.token",
            person, token);
        request.world.log("push token set: " + person);
    }
    return Reply::ok();
}

Reply setChatMode(SettingsState& state, Request& request) {
    auto body = parseBody<RP_SetChatMode>(request.frame);
    const std::string person = *request.client.signIn().userId;
    if (auto answer = state.takeNextAnswer(person, SettingsService::kSetChatMode))
        return forced(*answer);
    const std::string mode = body->chatMode().value_or("");
    // A missing mode counts as "" and is refused.
    if (mode != "0" && mode != "1")
        return Reply::refuse("sve1", "chat mode is \"0\" or \"1\"");
    request.world.store().run(
        "INSERT INTO chat_modes(user_id, mode) VALUES (?, ?)"
        " ON CONFLICT(user_id) DO UPDATE SET mode = excluded.mode",
        person, mode);
    // The answer echoes the stored mode back to the client.
    RP_SetChatMode answer;
    answer.setChatMode(mode);
    return Reply::ok(bodyOf(answer));
}

// {"code": 16777232, "resultCode": "sve0"}: the caller's next request of that code gets that
// result code (and no body).
Reply answerNext(SettingsState& state, Request& request) {
    const std::string& text = request.frame.body;
    // Text that is not JSON is rejected here; the parse below runs with exceptions off, and
    // anything that is not an object still fails the next check.
    if (!entity::Json::accept(text))
        throw BadRequest("the body is not JSON");
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("code") || !json["code"].is_number_unsigned() ||
        !json.contains("resultCode") || !json["resultCode"].is_string())
        throw BadRequest("code and resultCode expected");
    // The cast to 32 bits below happens only after the value matched one of the two settings
    // codes, so a larger value cannot be truncated into one of them.
    const auto code = json["code"].get<std::uint64_t>();
    const std::string result = json["resultCode"].get<std::string>();
    if ((code != SettingsService::kSetUserMobileInfo && code != SettingsService::kSetChatMode) ||
        !isResultCode(result))
        return Reply::refuse("sve1", "only the settings codes, with a result code of four characters");
    // A second request for the same person and code replaces the pending answer.
    state.nextAnswers[*request.client.signIn().userId][static_cast<std::uint32_t>(code)] = result;
    return Reply::ok();
}

}  // namespace

void SettingsService::registerIn(CommandTable& table) {
    // Every handler captures the same state, so answers recorded by answerNext reach the two
    // settings handlers.
    auto state = std::make_shared<SettingsState>();
    table.add(kSetUserMobileInfo, [state](Request& request) { return setUserMobileInfo(*state, request); });
    table.add(kSetChatMode, [state](Request& request) { return setChatMode(*state, request); });
    // Without the test controls kAnswerNext is never registered and nothing fills nextAnswers, so
    // no answer is ever forced.
    if (testControlsEnabled())
        table.add(kAnswerNext, [state](Request& request) { return answerNext(*state, request); });
}

}  // namespace devserver
