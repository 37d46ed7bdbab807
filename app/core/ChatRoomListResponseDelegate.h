#pragma once

#include <memory>
#include <variant>

#include "entity/CommonAPIModel.h"

class RP_ChatLogListItem_R;
class RP_ChatRoomListItem_R;

// How DataManager tells the room screen that asked last what became of its request or of the list.
class ChatRoomListResponseDelegate {
  public:
    // The rooms of DataManager's list (the very array), or the rows of a history answer.
    using List = std::variant<std::shared_ptr<entity::ModelList<RP_ChatRoomListItem_R>>,
                              std::shared_ptr<entity::ModelList<RP_ChatLogListItem_R>>>;

    virtual ~ChatRoomListResponseDelegate() = default;

    // A list or history answer failed.
    virtual void onChatRoomListFailed() = 0;
    // The number of rooms changed (the whole list, isHistory false), or a history answer brought
    // rows (its RP_ChatLogListItem_R rows, isHistory true).
    virtual void onChatRoomListLoaded(const List& list, bool isHistory) = 0;
    // A page brought no room that was not already listed, or a history answer no row.
    virtual void onChatRoomListEnded() = 0;
    // Rooms changed in place or moved.
    virtual void onChatRoomListChanged() = 0;
    // One room's read position was reset; index is its place in DataManager's list.
    virtual void onChatRoomUpdated(int index, const std::shared_ptr<RP_ChatRoomListItem_R>& room) = 0;
    // A room left the list from this index.
    virtual void onChatRoomRemoved(int index, const std::shared_ptr<RP_ChatRoomListItem_R>& room) = 0;
};
