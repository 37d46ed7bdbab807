/*
 * Tests the data manager's TCP push listeners by feeding push bodies through a recording channel
 * under a request key, optionally with a result code. Each test then checks what changed: the room
 * list, the calls recorded on the list screen, requests sent back on the channel, posted
 * notifications, pending local notifications and the banner presenter. SetUp loads a two-room list
 * in which R1 was read up to sequence 50 and R2 is listed before R1, then clears the screen and
 * channel records so each test sees only its own effects. Observers and the banner presenter are
 * installed per test and removed in TearDown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "core/APNSData.h"
#include "core/AppFunc.h"
#include "core/DataManager.h"
#include "core/PushNotiPresenter.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/InvitationModels.h"
#include "entity/models/NoteMessageModels.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ServiceLog.h"
#include "tests/app/core/ChatRoomListRecorder.h"
#include "tests/app/core/RecordingChannel.h"

namespace {

using coretest::ChannelTest;
using coretest::ChatRoomListRecorder;
using coretest::deliver;
using entity::Json;
using testing::ElementsAre;

// Stands in for the banner presenter and keeps every APNS payload passed to show, in call order,
// so tests can count banners and read their fields.
class BannerRecorder : public PushNotiPresenter {
  public:
    void show(const std::shared_ptr<APNSData>& apns) override { shown.push_back(apns); }
    std::vector<std::shared_ptr<APNSData>> shown;
};

// Builds a chat push body for the given room, sequence and sender, with fixed time, type 1 and
// fixed text.
Json chat(const std::string& roomId, int sequence, const std::string& from, Json extra = Json::object()) {
    Json m = {{"roomId", roomId},  {"chatSequence", sequence},
              {"chatterId", from}, {"chatTime", "2024-03-09 10:00:00"},
              {"chatType", 1},     {"chatContent", "점심 먹어요"}};
    // Keys in extra overwrite the defaults, so a test can change only chatType, chatContent or
    // chatTime and keep the rest.
    m.update(extra);
    return m;
}

class PushListenersTest : public ChannelTest {
  public:
    // The base fixture must be set up before the database and the manager are used, which is why
    // it is called first.
    void SetUp() override {
        ChannelTest::SetUp();
        KavroDataBaseHelper::initKavroDB();
        // The list must be requested before its answer is delivered, or the room list is not
        // filled from it.
        manager().requestChatRoomList(screen, 20);
        // R1 starts with readSequence 50, so a chat at 57 leaves 7 unread. Its display ids list
        // one member twice, which the exit test relies on.
        deliver(manager(), "chatRoomList",
                {{"roomList",
                  {{{"roomId", "R1"},
                    {"roomName", "플랫폼팀"},
                    {"readSequence", 50},
                    {"noti", 1},
                    {"lastChatTime", "2024-03-01 09:00:00"},
                    {"dispUserIds", {"soyeon.kwon", "jiwoo.han", "soyeon.kwon"}}},
                   {{"roomId", "R2"}, {"noti", 1}, {"lastChatTime", "2024-03-02 09:00:00"}}}}});
        // Loading the list records a screen call and a request on the channel, so both are cleared
        // to keep tests counting from zero.
        screen->calls.clear();
        channel->sent.clear();
        // Only these five names are recorded in posted; any other notification the manager posts
        // goes unseen by these tests.
        for (const char* name : {"NotiExitRoom", "NewMessage", "NotifyStatusChanged", "NotifyMissedCall",
                                 "NotiRejectedInvitation"})
            ui::NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const ui::Notification& n) { posted.push_back(n); });
        // Banners go to the recorder instead of the screen, and the setting is reset to nullptr in
        // TearDown.
        PushNotiPresenter::setCurrent(banner);
        ui::ServiceLog::clear();
    }
    // Observers are removed before the base fixture is torn down, so the lambdas that capture this
    // cannot run after the fixture is gone.
    void TearDown() override {
        PushNotiPresenter::setCurrent(nullptr);
        ui::NotificationCenter::defaultCenter().removeObserver(this);
        ChannelTest::TearDown();
    }
    // Room ids in list order; a room without an id shows as "?".
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& r : *delegate->dataManager->chatRoomList)
            out.push_back(r->roomId().value_or("?"));
        return out;
    }
    std::shared_ptr<RP_ChatRoomListItem_R> roomNamed(const std::string& id) const {
        for (const auto& r : *delegate->dataManager->chatRoomList)
            if (r->roomId() == id)
                return r;
        return nullptr;
    }
    // Local notifications still pending in the platform's user notification center, which shows
    // whether a push produced one.
    std::vector<ui::NotificationRequest> local() const {
        return ui::UserNotificationCenter::current().pendingNotificationRequests();
    }
    std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const auto& n : posted)
            names.push_back(n.name);
        return names;
    }
    // Digs out the first localisation argument under aps, then alert, then loc-args; at() throws
    // if a level is missing, which fails the test.
    static std::string locArg(const ui::NotificationRequest& request) {
        auto aps = request.content.userInfo.at("aps").asObject<ui::Dictionary>();
        auto alert = aps->at("alert").asObject<ui::Dictionary>();
        return alert->at("loc-args").asList()->at(0).asString().value_or("");
    }

    // Records every call made to the list screen as a string such as "changed", "updated 1 R1" or
    // "removed 1 R1".
    std::shared_ptr<ChatRoomListRecorder> screen = std::make_shared<ChatRoomListRecorder>();
    std::shared_ptr<BannerRecorder> banner = std::make_shared<BannerRecorder>();
    // Notifications that were posted under any of the five observed names, kept in arrival order.
    std::vector<ui::Notification> posted;
};

// A second registration adds nothing while isRegistered is set, so the first two calls leave 14
// listeners.
TEST_F(PushListenersTest, FourteenListenersOnceUntilTheyAreDropped) {
    manager().registerTcpListeners();
    manager().registerTcpListeners();
    ASSERT_EQ(channel->listeners.size(), 14u);
    std::vector<std::string> keys;
    for (const auto& l : channel->listeners)
        keys.push_back(l.key);
    EXPECT_THAT(keys,
                ElementsAre("notifyAttachment", "notifyUserfulSentences", "notifyCountChanged",
                            "notifyBuddyAlias", "notiChat", "createdChatRoom", "notiExitRoom",
                            "notiUnreadCount", "alertMessage", "notifyStatusChanged", "notifyMissedCall",
                            "notifyPushNotiConfig", "notiInvitationWithConfirm", "notiRejectedInvitation"));
    // The expected codes are compared as given and are not interpreted.
    EXPECT_EQ(channel->listeners[4].code, 0x09000024u);
    EXPECT_EQ(channel->listeners[0].code, 0x0800000Au);
    // Clearing the flag makes the next call register all 14 again; the channel keeps the old ones,
    // so the total becomes 28.
    manager().isRegistered = false;
    manager().registerTcpListeners();
    EXPECT_EQ(channel->listeners.size(), 28u);
}

// The sender is not the user, so the room gains unread chats, moves to the top and raises a local
// notification.
TEST_F(PushListenersTest, AChatOfAnotherMemberCountsUnreadMovesTheRoomUpAndNotifies) {
    deliver(manager(), "notiChat", chat("R1", 57, "soyeon.kwon"));
    EXPECT_THAT(ids(), ElementsAre("R1", "R2"));
    auto r1 = roomNamed("R1");
    // The unread count is the chat's sequence minus the room's read sequence: 57 - 50 = 7.
    EXPECT_EQ(r1->newChatCount(), 7);
    EXPECT_EQ(r1->lastChatSequence(), 57);
    EXPECT_EQ(r1->lastChatContent(), "점심 먹어요");
    EXPECT_THAT(screen->calls, ElementsAre("changed"));
    EXPECT_TRUE(channel->sent.empty());

    auto requests = local();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].identifier, "chatting");
    EXPECT_EQ(requests[0].content.categoryIdentifier, "chatting");
    EXPECT_EQ(requests[0].content.body, "New chat: 점심 먹어요");
    EXPECT_EQ(requests[0].content.userInfo.at("roomId").asString(), "R1");
    EXPECT_EQ(locArg(requests[0]), "점심 먹어요");
    ASSERT_TRUE(requests[0].trigger);
    // The notification fires on a time trigger 0.01 seconds later, not at once.
    EXPECT_DOUBLE_EQ(requests[0].trigger->timeInterval, 0.01);
}

// For the user's own chat, the unread count stays 0 and the body names the room with a fixed
// phrase instead of the chat text, while loc-args still carry the text.
TEST_F(PushListenersTest, OwnMessageCountsNothingAndTellsTheRoomName) {
    deliver(manager(), "notiChat", chat("R1", 58, "jiwoo.han"));
    EXPECT_EQ(roomNamed("R1")->newChatCount(), 0);
    auto requests = local();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].content.body, "New chat: 플랫폼팀 대화방에 메시지를 전달하였습니다.");
    EXPECT_EQ(locArg(requests[0]), "점심 먹어요");
}

// Each case starts from a room with noti 1 and the alarm on that is not on screen, then changes
// one condition.
TEST_F(PushListenersTest, ALocalNotificationOnlyWithTheAlarmOnOffScreenAndNotiOne) {
    struct Case {
        const char* name;
        std::function<void(PushListenersTest&)> arrange;
        std::size_t notifications;
    };
    const std::vector<Case> cases{
        {"plain", [](auto&) {}, 1},
        {"room on screen", [](auto& t) { t.delegate->currentRoomId = "R1"; }, 0},
        {"noti 0", [](auto& t) { t.roomNamed("R1")->setNoti(0); }, 0},
        {"alarm off", [](auto&) { KavroDataBaseHelper::updateChatAlarm("R1", false); }, 0},
        {"chat switch off is not read", [](auto&) { AppFunc::setNotiChatting(false); }, 1},
    };
    // Each delivery uses a higher sequence, so every chat is new to the room.
    int sequence = 60;
    for (const auto& c : cases) {
        // Pending notifications are cleared per case, so local().size() counts only this case's
        // chat.
        ui::UserNotificationCenter::current().reset();
        delegate->currentRoomId.reset();
        roomNamed("R1")->setNoti(1);
        KavroDataBaseHelper::updateChatAlarm("R1", true);
        // Only the arranged change differs from the plain case. Turning the chat switch off still
        // gives a notification, because this listener does not read that setting.
        c.arrange(*this);
        deliver(manager(), "notiChat", chat("R1", ++sequence, "soyeon.kwon"));
        EXPECT_EQ(local().size(), c.notifications) << c.name;
    }
}

// A chatType of 9 or 2, or a result code of "0000", is ignored for both a known and an unknown
// room.
TEST_F(PushListenersTest, TypesNineAndTwoAndTheZeroCodeChangeNothing) {
    for (auto [type, code] :
         std::vector<std::pair<int, const char*>>{{9, "svok"}, {2, "svok"}, {1, "0000"}}) {
        deliver(manager(), "notiChat", chat("NEW", 5, "soyeon.kwon", {{"chatType", type}}), code);
        deliver(manager(), "notiChat", chat("R2", 5, "soyeon.kwon", {{"chatType", type}}), code);
    }
    // The list keeps its order from SetUp and the unknown room NEW is not added.
    EXPECT_THAT(ids(), ElementsAre("R2", "R1"));
    EXPECT_EQ(roomNamed("R2")->lastChatSequence(), 0);
    EXPECT_TRUE(channel->sent.empty());
    EXPECT_TRUE(local().empty());
    EXPECT_TRUE(screen->calls.empty());
}

// A created-room push adds the room at the top only when the result code is the default one, and
// never adds it twice.
TEST_F(PushListenersTest, ARoomTheUserWasPutIntoIsListedAtOnceAndOnlyOnce) {
    const Json made = {{"roomId", "R7"},
                       {"roomName", "%EC%83%88%20%EB%B0%A9"},
                       {"noti", 1},
                       {"readSequence", 3},
                       {"lastChatSequence", 4},
                       {"lastChatTime", "2024-03-05 09:00:00"},
                       {"chatterIdList", {{{"chatterId", "soyeon.kwon"}}, {{"chatterId", "jiwoo.han"}}}}};
    // Under the code "sve1" the push is dropped and the list is unchanged.
    deliver(manager(), "createdChatRoom", made, "sve1");
    EXPECT_THAT(ids(), ElementsAre("R2", "R1"));

    deliver(manager(), "createdChatRoom", made);
    EXPECT_THAT(ids(), ElementsAre("R7", "R2", "R1"));
    auto r7 = roomNamed("R7");
    // The room name arrives percent-encoded and is stored decoded.
    EXPECT_EQ(r7->roomName(), "새 방");
    EXPECT_EQ(r7->chatterCount(), 2);
    EXPECT_EQ(r7->userIds(), "soyeon.kwon,jiwoo.han");
    // Unread is lastChatSequence minus readSequence: 4 - 3 = 1.
    EXPECT_EQ(r7->newChatCount(), 1);
    EXPECT_EQ(r7->noti(), 1);

    // A room already listed keeps what the list has.
    deliver(manager(), "createdChatRoom", {{"roomId", "R1"}, {"roomName", "other"}});
    // R1 is already listed, so its name stays and no second "changed" is recorded.
    EXPECT_EQ(roomNamed("R1")->roomName(), "플랫폼팀");
    EXPECT_THAT(screen->calls, ElementsAre("changed"));
    EXPECT_TRUE(channel->sent.empty());
    EXPECT_TRUE(local().empty());
}

// A chat in an unlisted room adds it at once and asks the server for the room's details.
TEST_F(PushListenersTest, AChatInAnUnknownRoomAddsItAndItsRoomInfoGivesTheRealUnreadCount) {
    deliver(manager(), "notiChat", chat("R9", 57, "soyeon.kwon", {{"chatTime", "20240310090000"}}));
    EXPECT_THAT(ids(), ElementsAre("R9", "R2", "R1"));
    EXPECT_EQ(roomNamed("R9")->noti(), 1);
    // The request carries only the room id; the listed room has noti 1 until the answer arrives.
    ASSERT_EQ(channel->sent.size(), 1u);
    EXPECT_EQ(channel->sent[0].key, "roomInfo");
    EXPECT_EQ(channel->sent[0].code, 0x09000004u);
    EXPECT_EQ(channel->sent[0].body(), (Json{{"roomId", "R9"}}));

    deliver(manager(), "roomInfo",
            {{"roomId", "R9"},
             {"roomName", "새 방"},
             {"lastChatSequence", 57},
             {"lastChatTime", "2024-03-10 09:00:00"},
             {"readSequence", 55},
             {"chatterIdList", {{{"chatterId", "soyeon.kwon"}}, {{"chatterId", "jiwoo.han"}}}}});
    auto r9 = roomNamed("R9");
    EXPECT_EQ(r9->roomName(), "새 방");
    EXPECT_EQ(r9->chatterCount(), 2);
    // After the room info arrives, the unread count is 57 - 55 = 2, and this answer records a
    // second "changed".
    EXPECT_EQ(r9->newChatCount(), 2);
    EXPECT_THAT(screen->calls, ElementsAre("changed", "changed"));
}

// For chatType 5 the content is an object, and the list and the notification show the localised
// photo text instead of it.
TEST_F(PushListenersTest, AnImageShowsTheImageTextInTheListAndTheNotification) {
    deliver(manager(), "notiChat",
            chat("R2", 3, "soyeon.kwon", {{"chatType", 5}, {"chatContent", {{"fileName", "x.jpg"}}}}));
    EXPECT_EQ(roomNamed("R2")->lastChatContent(), "Photo");
    ASSERT_EQ(local().size(), 1u);
    EXPECT_EQ(local()[0].content.body, "New chat: Photo");
}

// Exits by other members change only the member list, while the user's own exit removes the room.
TEST_F(PushListenersTest, LeavingMembersAndTheUserLeavingARoom) {
    deliver(manager(), "notiExitRoom", {{"roomId", "R1"}, {"chatterId", "soyeon.kwon"}});
    // Only one of the two entries for that member is removed.
    EXPECT_EQ(roomNamed("R1")->userIds(), "jiwoo.han,soyeon.kwon");
    deliver(manager(), "notiExitRoom", {{"roomId", "R1"}, {"chatterId", "soyeon.kwon"}});
    // An unknown member or an unknown room changes no ids, but each of the four exits still posts
    // NotiExitRoom and records "changed".
    deliver(manager(), "notiExitRoom", {{"roomId", "R1"}, {"chatterId", "nobody"}});
    deliver(manager(), "notiExitRoom", {{"roomId", "R404"}, {"chatterId", "soyeon.kwon"}});
    EXPECT_EQ(roomNamed("R1")->userIds(), "jiwoo.han");
    EXPECT_THAT(postedNames(), ElementsAre("NotiExitRoom", "NotiExitRoom", "NotiExitRoom", "NotiExitRoom"));

    deliver(manager(), "notiExitRoom", {{"roomId", "R1"}, {"chatterId", "jiwoo.han"}});
    EXPECT_THAT(ids(), ElementsAre("R2"));
    // R1 sat at index 1 behind R2, so it is removed with that index. No notification is posted for
    // it, and posted stays at 4.
    EXPECT_THAT(screen->calls, ElementsAre("changed", "changed", "changed", "changed", "removed 1 R1"));
    EXPECT_EQ(posted.size(), 4u);
}

// A read position from another member leaves the count at 9. Only the user's own read position
// sets readSequence and clears the count.
TEST_F(PushListenersTest, OnlyTheUsersOwnReadPositionResetsTheUnreadCount) {
    roomNamed("R1")->setNewChatCount(9);
    deliver(manager(), "notiUnreadCount",
            {{"roomId", "R1"}, {"chatterId", "soyeon.kwon"}, {"readSequence", 60}});
    EXPECT_EQ(roomNamed("R1")->newChatCount(), 9);
    deliver(manager(), "notiUnreadCount",
            {{"roomId", "R1"}, {"chatterId", "jiwoo.han"}, {"readSequence", 60}});
    EXPECT_EQ(roomNamed("R1")->newChatCount(), 0);
    EXPECT_EQ(roomNamed("R1")->readSequence(), 60);
    // Only the user's own read updates the screen, and it updates row 1.
    EXPECT_THAT(screen->calls, ElementsAre("updated 1 R1"));
}

// Message box pushes of type 1 are ignored. Type 2 is posted with its item and raises a "message"
// notification that carries its id.
TEST_F(PushListenersTest, AMessageBoxItemOfTypeTwoIsAnnouncedAndNotified) {
    deliver(manager(), "alertMessage", {{"messageId", 901}, {"messageType", 1}, {"title", "공지"}}, "0000");
    EXPECT_TRUE(posted.empty());
    deliver(manager(), "alertMessage",
            {{"messageId", 902}, {"messageType", 2}, {"title", "회의 일정"}, {"displayName", "권소연"}},
            "0000");
    ASSERT_THAT(postedNames(), ElementsAre("NewMessage"));
    auto item = std::static_pointer_cast<RP_GetMessageListItem_R>(posted[0].object);
    EXPECT_EQ(item->senderName(), "권소연");
    ASSERT_EQ(local().size(), 1u);
    EXPECT_EQ(local()[0].identifier, "message");
    EXPECT_EQ(local()[0].content.body, "New note: 회의 일정");
    EXPECT_EQ(local()[0].content.userInfo.at("msgId").asInt64(), 902);
}

// Status changes and refused invitations are only posted, while an invitation that needs
// confirming becomes a local notification with the inviter's text.
TEST_F(PushListenersTest, PresenceRefusalsAndInvitations) {
    deliver(manager(), "notifyStatusChanged", {{"uID", "soyeon.kwon"}, {"sta", 3}}, "0000");
    deliver(manager(), "notiRejectedInvitation", {{"roomId", "R1"}, {"chatterId", "soyeon.kwon"}});
    deliver(manager(), "notiInvitationWithConfirm",
            {{"roomId", "R5"}, {"inviteChatterId", "minsu.kim"}, {"inviteChatterInfo", "김민수 팀장"}});
    EXPECT_THAT(postedNames(), ElementsAre("NotifyStatusChanged", "NotiRejectedInvitation"));
    ASSERT_EQ(local().size(), 1u);
    const auto invitation = local()[0];
    EXPECT_EQ(invitation.identifier, "inviteRoom");
    EXPECT_EQ(invitation.content.body, "김민수 팀장 invited you to a chat room.");
    EXPECT_EQ(invitation.content.userInfo.at("roomId").asString(), "R5");
    EXPECT_EQ(invitation.content.userInfo.at("inviteChatterId").asString(), "minsu.kim");
    EXPECT_EQ(locArg(invitation), "김민수 팀장");
}

// The banner and the sound need both the absence switch and a loaded sound file, so a bundle is
// assembled that holds the sound and the English texts.
TEST_F(PushListenersTest, AMissedCallShowsTheBannerWithSoundOnlyWithBothPhoneSwitchesOn) {
    // A bundle with the call sound beside the repository's texts.
    const auto bundle = documents / "bundle";
    // The parent directory must exist before the symlinks can be made inside it.
    std::filesystem::create_directories(bundle / "assets");
    std::filesystem::create_directory_symlink(coretest::repositoryResources() / "assets" / "sound",
                                              bundle / "assets" / "sound");
    std::filesystem::create_directory_symlink(coretest::repositoryResources() / "en.lproj",
                                              bundle / "en.lproj");
    useBundle(bundle);
    AppFunc::loadSounds();
    ui::ServiceLog::clear();
    const Json call = {{"sNM", "권소연"}, {"sTel", "1234"}};
    // With the absence switch off, the call is still posted, but there is no banner and no sound.
    AppFunc::setIPPAbsenceNoti(false);
    deliver(manager(), "notifyMissedCall", call);
    EXPECT_THAT(postedNames(), ElementsAre("NotifyMissedCall"));
    EXPECT_TRUE(banner->shown.empty());
    EXPECT_TRUE(ui::ServiceLog::entries("sound").empty());

    AppFunc::setIPPAbsenceNoti(true);
    AppFunc::setNotiVibration(true);
    // With both switches on, the banner shows, the sound plays and then the phone vibrates, and no
    // local notification is made.
    deliver(manager(), "notifyMissedCall", call, "0000");
    ASSERT_EQ(banner->shown.size(), 1u);
    EXPECT_EQ(banner->shown[0]->argKey, "RP3");
    EXPECT_EQ(banner->shown[0]->message, "Missed call: 권소연 1234");
    auto sounds = ui::ServiceLog::entries("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].action, "play");
    EXPECT_EQ(sounds[0].detail, "missedcall.wav");
    EXPECT_EQ(sounds[1].action, "vibrate");
    EXPECT_TRUE(local().empty());
}

// Each config entry maps a type to a stored switch, and pushOff 1 stores "N". The cases show type
// 1 for chatting, 2 for notes, 3 for absence and 4 for notices.
TEST_F(PushListenersTest, NotificationSwitchesAreStoredWhereTheSettingsScreensReadThem) {
    const auto config = [](std::vector<std::pair<const char*, int>> items) {
        Json list = Json::array();
        for (auto [type, off] : items)
            list.push_back({{"type", type}, {"pushOff", off}});
        return Json{{"pushNotiConfigs", list}};
    };
    AppFunc::setNotiMessage(false);
    // Type "9" matches no switch and is skipped.
    deliver(manager(), "notifyPushNotiConfig", config({{"1", 1}, {"3", 0}, {"9", 1}}));
    EXPECT_EQ(CommonFunc::getData("NotiChattingYN"), "N");
    EXPECT_EQ(CommonFunc::getData("IPPAbsenceNotiYN"), "Y");
    // No entry with type 4 was sent, so this key was never written.
    EXPECT_EQ(CommonFunc::getData("IPPNoticeYN"), std::nullopt);
    // No entry with type 2 was sent, so the "N" written by setNotiMessage above is left in place.
    EXPECT_EQ(CommonFunc::getData("NotiMessageYN"), "N");

    // Entries are applied in order, so a later duplicate type wins.
    deliver(manager(), "notifyPushNotiConfig", config({{"4", 1}, {"2", 0}, {"4", 0}, {"3", 1}}), "0000");
    EXPECT_TRUE(AppFunc::isIPPNotice());  // the later "4" holds
    EXPECT_FALSE(AppFunc::isIPPAbsenceNoti());
    EXPECT_TRUE(AppFunc::isNotiMessage());
}

// The count and alias pushes change nothing that can be seen here, and failed chat pushes change
// nothing at all.
TEST_F(PushListenersTest, ServerSettingsAreOnlyLoggedAndFailedPushesAreDropped) {
    deliver(manager(), "notifyCountChanged", {{"countItems", Json::array()}});
    deliver(manager(), "notifyBuddyAlias", {{"users", Json::array()}});
    // The extra 999 argument to deliver is enough to make this chat push be dropped.
    deliver(manager(), "notiChat", chat("R1", 70, "soyeon.kwon"), "svok", 999);
    deliver(manager(), "notiChat", chat("R1", 70, "soyeon.kwon"), "sve1");
    // A response with no body is dropped even though its code is "svok".
    manager().responseTcpData(0, 0, std::string("svok"), std::nullopt, false, std::nullopt,
                              RequestKey("notiChat"));
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(local().empty());
    // None of the three chats updated R1, so its last sequence is still 0.
    EXPECT_EQ(roomNamed("R1")->lastChatSequence(), 0);
}

}  // namespace
