/*
 * Exercises MenuBaseViewController, the older-generation screen with a sliding 260-point menu
 * panel, through OlderScreen hubs. The fixture turns off the new screen generation so the start
 * navigation's root is the factory's olderHub, and records every storage box, and in one test the
 * IP phone screen, that the factory makes. open signs in with a filled login record and a fresh
 * DataManager, room appends chat rooms that drive the badges, and isOpen and isClosed check the
 * panel's frame, visibility, dimming and animation flags together.
 */
#include "MainScreenFixture.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/MenuProfileLayout.h"
#include "entity/models/ChatRoomModels.h"
#include "tests/platform/services/DesktopStandIn.h"
#include "ui/popup/PresencePopupViewController.h"

namespace mainscreentest {
namespace {

class MenuBaseViewControllerTest : public MainScreenTest {
  protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // With isNew false, showStart puts the older hub at the root, which open asserts.
        _Server::shared().isNew = false;
        // Each box made is kept in boxes so tests can tell one box from the next.
        ScreenFactory::shared().olderStorageBox = [this] {
            auto box = std::make_shared<OlderScreen>(true);
            boxes.push_back(box);
            return box;
        };
        // The search is a NoteScreen so tests can recognise it once presented.
        ScreenFactory::shared().olderSearch = [] { return std::make_shared<NoteScreen>(); };
    }
    void open(const std::string& groupPath = "Sales / Seoul",
              ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::phone) {
        makeApp(idiom);
        auto record = std::make_shared<RP_Login_R>();
        record->setUserName("Kim Minji");
        record->setFullGroupPath(groupPath);
        record->setPersonalNotice("In meetings until 3");
        record->setStatus(1);
        app->delegate->loginManager->beginSession(record, "session", "kim");
        // A new DataManager on every open, so rooms from an earlier case do not carry over.
        app->delegate->dataManager = std::make_shared<DataManager>();
        start = showStart();
        hub = std::dynamic_pointer_cast<OlderScreen>(start->viewControllers().front());
        ASSERT_TRUE(hub);
    }
    // A room whose read sequence is below its last chat sequence counts as unread for the badges.
    void room(std::int32_t read, std::int32_t last) {
        auto item = std::make_shared<RP_ChatRoomListItem_R>();
        item->setReadSequence(read);
        item->setLastChatSequence(last);
        app->delegate->dataManager->chatRoomList->push_back(item);
    }
    // Open means the panel sits at x 0, the dimming view shows at alpha 0.7 and no animation is
    // running.
    bool isOpen() const {
        return !hub->menuListLayout->isHidden() && hub->menuListLayout->frame().x() == 0 &&
               !hub->menuBackView->isHidden() && hub->menuBackView->alpha() == 0.7 && !hub->isOpening &&
               !hub->isClosing;
    }
    // Closed means both views are hidden, the dimming is at alpha 0 and the panel sits at x -260,
    // its own width off screen.
    bool isClosed() const {
        return hub->menuListLayout->isHidden() && hub->menuBackView->isHidden() &&
               hub->menuBackView->alpha() == 0 && hub->menuListLayout->frame().x() == -260 &&
               !hub->isOpening && !hub->isClosing;
    }

    std::shared_ptr<StartViewController> start;
    std::shared_ptr<OlderScreen> hub;
    std::vector<std::shared_ptr<OlderScreen>> boxes;
};

TEST_F(MenuBaseViewControllerTest, PanelRowsInOrderClosedAtStart) {
    open();
    EXPECT_TRUE(isClosed());
    // Rows are 41 high, stacked from y 156 below the 156-high profile; the seventh row, setup,
    // starts at 156 + 6 × 41 = 402.
    const std::vector<std::pair<std::shared_ptr<MenuBaseViewController::MenuCellBaseLayout>, double>> rows{
        {hub->commnucationLayout, 156}, {hub->newMessageLayout, 197},    {hub->unifiedBoxLayout, 238},
        {hub->searchLayout, 279},       {hub->newVisualConfLayout, 320}, {hub->trelmoLayout, 361},
        {hub->setupLayout, 402},        {hub->ipPhoneLayout, 443},       {hub->callHistoryLayout, 484},
        {hub->bookmarkLayout, 525},     {hub->notiSetupLayout, 566},
    };
    // Opens without animation, and the layout pass then places the rows.
    hub->openMenu(false);
    app->harness.layout();
    for (const auto& [row, top] : rows) {
        EXPECT_EQ(row->frame(), (ui::Rect{0, top, 260, 41})) << row->captionTextView->text();
        // No row shows a badge while there are no unread rooms.
        EXPECT_TRUE(row->newImageView->isHidden());
    }
    EXPECT_EQ(hub->commnucationLayout->captionTextView->text(), localizedMessage("MENU_CHAT"));
    // This caption is a fixed text rather than a localizedMessage lookup.
    EXPECT_EQ(hub->newVisualConfLayout->captionTextView->text(), "화상회의");
    EXPECT_EQ(hub->profileLayout->frame(), (ui::Rect{0, 0, 260, 156}));
    EXPECT_FALSE(hub->testLabel);  // not a test release
    EXPECT_EQ(hub->profileLayout->userNameTextView->text(), "Kim Minji");
    EXPECT_EQ(hub->profileLayout->lastStatusTextView->text(), "In meetings until 3");
}

TEST_F(MenuBaseViewControllerTest, OpenAndCloseByAnimationSwipeTapAndEntry) {
    open();
    hub->openMenu(true);
    EXPECT_TRUE(hub->isOpening);
    hub->closeMenu();  // dropped while opening
    hub->openMenu(true);
    // The animated open is still running after 0.2 seconds and done after 0.4.
    app->harness.advance(0.2);
    EXPECT_TRUE(hub->isOpening);
    app->harness.advance(0.2);
    EXPECT_TRUE(isOpen());

    // A tap on the darkened view beside the panel.
    ASSERT_TRUE(app->harness.tap(ui::Point{330, 400}));
    EXPECT_TRUE(hub->isClosing);
    hub->openMenu(false);  // dropped while closing
    app->harness.advance(0.4);
    EXPECT_TRUE(isClosed());

    // A left swipe on the panel.
    hub->openMenu(false);
    hub->openMenu(false);  // fills the block again and stays open
    EXPECT_TRUE(isOpen());
    // A leftward drag of 140 points with little vertical movement closes the panel once the
    // animation runs out.
    auto touch = app->harness.touchDown({200, 600});
    app->harness.touchMove(touch, {150, 602});
    app->harness.touchMove(touch, {60, 605});
    app->harness.touchUp(touch);
    app->harness.advance(0.4);
    EXPECT_TRUE(isClosed());

    // An entry: the search is presented and the menu closes.
    hub->openMenu(false);
    // Tapping an entry both presents its screen and closes the panel.
    ASSERT_TRUE(app->harness.tap(hub->searchLayout));
    app->harness.finishTransitions();
    EXPECT_TRUE(std::dynamic_pointer_cast<NoteScreen>(hub->presentedViewController()));
    EXPECT_TRUE(isClosed());
}

TEST_F(MenuBaseViewControllerTest, TheSettingsScreensRowsOpenTheirScreens) {
    open();
    std::vector<std::string> made;
    // Each call returns a factory closure that records its name when it builds a screen.
    const auto maker = [&made](const std::string& name) {
        return [&made, name] {
            made.push_back(name);
            auto screen = std::make_shared<NoteScreen>();
            screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
            return std::static_pointer_cast<ui::ViewController>(screen);
        };
    };
    ScreenFactory::shared().callHistory = maker("calls");
    ScreenFactory::shared().bookmarks = maker("bookmarks");
    ScreenFactory::shared().notificationSettings = maker("notifications");
    struct Case {
        std::shared_ptr<MenuBaseViewController::WayInLayout> row;
        const char* caption;
        const char* screen;
    };
    for (const Case& c : {Case{hub->callHistoryLayout, "TITLETEXTCALLHISTORY", "calls"},
                          Case{hub->bookmarkLayout, "TITLETEXTBOOKMARK", "bookmarks"},
                          Case{hub->notiSetupLayout, "TEXTAPPALARMTITLE", "notifications"}}) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(c.row->captionTextView->text(), localizedMessage(c.caption));
        hub->openMenu(false);
        ASSERT_TRUE(app->harness.tap(c.row));
        app->harness.finishTransitions();
        EXPECT_TRUE(std::dynamic_pointer_cast<NoteScreen>(hub->presentedViewController()));
        EXPECT_EQ(made.back(), c.screen);
        EXPECT_TRUE(isClosed());
        // Dismissed before the next row so presentedViewController refers to the newly presented
        // screen.
        hub->dismiss(false);
        app->harness.finishTransitions();
    }
    // The IP phone takes the start navigation's place above its root, as the storage box does.
    ScreenFactory::shared().olderIPPhone = [this] {
        auto phone = std::make_shared<OlderScreen>(true);
        boxes.push_back(phone);
        return phone;
    };
    EXPECT_EQ(hub->ipPhoneLayout->captionTextView->text(), localizedMessage("MENU_IPPHONE"));
    hub->openMenu(false);
    ASSERT_TRUE(app->harness.tap(hub->ipPhoneLayout));
    app->harness.finishTransitions();
    ASSERT_FALSE(boxes.empty());
    // The IP phone screen ends up on top of the application's root navigation.
    EXPECT_EQ(app->delegate->rootVC->topViewController(), boxes.back());
}

TEST_F(MenuBaseViewControllerTest, TheOfficeApplicationRowSaysSoWhereTheComputerHasNone) {
    open();
    ui::test::DesktopStandIn desktop;  // nothing on the computer takes the office application's links
    hub->openMenu(false);
    ASSERT_TRUE(app->harness.tap(hub->trelmoLayout));
    app->harness.finishTransitions();
    EXPECT_TRUE(isClosed());
    ASSERT_EQ(desktop.handed.size(), 1u);
    EXPECT_TRUE(desktop.handed[0].starts_with("trelmo://"));
    EXPECT_EQ(app->harness.alertTexts(),
              (std::vector<std::string>{localizedMessage("ALERT_CANNOT_OPEN_TRELMO"),
                                        localizedMessage("COMMON_OK")}));
    // Tapping OK leaves no alert on screen.
    ASSERT_TRUE(app->harness.tapAlertAction(localizedMessage("COMMON_OK")));
    EXPECT_FALSE(app->harness.topAlert());
}

TEST_F(MenuBaseViewControllerTest, LayoutPassKeepsVisiblePanelAtTheEdge) {
    open();
    hub->openMenu(false);
    // The panel is moved off the edge and shortened; the next layout pass puts it back at x 0 with
    // the view's full height.
    hub->menuListLayout->setFrame({-100, 0, 260, 10});
    hub->view()->setNeedsLayout();  // as a rotation or a bar change would
    app->harness.layout();
    EXPECT_EQ(hub->menuListLayout->frame(), (ui::Rect{0, 0, 260, hub->view()->bounds().height()}));
}

TEST_F(MenuBaseViewControllerTest, BadgesFollowUnreadRoomsAndMessages) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> rooms;
        int unreadMessages;  // -1: none at all
        bool hubBadge;
        bool boxBadge;
    };
    // Each case sets unread rooms and unread messages together; the new-message row never shows a
    // badge.
    const std::vector<Case> cases{
        {"empty", {}, -1, false, false},
        {"all read", {{5, 5}, {9, 9}}, 0, false, false},
        {"last room unread", {{5, 5}, {9, 9}, {3, 4}}, 1, true, true},
        {"first room unread", {{1, 7}, {9, 9}}, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        for (auto [read, last] : c.rooms)
            room(read, last);
        // -1 leaves unreadMessages unset; otherwise it becomes a list of that many values.
        if (c.unreadMessages >= 0)
            app->delegate->dataManager->unreadMessages =
                std::make_shared<ui::Value::List>(c.unreadMessages, ui::Value(1));
        hub->openMenu(false);
        EXPECT_EQ(!hub->commnucationLayout->newImageView->isHidden(), c.hubBadge);
        EXPECT_EQ(!hub->unifiedBoxLayout->newImageView->isHidden(), c.boxBadge);
        EXPECT_TRUE(hub->newMessageLayout->newImageView->isHidden());
        app.reset();
    }
}

TEST_F(MenuBaseViewControllerTest, GroupPathLosesEveryCompanyPrefix) {
    // The prefix is the localized REPLACEMENTFORGROUP text, and both of its occurrences are
    // removed, not only the first.
    const std::string prefix = localizedMessage("REPLACEMENTFORGROUP");
    open(prefix + "Sales / " + prefix + "Seoul");
    hub->openMenu(false);
    EXPECT_EQ(hub->profileLayout->deptNameTextView->text(), "Sales / Seoul");
}

// The server's path starts with the company; the drawer shows the departments below it.
TEST_F(MenuBaseViewControllerTest, ServerPathShowsWithoutTheCompanyInEachAsianLanguage) {
    for (const char* locale : {"ko_KR", "ja_JP", "zh_CN"}) {
        SCOPED_TRACE(locale);
        ui::Locale::setCurrent(locale);
        // The same path is used in each locale; its first segment, the company, is dropped,
        // leaving the departments and the " > " separators.
        open("카브로 주식회사 > 개발본부 > 플랫폼팀");
        hub->openMenu(false);
        EXPECT_EQ(hub->profileLayout->deptNameTextView->text(), "개발본부 > 플랫폼팀");
        app.reset();
    }
}

TEST_F(MenuBaseViewControllerTest, StorageBoxEntryFromTheBoxLeavesOneNewBoxAboveTheHub) {
    open();
    hub->openMenu(false);
    // The box entry pushes one box above the hub.
    ASSERT_TRUE(app->harness.tap(hub->unifiedBoxLayout));
    app->harness.finishTransitions();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(start->viewControllers().size(), 2u);
    EXPECT_EQ(start->topViewController(), boxes[0]);

    boxes[0]->openMenu(false);
    boxes[0]->present(std::make_shared<NoteScreen>(), false);  // something presented is dismissed too
    app->harness.settle();
    // Opening the box from a box replaces it instead of stacking: two controllers remain, the hub
    // and the new box, and the old box's presented screen is dismissed.
    boxes[0]->openUnifiedBox();
    app->harness.finishTransitions();
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_EQ(start->viewControllers().size(), 2u);
    EXPECT_EQ(start->viewControllers()[0], hub);
    EXPECT_EQ(start->viewControllers()[1], boxes[1]);
    EXPECT_FALSE(boxes[0]->presentedViewController());

    boxes[1]->openMenu(false);
    // Opening communication from the box pops the start navigation back to the hub alone.
    boxes[1]->openCommunication();
    app->harness.finishTransitions();
    EXPECT_EQ(start->viewControllers().size(), 1u);
}

TEST_F(MenuBaseViewControllerTest, TestReleaseLabelAndPresencePopup) {
    // Set before open so the hub builds the label; SetUp sets it back to false for every other
    // test.
    _Server::shared().isTest = true;
    open();
    ASSERT_TRUE(hub->testLabel);
    EXPECT_EQ(hub->testLabel->text(), "Test Release");
    EXPECT_FALSE(hub->testLabel->isUserInteractionEnabled());
    hub->openMenu(false);
    ASSERT_TRUE(app->harness.tap(hub->profileLayout->profileButton));
    app->harness.settle();
    auto popup = std::dynamic_pointer_cast<PresencePopupViewController>(hub->presentedViewController());
    ASSERT_TRUE(popup);
    // The popup reports presence changes to the hub.
    EXPECT_EQ(popup->presenceDelegate, hub);
    _Server::shared().isTest = false;
}

TEST_F(MenuBaseViewControllerTest, PicturesOfTheOpenMenu) {
    for (auto [idiom, name] : {std::pair{ui::UserInterfaceIdiom::phone, "phone"},
                               std::pair{ui::UserInterfaceIdiom::pad, "tablet"}}) {
        open("Sales / Seoul", idiom);
        // One unread room, so the pictures include the badges.
        room(1, 3);
        hub->openMenu(false);
        app->harness.layout();
        auto image = app->harness.snapshot();
        ASSERT_TRUE(image);
        EXPECT_TRUE(
            image->writePng(uitest::screensFolder() / (std::string("core_menu_open_") + name + ".png")));
        app.reset();
    }
}

}  // namespace
}  // namespace mainscreentest
