#include "tools/devserver/MemoService.h"

#include <algorithm>
#include <vector>

#include "entity/models/MemoBookmarkModels.h"
#include "entity/models/ServerSettingModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Request = CommandTable::Request;

// The person's memos as the seed holds them, without the owner.
std::vector<nlohmann::json> memosOf(const CompanyData& data, const std::string& owner) {
    std::vector<nlohmann::json> memos;
    for (const auto& memo : data.memos) {
        if (memo.value("owner", "") != owner)
            continue;
        auto copy = memo;
        copy.erase("owner");
        memos.push_back(std::move(copy));
    }
    return memos;
}

std::size_t count(const std::optional<std::string>& text, std::size_t fallback) {
    const std::string digits = text.value_or("");
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return fallback;
    return static_cast<std::size_t>(std::stoul(digits));
}

}  // namespace

void MemoService::registerIn(CommandTable& table) {
    table.add(kMemoList, &MemoService::memoList);
    table.add(kMemoDetail, &MemoService::memoDetail);
}

Reply MemoService::memoList(Request& request) {
    auto body = parseBody<RP_MemoList_S>(request.frame);
    const std::size_t maxPage = request.world.settings().limits.maxPageSize;
    const auto memos = memosOf(request.world.data(), *request.client.signIn().userId);
    // currentCount memos are already shown; shownCount more are asked (0: one full page).
    const std::size_t offset = count(body->currentCount(), 0);
    const std::size_t wanted = std::min(count(body->shownCount(), maxPage), maxPage);
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = offset; i < memos.size() && list.size() < (wanted ? wanted : maxPage); ++i)
        list.push_back(memos[i]);
    return Reply::ok(dumpBody({{"postIts", list}}));
}

Reply MemoService::memoDetail(Request& request) {
    auto body = parseBody<RP_MemoDetail_S>(request.frame);
    for (const auto& memo : memosOf(request.world.data(), *request.client.signIn().userId)) {
        if (memo.value("itemID", "") == body->itemID().value_or(""))
            return Reply::ok(dumpBody(memo));
    }
    return Reply::refuse("svnf", "no such memo");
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
        const std::string type = item ? item->type().value_or("") : "";
        if (type.size() != 1 || type < "1" || type > "4")
            return Reply::refuse("sve1", "unknown notification type");
        asked.emplace_back(type, item->pushOff() == 0 ? 0 : 1);
    }
    auto& switches = request.world.data().pushConfigs[person];
    for (const auto& [type, off] : asked)
        switches[type] = off;
    RP_NotifyPushNotiConfig all;
    entity::ModelList<RP_NotifyPushNotiConfigItem> items;
    for (const auto& [type, off] : switches) {
        auto item = std::make_shared<RP_NotifyPushNotiConfigItem>();
        item->setType(type);
        item->setPushOff(off);
        items.push_back(std::move(item));
    }
    all.setPushNotiConfigs(std::move(items));
    request.afterAnswer.push_back([&world = request.world, person, pushed = bodyOf(all)] {
        world.push(person, kNotifyPushNotiConfig, pushed);
    });
    return Reply::ok();
}

}  // namespace devserver
