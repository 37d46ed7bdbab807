/*
 * Keeps each owner's calls in the store's `calls` table and serves them as a filtered,
 * newest-first page. `fill` seeds the table, turning calls given as `daysAgo` and `clock` into
 * timestamps relative to when the store is made. `recordMissed` appends a missed call under the
 * next sequence number, `unreadMissed` counts those not yet read, and `remove` deletes calls by
 * sequence. `callHistoryList` reads the caller's rows, fills absent names and numbers from member
 * data, filters by type, day range and text, sorts, and cuts one page.
 */
#include "tools/devserver/CallHistoryService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "entity/models/ShortMessageCallModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerTime.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Request = CommandTable::Request;
using nlohmann::json;

// A call as the store keeps it; a name or number left out is looked up from the member.
struct Call {
    std::int64_t seq = 0;
    std::int32_t callType = 0;
    std::string userId;
    // A name or number left empty here is looked up at list time through `partyName` and
    // `numberOf`.
    std::optional<std::string> userName;
    std::optional<std::string> phoneNumber;
    std::string time;
    std::int32_t duration = 0;
    std::int32_t isRead = 0;
    std::optional<std::string> memo;
    // The pickup fields reach the list only when `pickupPhoneNumber` is set.
    std::optional<std::string> pickupUserId;
    std::optional<std::string> pickupUserName;
    std::optional<std::string> pickupPhoneNumber;
};

void keepCall(Store& store, const std::string& owner, const Call& c) {
    store.run(
        "INSERT INTO calls(owner, call_seq, call_type, user_id, user_name, phone_number, time, duration,"
        " is_read, memo, pickup_user_id, pickup_user_name, pickup_phone_number)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        owner, c.seq, c.callType, c.userId, c.userName, c.phoneNumber, c.time, c.duration, c.isRead, c.memo,
        c.pickupUserId, c.pickupUserName, c.pickupPhoneNumber);
}

// Rows come back in insertion order; the listing order is set later by the sort.
std::vector<Call> callsOf(Store& store, const std::string& owner) {
    std::vector<Call> calls;
    for (auto rows = store.query(
             "SELECT call_seq, call_type, user_id, user_name, phone_number, time, duration, is_read, memo,"
             " pickup_user_id, pickup_user_name, pickup_phone_number FROM calls"
             " WHERE owner = ? ORDER BY ordinal",
             owner);
         rows.next();)
        calls.push_back({rows.integer(0), static_cast<std::int32_t>(rows.integer(1)), rows.text(2),
                         rows.optionalText(3), rows.optionalText(4), rows.text(5),
                         static_cast<std::int32_t>(rows.integer(6)),
                         static_cast<std::int32_t>(rows.integer(7)), rows.optionalText(8),
                         rows.optionalText(9), rows.optionalText(10), rows.optionalText(11)});
    return calls;
}

// Tells an absent key (nullopt) apart from a key that is present.
std::optional<std::string> seedText(const json& call, const char* key) {
    return call.contains(key) ? std::optional<std::string>(call.value(key, std::string())) : std::nullopt;
}

// Seconds since midnight of "HH:mm:ss" (noon for anything else).
int secondsOfDay(const std::string& clock) {
    // "09:30:05" gives 34205; "9:30" has the wrong length and gives noon, 43200.
    int h = 0, m = 0, s = 0;
    if (clock.size() != 8 || std::sscanf(clock.c_str(), "%2d:%2d:%2d", &h, &m, &s) != 3)
        return 12 * 3600;
    return h * 3600 + m * 60 + s;
}

// The moments of calls seeded as days before today at a clock time. A clock later than the moment
// the store is made would date a call in the future, above every call made since: then the whole
// seeded history moves back until its newest call lies a minute in the past, keeping its order and
// gaps. Seoul keeps no summer time, so a day is 24 hours.
std::vector<ServerTime::Clock::time_point> datedBack(const std::vector<std::pair<int, std::string>>& seeded) {
    using namespace std::chrono;
    const auto now = ServerTime::Clock::now();
    // The time-of-day of now is read from its text, starting at position 11.
    const int nowOfDay = secondsOfDay(ServerTime::text(now).substr(11));
    std::vector<ServerTime::Clock::time_point> moments;
    for (const auto& [days, clock] : seeded)
        moments.push_back(now - std::chrono::days(days) - seconds(nowOfDay - secondsOfDay(clock)));
    // A seed such as {0, "15:00:00"} made at 14:00 would be in the future. Every moment then moves
    // back 61 minutes, so the newest sits at 13:59.
    if (const auto newest = std::max_element(moments.begin(), moments.end());
        newest != moments.end() && *newest > now - minutes(1)) {
        const auto back = *newest - (now - minutes(1));
        for (auto& moment : moments)
            moment -= back;
    }
    return moments;
}

// A given name wins even when empty; otherwise the member's name, otherwise empty.
std::string partyName(const CompanyData& data, const std::optional<std::string>& name,
                      const std::string& id) {
    if (name)
        return *name;
    if (const Member* m = data.member(id))
        return m->name;
    return {};
}

// The call's number, or the member's extension (else office line) when the seed gives none.
std::string numberOf(const CompanyData& data, const Call& call) {
    // Unlike the name, an empty number counts as missing.
    if (call.phoneNumber && !call.phoneNumber->empty())
        return *call.phoneNumber;
    if (const Member* m = data.member(call.userId))
        return m->extension.empty() ? m->tel : m->extension;
    return {};
}

json callItem(const CompanyData& data, const Call& call) {
    // `duration` is sent as text, and `date` is the stored time unchanged.
    json item = {{"callSeq", call.seq},
                 {"callType", call.callType},
                 {"userId", call.userId},
                 {"userName", partyName(data, call.userName, call.userId)},
                 {"phoneNumber", numberOf(data, call)},
                 {"isRead", call.isRead},
                 {"date", call.time},
                 {"duration", std::to_string(call.duration)}};
    if (call.memo)
        item["memo"] = *call.memo;
    // A call without a pickup number sends no pickup fields at all, even if a pickup id is kept.
    if (call.pickupPhoneNumber) {
        item["pickupUserId"] = call.pickupUserId.value_or("");
        item["pickupUserName"] = partyName(data, call.pickupUserName, call.pickupUserId.value_or(""));
        item["pickupPhoneNumber"] = *call.pickupPhoneNumber;
    }
    return item;
}

}  // namespace

void CallHistoryService::fill(Store& store, const json& calls) {
    // Calls given as days before today are dated when the store is made.
    std::vector<std::pair<int, std::string>> datedSeeds;
    // The same test is used in both passes, so the moments computed from the first pass match the
    // iterator advanced in the second.
    const auto datedBackOnly = [](const json& seeded) {
        return !seeded.contains("time") && seeded.contains("daysAgo");
    };
    for (const auto& seeded : calls)
        if (datedBackOnly(seeded))
            datedSeeds.emplace_back(seeded.value("daysAgo", 0), seeded.value("clock", std::string()));
    const auto moments = datedBack(datedSeeds);
    auto moment = moments.begin();
    for (const auto& seeded : calls) {
        Call call;
        call.seq = seeded.value("callSeq", std::int64_t{0});
        call.callType = seeded.value("callType", 0);
        call.userId = seeded.value("userId", std::string());
        call.userName = seedText(seeded, "userName");
        call.phoneNumber = seedText(seeded, "phoneNumber");
        // An explicit `time` wins over `daysAgo`.
        call.time = datedBackOnly(seeded) ? ServerTime::text(*moment++) : seeded.value("time", std::string());
        call.duration = seeded.value("duration", 0);
        call.isRead = seeded.value("isRead", 0);
        call.memo = seedText(seeded, "memo");
        call.pickupUserId = seedText(seeded, "pickupUserId");
        call.pickupUserName = seedText(seeded, "pickupUserName");
        call.pickupPhoneNumber = seedText(seeded, "pickupPhoneNumber");
        keepCall(store, seeded.value("owner", ""), call);
    }
}

std::int64_t CallHistoryService::recordMissed(Store& store, const std::string& callee,
                                              const std::string& callerId, const std::string& number,
                                              const std::string& when) {
    // The next number follows the largest sequence of any owner, never below 80000; an empty table
    // gives 80001.
    std::int64_t seq = 80000;
    if (auto rows = store.query("SELECT max(call_seq) FROM calls"); rows.next() && !rows.isNull(0))
        seq = std::max(seq, rows.integer(0));
    Call call;
    call.seq = seq + 1;
    call.callType = kMissedCall;
    call.userId = callerId;
    // No name is stored, so the list shows the caller's member name.
    call.phoneNumber = number;
    call.time = when;
    keepCall(store, callee, call);
    return call.seq;
}

std::int32_t CallHistoryService::unreadMissed(Store& store, const std::string& owner) {
    auto rows = store.query("SELECT count(*) FROM calls WHERE owner = ? AND call_type = ? AND is_read = 0",
                            owner, kMissedCall);
    return rows.next() ? static_cast<std::int32_t>(rows.integer(0)) : 0;
}

void CallHistoryService::remove(Store& store, const std::string& owner,
                                const std::vector<std::int64_t>& seqs) {
    // Sequences the owner does not have delete nothing.
    for (const auto seq : seqs)
        store.run("DELETE FROM calls WHERE owner = ? AND call_seq = ?", owner, seq);
}

void CallHistoryService::registerIn(CommandTable& table) {
    table.add(kCallHistoryList, &CallHistoryService::callHistoryList);
}

Reply CallHistoryService::callHistoryList(Request& request) {
    auto body = parseBody<RP_GetCallList_S>(request.frame);
    // An empty bound leaves that side open; a non-empty one must be a yyyyMMdd day.
    const std::string sDate = body->sDate().value_or(""), eDate = body->eDate().value_or("");
    if ((!sDate.empty() && !isDay(sDate)) || (!eDate.empty() && !isDay(eDate)))
        return Reply::refuse("sve1", "기간은 yyyyMMdd 형식이어야 합니다");
    const std::int32_t kind = body->callType();
    // Text filtering applies only for `searchType` 1.
    const std::string filter = body->searchType() == 1 ? body->filter().value_or("") : "";
    const std::size_t maxPage = request.world.settings().limits.maxPageSize;
    // Negative counts become 0; a request of 0 means a full page, and larger requests are capped.
    // With a max of 50, requestCount 80 gives 50.
    const auto offset = static_cast<std::size_t>(std::max<std::int32_t>(body->currentCount(), 0));
    std::size_t wanted = static_cast<std::size_t>(std::max<std::int32_t>(body->requestCount(), 0));
    wanted = wanted == 0 ? maxPage : std::min(wanted, maxPage);

    const CompanyData& data = request.world.data();
    std::vector<json> calls;
    for (const auto& call : callsOf(request.world.store(), signedInUser(request))) {
        if (kind != kAllCalls && call.callType != kind)
            continue;
        // Days compare as yyyyMMdd strings, whose text order is date order.
        const std::string day = dayOf(call.time);
        if ((!sDate.empty() && day < sDate) || (!eDate.empty() && day > eDate))
            continue;
        json item = callItem(data, call);
        // Matching uses the resolved name and number, so names looked up from members also match.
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
    // An offset past the end gives an empty page.
    for (std::size_t i = offset; i < calls.size() && page.size() < wanted; ++i)
        page.push_back(calls[i]);
    return Reply::ok(dumpBody({{"calls", page}}));
}

}  // namespace devserver
