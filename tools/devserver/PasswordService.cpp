/*
 * Handles the signed-in person's own password change in two stages. setPassword checks the login
 * id, the lengths and that a record exists on the calling thread. It then hands the slow
 * verify-and-rehash to request.work and the write-back to request.finish, which share their result
 * through one Outcome. Every refusal in the handler goes through refuse, which wipes both clear
 * texts, and the worker wipes its copies after use.
 */
#include "tools/devserver/PasswordService.h"

#include <openssl/crypto.h>

#include <memory>
#include <optional>
#include <string>

#include "entity/models/SessionModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/PasswordHash.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;

// OPENSSL_cleanse overwrites the bytes in a way the compiler may not remove as a dead store; clear
// then empties the string.
void wipe(std::string& text) {
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

Reply setPassword(CommandTable::Request& request) {
    auto body = parseBody<RP_Password_S>(request.frame);
    std::string previous = body->prePwd().value_or("");
    std::string next = body->pwd().value_or("");
    // Captures by reference, so it wipes the handler's own locals. After they are moved into work
    // below, it is no longer called.
    auto refuse = [&](const std::string& text) {
        wipe(previous);
        wipe(next);
        return Reply::refuse("sve1", text);
    };
    const std::string personId = request.client.signIn().personId;
    Member* person = request.world.data().member(personId);
    // Only the signed-in person's own password, named by its login id.
    if (!person || body->loginId().value_or("") != person->loginId)
        return refuse("본인의 비밀번호만 변경할 수 있습니다");
    if (next.empty() || next.size() > PasswordService::kMaxPassword ||
        previous.size() > PasswordService::kMaxPassword)
        return refuse("비밀번호는 1~256바이트여야 합니다");
    if (!person->password)
        return refuse("설정된 비밀번호가 없습니다");

    // Hashing is slow: the check and the new record are made on a worker thread.
    struct Outcome {
        bool matched = false;
        std::optional<PasswordHash> record;
    };
    // Shared rather than copied, because work writes it and finish, a separate callable, reads it.
    auto outcome = std::make_shared<Outcome>();
    // The current record is copied so the worker never reads the member table. The clear texts are
    // moved in, leaving the handler's locals empty.
    request.work = [outcome, current = *person->password, previous = std::move(previous),
                    next = std::move(next)]() mutable {
        outcome->matched = current.verify(previous);
        if (outcome->matched)
            outcome->record = PasswordHash::make(next);
        wipe(previous);
        wipe(next);
    };
    request.finish = [outcome, personId](CommandTable::Request& r) {
        if (!outcome->matched)
            return Reply::refuse("sve1", "현재 비밀번호가 일치하지 않습니다");
        // Looked up again by id, since the member may have gone between the two stages; the
        // pointer from before is not reused.
        Member* member = r.world.data().member(personId);
        if (!member)
            return Reply::refuse("sve2", "로그인이 더 이상 유효하지 않습니다");
        // record is always set here: work makes it whenever matched is true.
        member->password = outcome->record;
        r.world.records().saveMember(*member);
        r.world.log("password changed: " + personId);
        return Reply::ok();
    };
    return Reply::later();
}

}  // namespace

void PasswordService::registerIn(CommandTable& table) {
    table.add(kSetPassword, setPassword);
}

}  // namespace devserver
