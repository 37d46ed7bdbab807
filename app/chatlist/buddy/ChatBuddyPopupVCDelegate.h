#pragma once

#include <optional>

#include "entity/CommonAPIModel.h"

class RP_DptGrp_R;
class RP_DptUser_R;

// What the buddy and member picker hands back after it has closed: the chosen groups and users in
// the order chosen, each list absent when nothing of its kind was chosen. Groups stay groups.
using ChosenGroups = std::optional<entity::ModelList<RP_DptGrp_R>>;
using ChosenUsers = std::optional<entity::ModelList<RP_DptUser_R>>;

// Room invitations and new rooms.
class ChatBuddyPopupVCDelegate {
  public:
    virtual ~ChatBuddyPopupVCDelegate() = default;
    virtual void onChatBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) = 0;
};

// A message's To receivers.
class ChatBuddyTODelegate {
  public:
    virtual ~ChatBuddyTODelegate() = default;
    virtual void onToBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) = 0;
};

// A message's Cc receivers.
class ChatBuddyCCDelegate {
  public:
    virtual ~ChatBuddyCCDelegate() = default;
    virtual void onCcBuddySelected(const ChosenGroups& groups, const ChosenUsers& users) = 0;
};
