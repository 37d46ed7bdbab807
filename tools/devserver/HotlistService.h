#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/devserver/CommandTable.h"

namespace devserver {

class Store;

// The favourites' group edits and the profile screen's requests: a member's detail with the viewer's
// own memo about them, that memo, and the user's personal notice.
class HotlistService {
  public:
    static constexpr std::uint32_t kPersonalNoti = 0x01000007;
    static constexpr std::uint32_t kGetUserDetail = 0x02000008;
    static constexpr std::uint32_t kSetUserMemo = 0x02000009;
    static constexpr std::uint32_t kGroupModify = 0x03000003;
    static constexpr std::uint32_t kGroupDelete = 0x03000004;
    // The buddy groups are the favourites.
    static constexpr int kFavourites = 7;
    // The longest notice, memo or group name taken.
    static constexpr std::size_t kMaxText = 4000;
    // The private address-book entry every viewer has (kind 2).
    static constexpr const char* kPrivateEntryId = "private.garam";

    static void registerIn(CommandTable& table);
    // A memo as setUserMemo sends it: the JSON text of a memo object, or plain text taken as it is.
    static std::string memoText(const std::string& sent);
    // The personal notice the member last set, as typed; none when they never set one.
    static std::optional<std::string> personalNotice(Store& store, const std::string& userId);
};

}  // namespace devserver
