// The older room's actions on a recording channel: the side panel, favourite, notification switch,
// leaving, invitations and a member's profile.

#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "chatlist/older/ChatRoomSetupLayout.h"
#include "entity/models/ChatMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/communication/KavroDataBaseHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "profile/MemberProfileViewController.h"
#include "tests/app/chatroom_files/PhotoPickerFixture.h"

namespace {

using olderroomtest::Json;

// Runs on the recording fixture, where every reply is supplied by hand through answer().
class OlderRoomActionsTest : public olderroomtest::OlderRoomTest {
  protected:
    // The signed-in user plus two others, each with an id and a name, as the tinyUserInfoList
    // reply.
    static Json members() {
        return {{"users",
                 {{{"userId", "jiwoo.han"}, {"userName", "한지우"}},
                  {{"userId", "minsu.kim"}, {"userName", "김민수"}},
                  {{"userId", "soyeon.lee"}, {"userName", "이소연"}}}}};
    }
    // Loads a group room whose chatters include an exited "left.one", then answers members and a
    // first page of messages.
    void openGroup() {
        open(10, 10);
        answer("roomInfo",
               roomJson(100, {{{"chatterId", "left.one"}, {"readSequence", 0}, {"isExited", 1}}}));
        answer("tinyUserInfoList", members());
        answer("chatList", olderroomtest::page(1, 10));
    }
    // The user and minsu.kim in a room whose id marks a one-to-one room.
    void openOneToOne(const std::string& id) {
        // The chatter list is replaced with just two active members. The id is set after the
        // roomInfo answer, so the id passed in alone decides isOneToOneRoom().
        open(10, 10);
        Json room = roomJson();
        room["chatterIdList"] = {{{"chatterId", "jiwoo.han"}, {"readSequence", 0}, {"isExited", 0}},
                                 {{"chatterId", "minsu.kim"}, {"readSequence", 0}, {"isExited", 0}}};
        answer("roomInfo", room);
        vc->roomInfo->setRoomId(id);
        Json users = {{"users",
                       {{{"userId", "jiwoo.han"}, {"userName", "한지우"}},
                        {{"userId", "minsu.kim"}, {"userName", "김민수"}}}}};
        answer("tinyUserInfoList", users);
        answer("chatList", olderroomtest::page(1, 10));
    }
    // Users carrying only an id; oldUsers must get its names from the members reply.
    static entity::ModelList<RP_DptUser_R> people(std::initializer_list<const char*> ids) {
        entity::ModelList<RP_DptUser_R> out;
        for (const char* id : ids) {
            auto u = std::make_shared<RP_DptUser_R>();
            u->setUID(std::string(id));
            out.push_back(u);
        }
        return out;
    }
};

TEST_F(OlderRoomActionsTest, PanelOpensOverTheRoomAndClosesOnTapOrSwipe) {
    open(10, 10);
    harness->tap(vc->titleBar->setupButton);
    // Tapping before roomInfo and tinyUserInfoList have been answered builds no panel.
    EXPECT_FALSE(vc->chatRoomSetupLayout);  // not before the room and its members have come
    answer("roomInfo", roomJson());
    answer("tinyUserInfoList", members());
    // The first pass closes the panel by tapping the backdrop and the second by swiping the panel.
    for (int how = 0; how < 2; ++how) {
        harness->tap(vc->titleBar->setupButton);
        ASSERT_TRUE(vc->chatRoomSetupLayout);
        // 0.36 s is enough for the panel to slide fully in.
        harness->advance(0.36);
        const auto layout = vc->screenLayout->frame();
        const auto panel = vc->chatRoomSetupLayout->frame();
        // The panel is 260 wide and flush with the right edge: on a layout 375 wide its x is 115.
        // It is as tall as the layout.
        EXPECT_EQ(panel.origin.x, layout.size.width - 260);
        EXPECT_EQ(panel.size.width, 260);
        EXPECT_EQ(panel.size.height, layout.size.height);
        EXPECT_EQ(vc->chatRoomSetupBackView->frame(),
                  (ui::Rect{0, layout.origin.y, layout.size.width, layout.size.height}));
        // The backdrop covers the whole layout at 127/255 opacity.
        EXPECT_NEAR(vc->chatRoomSetupBackView->backgroundColor().alpha(), 127.0 / 255.0, 1e-6);
        EXPECT_EQ(vc->chatRoomSetupLayout->overScrollTableView->numberOfRowsInSection(0), 3);
        // A local reference kept so the backdrop's removal can be checked after the room drops its
        // own pointer.
        auto back = vc->chatRoomSetupBackView;
        if (how == 0)
            harness->tap(ui::Point{10, layout.origin.y + 100});
        else {
            // A stroke to the right on the panel.
            const ui::Point from{panel.origin.x + 40, panel.origin.y + 200};
            auto touch = harness->touchDown(from);
            // Five moves of 30 points, 0.01 s apart, carry the touch 150 points to the right.
            for (int step = 1; step <= 5; ++step) {
                harness->advance(0.01);
                harness->touchMove(touch, {from.x + 30.0 * step, from.y});
            }
            harness->touchUp(touch);
        }
        // The slide-out takes more than 0.2 s and is over by 0.4 s; the room then holds neither
        // view.
        harness->advance(0.2);
        EXPECT_TRUE(back->superview());  // still sliding out
        harness->advance(0.2);
        EXPECT_FALSE(back->superview());
        EXPECT_FALSE(vc->chatRoomSetupBackView);
        EXPECT_FALSE(vc->chatRoomSetupLayout);
    }
}

TEST_F(OlderRoomActionsTest, FavouriteRoundTripSetsTheStarAndTellsOthers) {
    openGroup();
    harness->tap(vc->titleBar->setupButton);
    harness->advance(0.4);
    std::shared_ptr<void> told;
    auto token = ui::NotificationCenter::defaultCenter().addObserverForName(
        "ChangedRoomFavorite", nullptr, false, [&](const ui::Notification& n) { told = n.object; });
    harness->tap(vc->chatRoomSetupLayout->favoriteLayout->baseButton);
    // The request is recorded at the tap, before any answer. Echoing its body back is what sets
    // the star.
    const auto* request = last("setFavorite");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body(), (Json{{"roomId", "R1"}, {"isAdd", 1}}));
    answer("setFavorite", request->body());
    EXPECT_EQ(vc->roomInfo->favorite(), 1);
    EXPECT_TRUE(vc->chatRoomSetupLayout->favoriteLayout->onoffButton->isSelected());
    EXPECT_TRUE(told);
    // Now that the room is a favourite, toggling again sends isAdd 0, the second setFavorite.
    vc->toggleFavorite();
    EXPECT_EQ(count("setFavorite"), 2u);
    EXPECT_EQ(last("setFavorite")->body()["isAdd"], 0);
    ui::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(OlderRoomActionsTest, NotificationSwitchFlipsLocallyWithoutRequest) {
    openGroup();
    const auto before = keyed->requests.size();
    const bool first = KavroDataBaseHelper::isChatRommNoti("R1");
    vc->toggleAlarm();
    EXPECT_EQ(KavroDataBaseHelper::isChatRommNoti("R1"), !first);
    vc->toggleAlarm();
    EXPECT_EQ(KavroDataBaseHelper::isChatRommNoti("R1"), first);
    EXPECT_EQ(keyed->requests.size(), before);
    // No loading view is shown for a switch that only changes local state.
    EXPECT_TRUE(!delegate->loadingView->superview() || delegate->loadingView->isHidden());
}

TEST_F(OlderRoomActionsTest, LeavingAsksFirstAndNoSendsNothing) {
    openGroup();
    vc->confirmExit();
    harness->finishTransitions();
    EXPECT_TRUE(harness->findByText(localizedMessage("DIALOGTEXTCHATROOMEXIT")));
    // Only 0 leaves: 1 and -1 are both treated as declining.
    vc->onExitAction(1);
    vc->onExitAction(-1);
    EXPECT_EQ(count("exitChatRoom"), 0u);
    vc->onExitAction(0);
    ASSERT_EQ(count("exitChatRoom"), 1u);
    EXPECT_EQ(last("exitChatRoom")->body(), (Json{{"roomId", "R1"}, {"isSave", 1}}));
}

TEST_F(OlderRoomActionsTest, LeaveAnswerDismissesTheRoom) {
    openGroup();
    // The room is dismissed only once the exitChatRoom answer arrives.
    vc->onExitAction(0);
    answer("exitChatRoom", {{"roomId", "R1"}, {"isSave", 1}});
    harness->finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(OlderRoomActionsTest, GroupInvitationSkipsMembersAndReinvitesOneWhoLeft) {
    openGroup();
    vc->openInvite();
    harness->finishTransitions();
    auto picker = std::dynamic_pointer_cast<ChatBuddyPopupViewController>(vc->presentedViewController());
    ASSERT_TRUE(picker);
    // The picker opens with group selection off and the invite title.
    EXPECT_EQ(picker->canGroupSelect, false);
    EXPECT_EQ(picker->titleBase, localizedMessage("TEXTINVITECHATROOM"));
    picker->dismiss(false);
    harness->finishTransitions();

    // Both chosen are active members, so only the warning toast appears.
    vc->onInviteUsersSelected(people({"minsu.kim", "soyeon.lee"}));
    harness->settle();
    EXPECT_EQ(count("chatterInvite"), 0u);
    EXPECT_TRUE(harness->findByText(localizedMessage("TOASTWARNINGINVITECHATROOM")));
    // The active member is dropped; the exited chatter and the newcomer are sent in the chosen
    // order.
    vc->onInviteUsersSelected(people({"minsu.kim", "left.one", "new.one"}));
    ASSERT_EQ(count("chatterInvite"), 1u);
    EXPECT_EQ(last("chatterInvite")->body(),
              (Json{{"roomId", "R1"}, {"chatterList", Json::array({"left.one", "new.one"})}}));
}

TEST_F(OlderRoomActionsTest, OneToOneInvitationBecomesANewRoom) {
    // "-002" stands at index 1, right after the first character.
    openOneToOne("1-002-77");
    EXPECT_TRUE(vc->isOneToOneRoom());
    // Choosing only the room's two members warns, and the room stays open.
    vc->onInviteUsersSelected(people({"minsu.kim", "jiwoo.han"}));
    harness->settle();
    EXPECT_TRUE(harness->findByText(localizedMessage("TOASTWARNINGINVITECHATROOM")));
    EXPECT_EQ(root->presentedViewController(), vc);

    std::shared_ptr<ui::Dictionary> told;
    auto token = ui::NotificationCenter::defaultCenter().addObserverForName(
        "CreateChatRoom", nullptr, false,
        [&](const ui::Notification& n) { told = std::static_pointer_cast<ui::Dictionary>(n.object); });
    // soyeon.lee is chosen twice, yet newUsers has two entries with "new.one" second, so
    // duplicates collapse and first-appearance order holds. oldUsers is only the other member, not
    // the signed-in user.
    vc->onInviteUsersSelected(people({"soyeon.lee", "new.one", "soyeon.lee"}));
    harness->finishTransitions();
    ui::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_TRUE(told);
    auto oldUsers = (*told)["oldUsers"].asObject<entity::ModelList<RP_DptUser_R>>();
    auto newUsers = (*told)["newUsers"].asObject<entity::ModelList<RP_DptUser_R>>();
    ASSERT_TRUE(oldUsers && newUsers);
    ASSERT_EQ(oldUsers->size(), 1u);
    EXPECT_EQ((*oldUsers)[0]->uID(), "minsu.kim");
    EXPECT_EQ((*oldUsers)[0]->uNM(), "김민수");
    ASSERT_EQ(newUsers->size(), 2u);
    EXPECT_EQ((*newUsers)[1]->uID(), "new.one");
    EXPECT_EQ(count("chatterInvite"), 0u);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The mark counts at index 1 ("1-002-77") or index 2 ("ab-002") but not at index 0 ("-002-77"); an
// id without it is never one-to-one.
TEST_F(OlderRoomActionsTest, OneToOneRuleNeedsTheMarkAfterTheFirstCharacter) {
    struct Case {
        const char* id;
        bool oneToOne;
    };
    for (const auto& c :
         {Case{"1-002-77", true}, Case{"-002-77", false}, Case{"R77", false}, Case{"ab-002", true}}) {
        SCOPED_TRACE(c.id);
        // Each case loads a fresh room and dismisses it before the next one.
        openOneToOne(c.id);
        EXPECT_EQ(vc->isOneToOneRoom(), c.oneToOne);
        vc->dismiss(false);
        harness->finishTransitions();
    }
}

TEST_F(OlderRoomActionsTest, ProfileOfARowsSender) {
    openGroup();
    // The group fields the profile copies come from the room, not from the message.
    vc->currentGroupId = 12;
    vc->currentGroupName = "개발팀";
    vc->currentGroupType = 2;
    vc->showChatterProfile(vc->messageAt(2));
    harness->finishTransitions();
    auto profile = std::dynamic_pointer_cast<MemberProfileViewController>(vc->presentedViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->gID, 12);
    EXPECT_EQ(profile->gNM, "개발팀");
    EXPECT_EQ(profile->gTY, 2);
    EXPECT_EQ(profile->uID, "minsu.kim");
    EXPECT_EQ(profile->uTY, 1);  // the message carries its room
    profile->dismiss(false);
    harness->finishTransitions();
    auto bare = vc->messageAt(2);
    // With the room id cleared, uTY is still 1, now taken from the message's chat type.
    bare->setRoomId(std::nullopt);
    vc->showChatterProfile(bare);
    harness->finishTransitions();
    profile = std::dynamic_pointer_cast<MemberProfileViewController>(vc->presentedViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->uTY, 1);  // its chat type: a text message is 1 too
}

class OlderRoomPanelPictures : public OlderRoomActionsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OlderRoomPanelPictures, SidePanel) {
    // True runs on a tablet harness. It rebinds the app's window and delegate and gets a new root
    // before the room opens.
    if (GetParam()) {
        harness = std::make_unique<ui::test::ControllerHarness>(ui::UserInterfaceIdiom::pad);
        delegate->window = harness->appWindow();
        harness->application()->setDelegate(delegate);
        root = std::make_shared<ui::ViewController>();
        harness->show(root);
    }
    openGroup();
    harness->tap(vc->titleBar->setupButton);
    harness->advance(0.4);
    // The picture name ends in _tablet or _phone according to the parameter.
    const std::string name = std::string("chatroom_older_side_panel") + (GetParam() ? "_tablet" : "_phone");
    ASSERT_TRUE(harness->snapshot()->writePng(uitest::screensFolder() / (name + ".png")));
}

// Bool() runs the phone case (false) and then the tablet case (true).
INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, OlderRoomPanelPictures, ::testing::Bool());

}  // namespace
