#include "tools/devserver/IpPhoneService.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "entity/models/ShortMessageCallModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;

// Person -> forwarding number; used on the I/O thread only.
using Numbers = std::map<std::string, std::string>;

Reply forwardingOf(const Numbers& numbers, const std::string& person) {
    RP_CallForwarding_S state;
    const auto it = numbers.find(person);
    state.setAct(it == numbers.end() || it->second.empty() ? 0 : 1);
    state.setTel(it == numbers.end() ? std::string() : it->second);
    return Reply::ok(bodyOf(state));
}

}  // namespace

void IpPhoneService::registerIn(CommandTable& table) {
    auto numbers = std::make_shared<Numbers>();
    table.add(kGetCallForwarding, [numbers](CommandTable::Request& request) {
        return forwardingOf(*numbers, signedInUser(request));
    });
    table.add(kSetCallForwarding, [numbers](CommandTable::Request& request) {
        auto body = parseBody<RP_CallForwarding_S>(request.frame);
        const std::string tel = body->tel().value_or("");
        // An empty number ends forwarding; anything else must be a number a phone can dial.
        if (tel.size() > kMaxNumber || !isDialable(tel))
            return Reply::refuse("sve1", "the forwarding number is not a phone number");
        const std::string person = *request.client.signIn().userId;
        (*numbers)[person] = tel;
        return forwardingOf(*numbers, person);
    });
}

}  // namespace devserver
