#include "tools/devserver/BookmarkService.h"

#include <string>

#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using nlohmann::json;

// The item as the list sends it; its nested items (for a group) get the same treatment.
json bookmarkItem(const json& seed, std::int64_t pid, bool isUser) {
    json item = {{"type", seed.value("type", 0)},
                 {"id", seed.value("id", std::int64_t{0})},
                 {"pid", pid},
                 {"name", seed.value("name", std::string())},
                 {"isUserGroup", isUser},
                 {"order", seed.value("order", 0)}};
    for (const char* key : {"url", "ogImageURL"})
        if (seed.contains(key))
            item[key] = seed.value(key, std::string());
    if (item["type"] == 1) {
        json nested = json::array();
        for (const auto& child : seed.value("bookmarks", json::array()))
            nested.push_back(bookmarkItem(child, item["id"].get<std::int64_t>(), isUser));
        item["bookmarks"] = nested;
    }
    return item;
}

// Every item of the tree, each group before its items.
void flatten(const json& item, json& out) {
    out.push_back(item);
    if (item.contains("bookmarks"))
        for (const auto& child : item["bookmarks"])
            flatten(child, out);
}

}  // namespace

void BookmarkService::registerIn(CommandTable& table) {
    table.add(kMyBookmarkList, &BookmarkService::myBookmarkList);
}

CommandTable::Reply BookmarkService::myBookmarkList(CommandTable::Request& request) {
    const std::string owner = *request.client.signIn().userId;
    json list = json::array();
    for (const auto& seed : request.world.data().bookmarks) {
        if (seed.value("owner", "") != owner)
            continue;
        flatten(bookmarkItem(seed, 0, seed.value("isUserGroup", true)), list);
    }
    return CommandTable::Reply::ok(dumpBody({{"bookmarks", list}}));
}

}  // namespace devserver
