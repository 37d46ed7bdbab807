#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "tools/devserver/CommandTable.h"

namespace devserver {

class Store;

// 0x0D000011: every bookmark of the signed-in person in one flat list, each with the id of the group
// that holds it (`pid`, 0 at the top) and whether it is the person's own (`isUserGroup`) or given by
// an administrator; groups also carry their items nested in `bookmarks`.
class BookmarkService {
  public:
    static constexpr std::uint32_t kMyBookmarkList = 0x0D000011;

    // Keeps the seed's bookmark trees in a new store.
    static void fill(Store& store, const nlohmann::json& bookmarks);
    static void registerIn(CommandTable& table);

  private:
    static CommandTable::Reply myBookmarkList(CommandTable::Request& request);
};

}  // namespace devserver
