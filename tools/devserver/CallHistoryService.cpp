#include "tools/devserver/CallHistoryService.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "entity/models/ShortMessageCallModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Request = CommandTable::Request;
using nlohmann::json;

// "yyyy-MM-dd HH:mm:ss" of today minus `days`, at `clock`.
std::string datedBack(int days, const std::string& clock) {
    std::time_t when = std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 3600;
    std::tm local{};
    localtime_r(&when, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return std::string(day) + " " + (clock.size() == 8 ? clock : std::string("12:00:00"));
}

void dateSeededCalls(CompanyData& data) {
    for (auto& call : data.callHistory) {
        if (call.contains("time") || !call.contains("daysAgo"))
            continue;
        call["time"] = datedBack(call.value("daysAgo", 0), call.value("clock", std::string()));
        call.erase("daysAgo");
        call.erase("clock");
    }
}

std::string partyName(const CompanyData& data, const json& call, const char* idKey, const char* nameKey) {
    if (call.contains(nameKey))
        return call.value(nameKey, std::string());
    if (const Member* m = data.member(call.value(idKey, std::string())))
        return m->name;
    return {};
}

// The call's number, or the member's extension (else office line) when the seed gives none.
std::string numberOf(const CompanyData& data, const json& call) {
    if (auto number = call.value("phoneNumber", std::string()); !number.empty())
        return number;
    if (const Member* m = data.member(call.value("userId", std::string())))
        return m->extension.empty() ? m->tel : m->extension;
    return {};
}

json callItem(const CompanyData& data, const json& call) {
    json item = {{"callSeq", call.value("callSeq", std::int64_t{0})},
                 {"callType", call.value("callType", 0)},
                 {"userId", call.value("userId", std::string())},
                 {"userName", partyName(data, call, "userId", "userName")},
                 {"phoneNumber", numberOf(data, call)},
                 {"isRead", call.value("isRead", 0)},
                 {"date", call.value("time", std::string())},
                 {"duration", std::to_string(call.value("duration", 0))}};
    if (call.contains("memo"))
        item["memo"] = call.value("memo", std::string());
    if (call.contains("pickupPhoneNumber")) {
        item["pickupUserId"] = call.value("pickupUserId", std::string());
        item["pickupUserName"] = partyName(data, call, "pickupUserId", "pickupUserName");
        item["pickupPhoneNumber"] = call.value("pickupPhoneNumber", std::string());
    }
    return item;
}

}  // namespace

void CallHistoryService::registerIn(CommandTable& table) {
    table.add(kCallHistoryList, &CallHistoryService::callHistoryList);
}

Reply CallHistoryService::callHistoryList(Request& request) {
    auto body = parseBody<RP_GetCallList_S>(request.frame);
    const std::string sDate = body->sDate().value_or(""), eDate = body->eDate().value_or("");
    if ((!sDate.empty() && !isDay(sDate)) || (!eDate.empty() && !isDay(eDate)))
        return Reply::refuse("sve1", "the period is not yyyyMMdd");
    const std::int32_t kind = body->callType();
    const std::string filter = body->searchType() == 1 ? body->filter().value_or("") : "";
    const std::size_t maxPage = request.world.settings().limits.maxPageSize;
    const auto offset = static_cast<std::size_t>(std::max<std::int32_t>(body->currentCount(), 0));
    std::size_t wanted = static_cast<std::size_t>(std::max<std::int32_t>(body->requestCount(), 0));
    wanted = wanted == 0 ? maxPage : std::min(wanted, maxPage);

    CompanyData& data = request.world.data();
    dateSeededCalls(data);
    const std::string owner = *request.client.signIn().userId;
    std::vector<json> calls;
    for (const auto& call : data.callHistory) {
        if (call.value("owner", "") != owner)
            continue;
        if (kind != kAllCalls && call.value("callType", 0) != kind)
            continue;
        const std::string day = dayOf(call.value("time", std::string()));
        if ((!sDate.empty() && day < sDate) || (!eDate.empty() && day > eDate))
            continue;
        json item = callItem(data, call);
        if (!filter.empty() && item["userName"].get<std::string>().find(filter) == std::string::npos &&
            item["phoneNumber"].get<std::string>().find(filter) == std::string::npos)
            continue;
        calls.push_back(std::move(item));
    }
    // Newest first; calls of one moment by their sequence, so pages never overlap.
    std::stable_sort(calls.begin(), calls.end(), [](const json& a, const json& b) {
        const auto ta = a["date"].get<std::string>(), tb = b["date"].get<std::string>();
        if (ta != tb)
            return ta > tb;
        return a["callSeq"].get<std::int64_t>() > b["callSeq"].get<std::int64_t>();
    });
    json page = json::array();
    for (std::size_t i = offset; i < calls.size() && page.size() < wanted; ++i)
        page.push_back(calls[i]);
    return Reply::ok(dumpBody({{"calls", page}}));
}

}  // namespace devserver
