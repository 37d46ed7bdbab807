/*
 * Serves the memo commands and the push-notification switches, both kept in the store. fill writes
 * each seed memo once, and memosOf reads a person's memos back in the same column order for the
 * paged list and for the detail lookup. kMemoFields ties JSON keys to columns in both the INSERT
 * and the SELECT, so the two lists must change together. setPushNotiConfig checks every item,
 * writes them, reads back the person's whole set and schedules a push that goes out after the
 * answer.
 */
#include "tools/devserver/MemoService.h"

#include <algorithm>
#include <vector>

#include "entity/models/MemoBookmarkModels.h"
#include "entity/models/ServerSettingModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Request = CommandTable::Request;

// A memo's fields as the list and the detail write them, in the order of the table's columns.
constexpr const char* kMemoFields[] = {"itemID",  "subject",       "contents",  "textContents", "insDate",
                                       "modDate", "region",        "topmost",   "color",        "opacity",
                                       "isLock",  "openMostLogin", "inDustBox", "options"};

// The person's memos as the seed gave them, without the owner; a field the seed left out stays out.
std::vector<nlohmann::json> memosOf(Store& store, const std::string& owner) {
    std::vector<nlohmann::json> memos;
    for (auto rows = store.query(
             "SELECT item_id, subject, contents, text_contents, ins_date, mod_date, region, topmost, color,"
             " opacity, is_lock, open_most_login, in_dust_box, options FROM memos"
             " WHERE owner = ? ORDER BY ordinal",
             owner);
         rows.next();) {
        nlohmann::json memo = nlohmann::json::object();
        // Column i is labelled kMemoFields[i] because the SELECT names its columns in the array's
        // order; reordering either one alone mislabels every later field. A column with no value
        // leaves its key out of the memo.
        for (int column = 0; column < static_cast<int>(std::size(kMemoFields)); ++column)
            if (const auto value = rows.optionalText(column))
                memo[kMemoFields[column]] = *value;
        memos.push_back(std::move(memo));
    }
    return memos;
}

// Only 1 to 6 ASCII digits are taken, so stoul can never overflow; "", "-1", "12a" and "1234567"
// all give the fallback, and "0012" gives 12.
std::size_t count(const std::optional<std::string>& text, std::size_t fallback) {
    const std::string digits = text.value_or("");
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return fallback;
    return static_cast<std::size_t>(std::stoul(digits));
}

}  // namespace

void MemoService::fill(Store& store, const nlohmann::json& memos) {
    for (const auto& memo : memos) {
        // A field that is missing or not a string stays unset here, which is how memosOf later
        // leaves that key out.
        std::optional<std::string> values[std::size(kMemoFields)];
        for (std::size_t i = 0; i < std::size(kMemoFields); ++i)
            if (const auto it = memo.find(kMemoFields[i]); it != memo.end() && it->is_string())
                values[i] = it->get<std::string>();
        store.run(
            "INSERT INTO memos(owner, item_id, subject, contents, text_contents, ins_date, mod_date, region,"
            " topmost, color, opacity, is_lock, open_most_login, in_dust_box, options)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            memo.value("owner", ""), values[0], values[1], values[2], values[3], values[4], values[5],
            values[6], values[7], values[8], values[9], values[10], values[11], values[12], values[13]);
    }
}

void MemoService::registerIn(CommandTable& table) {
    table.add(kMemoList, &MemoService::memoList);
    table.add(kMemoDetail, &MemoService::memoDetail);
}

Reply MemoService::memoList(Request& request) {
    auto body = parseBody<RP_MemoList_S>(request.frame);
    const std::size_t maxPage = request.world.settings().limits.maxPageSize;
    const auto memos = memosOf(request.world.store(), signedInUser(request));
    // currentCount memos are already shown; shownCount more are asked (0: one full page).
    const std::size_t offset = count(body->currentCount(), 0);
    const std::size_t wanted = std::min(count(body->shownCount(), maxPage), maxPage);
    nlohmann::json list = nlohmann::json::array();
    // An offset at or past the number of memos gives an empty list rather than a refusal.
    for (std::size_t i = offset; i < memos.size() && list.size() < (wanted ? wanted : maxPage); ++i)
        list.push_back(memos[i]);
    return Reply::ok(dumpBody({{"postIts", list}}));
}

Reply MemoService::memoDetail(Request& request) {
    auto body = parseBody<RP_MemoDetail_S>(request.frame);
    // Only the caller's own memos are searched, so an item id that belongs to another owner is
    // answered "svnf" like one that does not exist.
    for (const auto& memo : memosOf(request.world.store(), signedInUser(request))) {
        if (memo.value("itemID", "") == body->itemID().value_or(""))
            return Reply::ok(dumpBody(memo));
    }
    return Reply::refuse("svnf", "메모를 찾을 수 없습니다");
}

void NotiConfigService::registerIn(CommandTable& table) {
    table.add(kSetPushNotiConfig, &NotiConfigService::setPushNotiConfig);
}

Reply NotiConfigService::setPushNotiConfig(Request& request) {
    auto body = parseBody<RP_NotifyPushNotiConfig>(request.frame);
    const std::string person = *request.client.signIn().userId;
    // Every item is checked before any is stored: a refused request changes nothing.
    std::vector<std::pair<std::string, int>> asked;
    for (const auto& item :
         body->pushNotiConfigs().value_or(entity::ModelList<RP_NotifyPushNotiConfigItem>{})) {
        // A null item counts as an empty type, and the check below refuses it.
        const std::string type = item ? item->type().value_or("") : "";
        // The type must be one character from "1" to "4". Because the string has length 1, the
        // string comparison works like a character comparison, so "5", "0" and "12" are all
        // refused.
        if (type.size() != 1 || type < "1" || type > "4")
            return Reply::refuse("sve1", "알 수 없는 알림 종류입니다");
        // pushOff is stored as 0 or 1: zero stays 0, and any other value becomes 1.
        asked.emplace_back(type, item->pushOff() == 0 ? 0 : 1);
    }
    Store& store = request.world.store();
    // The items are written in request order, so if one type appears twice the later item's value
    // is the one kept.
    for (const auto& [type, off] : asked)
        store.run(
            "INSERT INTO push_configs(user_id, type, push_off) VALUES (?, ?, ?)"
            " ON CONFLICT(user_id, type) DO UPDATE SET push_off = excluded.push_off",
            person, type, off);
    RP_NotifyPushNotiConfig all;
    entity::ModelList<RP_NotifyPushNotiConfigItem> items;
    // This reads back every type the person has ever set, in type order, so the push carries the
    // full set and not only the items in this request.
    for (auto rows =
             store.query("SELECT type, push_off FROM push_configs WHERE user_id = ? ORDER BY type", person);
         rows.next();) {
        auto item = std::make_shared<RP_NotifyPushNotiConfigItem>();
        item->setType(rows.text(0));
        item->setPushOff(static_cast<int32_t>(rows.integer(1)));
        items.push_back(std::move(item));
    }
    all.setPushNotiConfigs(std::move(items));
    // The push runs after the answer is sent. It holds the world by reference, and the person and
    // the encoded body by value.
    request.afterAnswer.push_back([&world = request.world, person, pushed = bodyOf(all)] {
        world.push(person, kNotifyPushNotiConfig, pushed);
    });
    // The answer has no body; the resulting set reaches the person's devices only through the
    // push.
    return Reply::ok();
}

}  // namespace devserver
