#include "tools/devserver/BookmarkService.h"

#include <map>
#include <string>
#include <vector>

#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using nlohmann::json;

// One bookmark or group as the store keeps it; `parent` is the row of the group that holds it.
struct Bookmark {
    std::int64_t row = 0;
    std::optional<std::int64_t> parent;
    json item;  // the fields the list sends, without `pid` and `bookmarks`
};

// The seed's item and, for a group, the items in it, each under its parent's row.
void keepBookmark(Store& store, const std::string& owner, const json& seed,
                  std::optional<std::int64_t> parent, bool isUser) {
    const auto optionalText = [&](const char* key) {
        return seed.contains(key) ? std::optional<std::string>(seed.value(key, std::string())) : std::nullopt;
    };
    const int type = seed.value("type", 0);
    const std::int64_t row = store.insert(
        "INSERT INTO bookmarks(owner, parent, id, type, name, url, og_image_url, sort_order, is_user_group)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        owner, parent, seed.value("id", std::int64_t{0}), type, seed.value("name", std::string()),
        optionalText("url"), optionalText("ogImageURL"), seed.value("order", 0), isUser);
    if (type == 1)
        for (const auto& child : seed.value("bookmarks", json::array()))
            keepBookmark(store, owner, child, row, isUser);
}

// The item as the list sends it, with `pid` the id of its group (0 at the top); a group carries its
// items nested in `bookmarks`.
json bookmarkItem(const Bookmark& bookmark, std::int64_t pid,
                  const std::multimap<std::int64_t, const Bookmark*>& children) {
    json item = bookmark.item;
    item["pid"] = pid;
    if (item["type"] == 1) {
        json nested = json::array();
        const auto [first, last] = children.equal_range(bookmark.row);
        for (auto it = first; it != last; ++it)
            nested.push_back(bookmarkItem(*it->second, item["id"].get<std::int64_t>(), children));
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

void BookmarkService::fill(Store& store, const nlohmann::json& bookmarks) {
    for (const auto& seed : bookmarks)
        keepBookmark(store, seed.value("owner", ""), seed, std::nullopt, seed.value("isUserGroup", true));
}

void BookmarkService::registerIn(CommandTable& table) {
    table.add(kMyBookmarkList, &BookmarkService::myBookmarkList);
}

CommandTable::Reply BookmarkService::myBookmarkList(CommandTable::Request& request) {
    std::vector<Bookmark> kept;
    for (auto rows = request.world.store().query(
             "SELECT ordinal, parent, id, type, name, url, og_image_url, sort_order, is_user_group"
             " FROM bookmarks WHERE owner = ? ORDER BY ordinal",
             signedInUser(request));
         rows.next();) {
        Bookmark bookmark;
        bookmark.row = rows.integer(0);
        if (!rows.isNull(1))
            bookmark.parent = rows.integer(1);
        bookmark.item = {{"type", rows.integer(3)},
                         {"id", rows.integer(2)},
                         {"name", rows.text(4)},
                         {"isUserGroup", rows.integer(8) != 0},
                         {"order", rows.integer(7)}};
        if (const auto url = rows.optionalText(5))
            bookmark.item["url"] = *url;
        if (const auto image = rows.optionalText(6))
            bookmark.item["ogImageURL"] = *image;
        kept.push_back(std::move(bookmark));
    }
    std::multimap<std::int64_t, const Bookmark*> children;
    for (const auto& bookmark : kept)
        if (bookmark.parent)
            children.emplace(*bookmark.parent, &bookmark);
    json list = json::array();
    for (const auto& bookmark : kept)
        if (!bookmark.parent)
            flatten(bookmarkItem(bookmark, 0, children), list);
    return CommandTable::Reply::ok(dumpBody({{"bookmarks", list}}));
}

}  // namespace devserver
