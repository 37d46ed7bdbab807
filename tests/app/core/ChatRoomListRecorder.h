/*
 * Records every delegate callback as a short text in calls, so a test can check the whole callback
 * sequence in one assertion. The list from the last load is kept in loaded, so a test can check
 * that it is the manager's own list.
 */
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/ChatRoomListResponseDelegate.h"
#include "entity/models/ChatRoomModels.h"

namespace coretest {

// A room screen that writes down each callback: "failed", "loaded", "loaded history", "ended",
// "changed", "updated 2 R1", "removed 0 R1".
class ChatRoomListRecorder : public ChatRoomListResponseDelegate {
  public:
    void onChatRoomListFailed() override { calls.push_back("failed"); }
    void onChatRoomListLoaded(const List& list, bool isHistory) override {
        calls.push_back(isHistory ? "loaded history" : "loaded");
        // Each load overwrites the previous one, so only the latest list is kept.
        loaded = list;
    }
    void onChatRoomListEnded() override { calls.push_back("ended"); }
    void onChatRoomListChanged() override { calls.push_back("changed"); }
    void onChatRoomUpdated(int index, const std::shared_ptr<RP_ChatRoomListItem_R>& room) override {
        // A room without an id records an empty id, so the entry ends in a trailing space, e.g.
        // "updated 2 ".
        calls.push_back("updated " + std::to_string(index) + " " + room->roomId().value_or(""));
    }
    void onChatRoomRemoved(int index, const std::shared_ptr<RP_ChatRoomListItem_R>& room) override {
        calls.push_back("removed " + std::to_string(index) + " " + room->roomId().value_or(""));
    }

    std::vector<std::string> calls;
    List loaded;
};

}  // namespace coretest
