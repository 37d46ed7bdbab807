// The room list after the connection came back: what was held is asked again for the screen that
// asked last, and its answer brings the unread counts of what arrived meanwhile.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/app/core/ChatRoomListRecorder.h"
#include "tests/app/core/RecordingChannel.h"

namespace {

using coretest::ChatRoomListRecorder;
using entity::Json;
using testing::ElementsAre;

Json room(const std::string& id, const std::string& time, Json extra = Json::object()) {
    Json r = {{"roomId", id}, {"favorite", 0}, {"lastChatTime", time}};
    r.update(extra);
    return r;
}

class DataManagerReconnectTest : public coretest::ChannelTest {
  protected:
    void load(std::vector<Json> rooms) {
        manager().requestChatRoomList(screen, 20);
        coretest::deliver(manager(), "chatRoomList", Json{{"roomList", rooms}});
        screen->calls.clear();
        channel->sent.clear();
    }
    std::shared_ptr<ChatRoomListRecorder> screen = std::make_shared<ChatRoomListRecorder>();
};

TEST_F(DataManagerReconnectTest, TheRoomsHeldAreAskedAgainAndTheAnswerBringsTheUnreadCounts) {
    load({room("R1", "2024-03-02 09:00:00", {{"lastChatContent", "before"}}),
          room("R2", "2024-03-01 09:00:00")});

    manager().refreshAfterResume();
    ASSERT_EQ(channel->sent.size(), 1u);
    EXPECT_EQ(channel->sent[0].key, "refreshRoomList");
    EXPECT_EQ(channel->sent[0].body(), (Json{{"currentCount", 0}, {"requestCount", 2}}));

    // R2 got a message while the connection was down; no push ever told of it.
    coretest::deliver(
        manager(), "refreshRoomList",
        Json{{"roomList",
              {room("R2", "2024-03-03 09:00:00", {{"lastChatContent", "while away"}, {"newChatCount", 2}}),
               room("R1", "2024-03-02 09:00:00", {{"lastChatContent", "before"}})}}});
    EXPECT_THAT(screen->calls, ElementsAre("changed"));
    const auto& first = manager().chatRoomList->at(0);
    EXPECT_EQ(first->roomId(), "R2");
    EXPECT_EQ(first->lastChatContent(), "while away");
    EXPECT_EQ(first->newChatCount(), 2);

    // A room that came into being meanwhile makes the list longer: the screen takes the whole list.
    manager().refreshAfterResume();
    coretest::deliver(manager(), "refreshRoomList",
                      Json{{"roomList", {room("R3", "2024-03-04 09:00:00", {{"newChatCount", 1}})}}});
    EXPECT_THAT(screen->calls, ElementsAre("changed", "loaded"));
    EXPECT_EQ(manager().chatRoomList->at(0)->roomId(), "R3");
}

TEST_F(DataManagerReconnectTest, WhatIsAskedDependsOnTheRoomsHeldAndTheScreen) {
    struct Case {
        const char* name;
        bool screenAsked;
        bool roomsHeld;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"a screen with rooms", true, true, {"refreshRoomList"}},
        {"a screen before its first page", true, false, {"chatRoomList"}},
        {"rooms without a screen", false, true, {"refreshRoomList"}},
        {"neither", false, false, {}},
    };
    for (const auto& c : cases) {
        manager().chatRoomList->clear();
        screen = std::make_shared<ChatRoomListRecorder>();
        if (c.roomsHeld)
            load({room("R1", "2024-03-01 09:00:00")});
        else if (c.screenAsked)
            manager().requestChatRoomList(screen, 20);
        if (!c.screenAsked)
            screen.reset();
        channel->sent.clear();
        manager().refreshAfterResume();
        std::vector<std::string> keys;
        for (const auto& s : channel->sent)
            keys.push_back(s.key);
        EXPECT_EQ(keys, c.sent) << c.name;
    }
}

TEST_F(DataManagerReconnectTest, AConnectionStateChangeWithoutAConnectionAsksNothing) {
    // The session ended instead of coming back: there is no one to ask.
    load({room("R1", "2024-03-01 09:00:00")});
    ASSERT_FALSE(CommHandler::isTcpConnected());
    ui::NotificationCenter::defaultCenter().post(CommHandler::reconnectingNotification);
    EXPECT_TRUE(channel->sent.empty());
}

}  // namespace
