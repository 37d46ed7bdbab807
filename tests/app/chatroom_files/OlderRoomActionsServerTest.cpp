// The older room's actions against the development server, run beside the tests as its own program
// with a seed of its own: the company's seed plus a group room (one member left it), a one-to-one
// room (its id marked "-002" after the first character) and a room to leave.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "chatlist/older/ChatRoomSetupLayout.h"
#include "chatroom/older/ChatRoomViewController.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/TcpChannel.h"
#include "entity/Json.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/ChatRoomModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/signin_lock/LockTestSupport.h"
#include "ui/popup/CommonActionSheetViewController.h"

namespace {

using entity::Json;

// Seeded with three active members and one member who has left, so invitation tests can re-invite
// that member.
constexpr const char* kGroupRoom = "R000081";
// The "-002" right after the first character is what makes the room count as one-to-one; the
// invitation test asserts isOneToOneRoom() on it before relying on it.
constexpr const char* kOneToOne = "1-0020082";
// Used only by the leave test, so that leaving it does not disturb the rooms the other tests
// reopen.
constexpr const char* kLeaveRoom = "R000083";

// Keeps the keys and bodies that go out, and lets everything through to the server.
class PassThroughChannel : public TcpChannel {
  public:
    // Records the key's string form and the parsed body (a null Json when no data goes out), then
    // forwards unchanged so the development server still answers. A request whose key has no
    // string form is forwarded but not recorded.
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>& receiver, std::uint32_t code,
                    std::int32_t type, const std::optional<std::string>& data,
                    const std::optional<std::string>& cacheKey, const RequestKey& key,
                    bool isListener) override {
        if (auto text = key.asString())
            sent.emplace_back(*text, data ? Json::parse(*data) : Json());
        return TcpChannel::requestTcp(receiver, code, type, data, cacheKey, key, isListener);
    }
    // A result of 0 is how the tests prove that an action sent nothing at all.
    std::size_t count(const std::string& key) const {
        return static_cast<std::size_t>(
            std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == key; }));
    }
    // Searches from the newest entry, so a repeated key yields its latest body; returns nullptr
    // when the key was never sent. The pointer points into sent, so it holds only until another
    // request is recorded.
    const Json* last(const std::string& key) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == key)
                return &it->second;
        return nullptr;
    }
    // Key and body pairs, in the order they were sent.
    std::vector<std::pair<std::string, Json>> sent;
};

// Builds one seed room. Active members get read 2 and members who left get read 1, exitedSequence
// 1 and exited true. The two messages give the room content, so open() sees messageCount() > 0 and
// stops waiting. For example, the group room gets four member entries, one of them marked exited.
Json room(const std::string& id, const std::string& name, std::initializer_list<const char*> members,
          std::initializer_list<const char*> left = {}) {
    Json list = Json::array();
    for (const char* m : members)
        list.push_back({{"userId", m}, {"read", 2}});
    for (const char* m : left)
        list.push_back({{"userId", m}, {"read", 1}, {"exited", true}, {"exitedSequence", 1}});
    return {{"roomId", id},
            {"name", name},
            {"created", "2026-11-01 09:00:00"},
            {"members", list},
            {"messages",
             {{{"chatterId", "minsu.kim"}, {"time", "2026-11-02 09:00:00"}, {"content", "안녕하세요"}},
              {{"chatterId", "jiwoo.han"}, {"time", "2026-11-02 09:01:00"}, {"content", "네, 안녕하세요"}}}}};
}

// Users carrying only an id, the form onInviteUsersSelected is handed here; names must come from
// elsewhere.
entity::ModelList<RP_DptUser_R> people(std::initializer_list<const char*> ids) {
    entity::ModelList<RP_DptUser_R> out;
    for (const char* id : ids) {
        auto user = std::make_shared<RP_DptUser_R>();
        user->setUID(std::string(id));
        out.push_back(user);
    }
    return out;
}

class OlderRoomActionsServerTest : public locktest::LockTest {
  protected:
    // Loads the shared company seed from tools/devserver/seed/company.json, found beside the
    // repository resources. It appends this file's three rooms and starts the server once for the
    // whole suite rather than once per test.
    static void SetUpTestSuite() {
        Json seed = Json::parse(std::ifstream(locktest::repositoryResources().parent_path() / "tools" /
                                              "devserver" / "seed" / "company.json"));
        seed["chatRooms"].push_back(
            room(kGroupRoom, "점심 모임", {"jiwoo.han", "minsu.kim", "soyeon.kwon"}, {"haeun.seo"}));
        seed["chatRooms"].push_back(room(kOneToOne, "", {"jiwoo.han", "minsu.kim"}));
        seed["chatRooms"].push_back(room(kLeaveRoom, "떠날 방", {"jiwoo.han", "minsu.kim", "haeun.seo"}));
        startServer({.name = "older-room-actions-test", .seed = seed.dump()});
    }
    void SetUp() override {
        LockTest::SetUp();
        // A virtual clock fixed at a constant instant, so that time moves only when the harness
        // advances it.
        ui::RunLoop::main().useVirtualClock(ui::fromTimeIntervalSince1970(1'796'083'200.0));
        // A new DataManager for each test, so the chat room list the leave test checks holds
        // nothing left over from an earlier test.
        delegate->dataManager = std::make_shared<DataManager>();
        signIn();
        root = std::make_shared<ui::ViewController>();
        app->harness.show(root);
        // The recording channel goes in only after signIn, so the counts and bodies cover just the
        // room's own requests.
        channel = std::make_shared<PassThroughChannel>();
        TcpChannel::setCurrent(channel);
    }
    // Order matters: the room is dismissed and the harness settled before the controllers are
    // released. The channel is cleared before the base teardown, and the real clock comes back
    // last.
    void TearDown() override {
        if (vc)
            vc->dismiss(false);
        app->harness.settle();
        vc.reset();
        root.reset();
        TcpChannel::setCurrent(nullptr);
        LockTest::TearDown();
        ui::RunLoop::main().useRealClock();
    }

    // The sequences 2 and 2 match the two seeded messages. The wait ends only when the room info,
    // at least one message and the chatter info have all arrived, and then the loading overlay
    // must be gone too.
    void open(const std::string& id) {
        vc = std::make_shared<ChatRoomViewController>();
        vc->roomId = id;
        vc->lastChatSequence = 2;
        vc->readSequence = 2;
        root->present(vc, false);
        app->harness.finishTransitions();
        ASSERT_TRUE(pumpUntil([&] { return vc->roomInfo && vc->messageCount() > 0 && vc->chatterInfoList; }));
        waitForOverlayGone();
    }
    // Dismisses and loads the room again from the server, so the later checks show what the server
    // kept rather than local state.
    void reopen(const std::string& id) {
        vc->dismiss(false);
        app->harness.finishTransitions();
        open(id);
    }
    // The room's sheet, once it has slid in: the row with that title tapped as a person does (the
    // title lets touches through to the row's button), then the sheet slides out.
    bool tapSheetRow(const std::string& title) {
        // Waits one slide duration plus 0.1 s, so the sheet has finished sliding in before it is
        // looked up.
        app->harness.advance(CommonActionSheetViewController::slideSeconds + 0.1);
        auto sheet =
            std::dynamic_pointer_cast<CommonActionSheetViewController>(vc->presentedViewController());
        // False when the room presents no action sheet or the sheet has no rows yet.
        if (!sheet || !sheet->actionButtons)
            return false;
        for (const auto& row : *sheet->actionButtons)
            if (row->titleTextView->text() == title) {
                // Taps the row's back button beneath the title, as a touch on the title would
                // reach it.
                const bool tapped = app->harness.tap(row->backButton);
                app->harness.advance(CommonActionSheetViewController::slideSeconds + 0.1);
                app->harness.finishTransitions();
                return tapped;
            }
        // False when no row carries that title, so a renamed row fails the ASSERT in the calling
        // test.
        return false;
    }
    // Ids of members whose isExited is 0, sorted so the comparison does not depend on the order
    // the server returns them in. A member without an id becomes "".
    std::vector<std::string> activeMembers() const {
        std::vector<std::string> out;
        for (const auto& c : *vc->roomInfo->chatterIdList())
            if (c && c->isExited() == 0)
                out.push_back(c->chatterId().value_or(""));
        std::sort(out.begin(), out.end());
        return out;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ChatRoomViewController> vc;
    std::shared_ptr<PassThroughChannel> channel;
};

TEST_F(OlderRoomActionsServerTest, FavouriteRoundTripAndALocalNotificationSwitch) {
    open(kGroupRoom);
    // Opens the setup panel; 0.4 s covers its slide-in before the panel is checked.
    app->harness.tap(vc->titleBar->setupButton);
    app->harness.advance(0.4);
    ASSERT_TRUE(vc->chatRoomSetupLayout);
    std::shared_ptr<void> told;
    auto token = ui::NotificationCenter::defaultCenter().addObserverForName(
        "ChangedRoomFavorite", nullptr, false, [&](const ui::Notification& n) { told = n.object; });
    app->harness.tap(vc->chatRoomSetupLayout->favoriteLayout->baseButton);
    // The ChangedRoomFavorite notification marks the end of the round trip, so the checks below
    // read state after the server has answered.
    ASSERT_TRUE(pumpUntil([&] { return told != nullptr; }));
    ui::NotificationCenter::defaultCenter().removeObserver(token);
    // isAdd 1 asks for the star to be added.
    EXPECT_EQ(*channel->last("setFavorite"), (Json{{"roomId", kGroupRoom}, {"isAdd", 1}}));
    EXPECT_EQ(vc->roomInfo->favorite(), 1);
    EXPECT_TRUE(vc->chatRoomSetupLayout->favoriteLayout->onoffButton->isSelected());

    // The switch is the device's own: flipped here, nothing asked of the server.
    const auto before = channel->sent.size();
    const bool on = KavroDataBaseHelper::isChatRommNoti(kGroupRoom);
    vc->toggleAlarm();
    EXPECT_EQ(KavroDataBaseHelper::isChatRommNoti(kGroupRoom), !on);
    // The second toggle puts the device setting back for later tests.
    vc->toggleAlarm();
    EXPECT_EQ(channel->sent.size(), before);

    // The server kept the star.
    reopen(kGroupRoom);
    EXPECT_EQ(vc->roomInfo->favorite(), 1);
}

TEST_F(OlderRoomActionsServerTest, OnlyYesLeavesAndTheRoomGoesFromTheList) {
    // An entry for the room is put into the shared list, so its removal after leaving can be seen.
    auto listed = std::make_shared<RP_ChatRoomListItem_R>();
    listed->setRoomId(std::string(kLeaveRoom));
    delegate->dataManager->chatRoomList->push_back(listed);
    open(kLeaveRoom);
    vc->confirmExit();
    app->harness.finishTransitions();
    // The "아니오" row must send no exitChatRoom and leave the room presented, still so after 0.5 s.
    ASSERT_TRUE(tapSheetRow("아니오"));
    app->harness.advance(0.5);
    EXPECT_EQ(channel->count("exitChatRoom"), 0u);
    EXPECT_EQ(root->presentedViewController(), vc);

    vc->confirmExit();
    app->harness.finishTransitions();
    ASSERT_TRUE(tapSheetRow("예"));
    // The room closes only after the server answers, so this polls until root presents nothing.
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    app->harness.finishTransitions();
    // isSave 1 is part of every leave request these tests check.
    EXPECT_EQ(*channel->last("exitChatRoom"), (Json{{"roomId", kLeaveRoom}, {"isSave", 1}}));
    EXPECT_TRUE(delegate->dataManager->chatRoomList->empty());
}

// The server answers an invitation with a bodiless "svok"; no error may be left over the room.
TEST_F(OlderRoomActionsServerTest, InvitationsSkipMembersAndAOneToOneRoomBecomesANewRoom) {
    open(kGroupRoom);
    // Everyone chosen is in already: told, nothing sent.
    vc->onInviteUsersSelected(people({"minsu.kim", "soyeon.kwon"}));
    app->harness.settle();
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGINVITECHATROOM")));
    EXPECT_EQ(channel->count("chatterInvite"), 0u);
    // haeun.seo left the room before: invited again with a newcomer, both are members after.
    vc->onInviteUsersSelected(people({"minsu.kim", "haeun.seo", "seojun.oh"}));
    ASSERT_TRUE(pumpUntil([&] { return channel->count("chatterInvite") == 1; }));
    waitForOverlayGone();
    EXPECT_EQ(*channel->last("chatterInvite"),
              (Json{{"roomId", kGroupRoom}, {"chatterList", Json::array({"haeun.seo", "seojun.oh"})}}));
    EXPECT_TRUE(app->harness.alertTexts().empty());
    reopen(kGroupRoom);
    // Sorted, the five active members include the re-invited member and the newcomer.
    EXPECT_EQ(activeMembers(),
              (std::vector<std::string>{"haeun.seo", "jiwoo.han", "minsu.kim", "seojun.oh", "soyeon.kwon"}));

    reopen(kOneToOne);
    ASSERT_TRUE(vc->isOneToOneRoom());
    // A single choice in the one-to-one room shows the same warning toast.
    vc->onInviteUsersSelected(people({"haeun.seo"}));
    app->harness.settle();
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGINVITECHATROOM")));
    std::shared_ptr<ui::Dictionary> told;
    auto token = ui::NotificationCenter::defaultCenter().addObserverForName(
        "CreateChatRoom", nullptr, false,
        [&](const ui::Notification& n) { told = std::static_pointer_cast<ui::Dictionary>(n.object); });
    // With two people chosen, the room posts CreateChatRoom instead of inviting. Its oldUsers
    // holds the room's other member with the name filled in, though people() passed ids only.
    vc->onInviteUsersSelected(people({"haeun.seo", "seojun.oh"}));
    app->harness.finishTransitions();
    ui::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_TRUE(told);
    auto oldUsers = (*told)["oldUsers"].asObject<entity::ModelList<RP_DptUser_R>>();
    ASSERT_TRUE(oldUsers && oldUsers->size() == 1u);
    EXPECT_EQ((*oldUsers)[0]->uID(), "minsu.kim");
    EXPECT_EQ((*oldUsers)[0]->uNM(), "김민수");
    // The 1 is the group invitation made earlier in this test; the one-to-one room sent none.
    EXPECT_EQ(channel->count("chatterInvite"), 1u);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Released here so TearDown finds no room left to dismiss.
    vc.reset();
}

}  // namespace
