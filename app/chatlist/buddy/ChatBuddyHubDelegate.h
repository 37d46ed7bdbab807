#pragma once

#include <optional>

#include "entity/CommonAPIModel.h"

class RP_DptGrp_R;
class RP_DptUser_R;

// What the buddy page asks of the hub screen it lives in: a new room, or a new message, with the
// checked groups and people (each absent when nothing of its kind was checked).
class ChatBuddyHubDelegate {
  public:
    virtual ~ChatBuddyHubDelegate() = default;
    virtual void requestCreateChatRoom(const std::optional<entity::ModelList<RP_DptGrp_R>>& groups,
                                       const std::optional<entity::ModelList<RP_DptUser_R>>& users,
                                       const std::optional<entity::ModelList<RP_DptUser_R>>& autoInvited) = 0;
    // Presents the message composer, animated, with these To receivers.
    virtual void presentSendMessage(const std::optional<entity::ModelList<RP_DptGrp_R>>& groups,
                                    const std::optional<entity::ModelList<RP_DptUser_R>>& users) = 0;
};
