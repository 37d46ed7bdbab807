/*
 * Answers the two call-forwarding commands from one store table, call_forwarding, which holds at
 * most one number per user id. Get reads that row, and set checks the number, writes it and then
 * answers by reading the row back the same way get does.
 */
#include "tools/devserver/IpPhoneService.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "entity/models/ShortMessageCallModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;

// The person's forwarding as the store keeps it.
Reply forwardingOf(Store& store, const std::string& person) {
    // No row and a stored empty number both give an empty tel, so a person who never set
    // forwarding and one who ended it get the same answer with act 0.
    auto rows = store.query("SELECT tel FROM call_forwarding WHERE user_id = ?", person);
    const std::string tel = rows.next() ? rows.text(0) : std::string();
    RP_CallForwarding_S state;
    state.setAct(tel.empty() ? 0 : 1);
    state.setTel(tel);
    return Reply::ok(bodyOf(state));
}

}  // namespace

void IpPhoneService::registerIn(CommandTable& table) {
    table.add(kGetCallForwarding, [](CommandTable::Request& request) {
        return forwardingOf(request.world.store(), signedInUser(request));
    });
    table.add(kSetCallForwarding, [](CommandTable::Request& request) {
        auto body = parseBody<RP_CallForwarding_S>(request.frame);
        // A body without tel counts as an empty number, which goes through the same length and
        // dial checks as any other.
        const std::string tel = body->tel().value_or("");
        // An empty number ends forwarding; anything else must be a number a phone can dial.
        if (tel.size() > kMaxNumber || !isDialable(tel))
            return Reply::refuse("sve1", "착신 전환 번호가 전화번호가 아닙니다");
        // The handler dereferences the sign-in's user id without a check, so it relies on the
        // command being reachable only after sign-in.
        const std::string person = *request.client.signIn().userId;
        // The upsert keeps one row per user: a second set replaces the number, and an empty number
        // is stored as an empty string rather than deleting the row.
        request.world.store().run(
            "INSERT INTO call_forwarding(user_id, tel) VALUES (?, ?)"
            " ON CONFLICT(user_id) DO UPDATE SET tel = excluded.tel",
            person, tel);
        // The answer is read back from the store, so it shows what was written and not just what
        // was asked.
        return forwardingOf(request.world.store(), person);
    });
}

}  // namespace devserver
