#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Hears which of the user's own buddy groups takes the members and groups being added.
class ChatBuddyGroupSelPopupVCDelegate {
  public:
    virtual ~ChatBuddyGroupSelPopupVCDelegate() = default;
    virtual void onBuddyGroupSelected(const std::optional<std::string>& groupIds,
                                      const std::optional<std::string>& userIds, std::int32_t groupId) = 0;
};
