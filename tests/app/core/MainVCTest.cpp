/*
 * Drives the main screen through MainScreenTest: the start navigation's first child is a MainVC
 * whose currentVC is the tab controller BaseMainVC, or on a tablet a PadMainVC split view while
 * chats or notes are shown. Tests tap tabs through the harness and check the tab layout and
 * gradient, the selectTab and CHANGE_NOTE_TAB notifications, the rebuild between phone and tablet
 * layouts, when a sign-in screen is presented, how note notifications open screens, and they save
 * pictures of the tab screen.
 */
#include <filesystem>

#include "MainScreenFixture.h"
#include "core/AppFunc.h"
#include "core/BaseMainVC.h"
#include "core/EmptyVC.h"
#include "core/MainVC.h"
#include "core/PadMainVC.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/NavigationController.h"

namespace mainscreentest {
namespace {

using MainVCTest = MainScreenTest;
using Tab = BaseMainVC::Tab;

// Returns null when the first child of the start navigation is not a MainVC.
std::shared_ptr<MainVC> mainOf(const std::shared_ptr<StartViewController>& start) {
    return std::dynamic_pointer_cast<MainVC>(start->viewControllers().front());
}

TEST_F(MainVCTest, TabsInOrderEachInItsOwnNavigationWithGradientBar) {
    makeApp();
    auto start = showStart();
    auto main = mainOf(start);
    ASSERT_TRUE(main);
    // The static current() accessors point at the instances the start screen just built.
    EXPECT_EQ(MainVC::current(), main);
    auto tabs = std::dynamic_pointer_cast<BaseMainVC>(main->currentVC);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(BaseMainVC::current(), tabs);
    // One navigation per factory tab screen, in the order of tabScreens 0 through 4.
    ASSERT_EQ(tabs->viewControllers().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[i]);
        ASSERT_TRUE(navigation);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        auto root = std::dynamic_pointer_cast<TabScreen>(navigation->viewControllers().front());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->index, i);
        const auto& item = tabs->tabBar()->items()[i];
        // Tab items carry no title, and their image is shifted 10 points down (top 10, bottom
        // -10).
        EXPECT_FALSE(item->title());
        EXPECT_EQ(item->imageInsets(), (ui::EdgeInsets{10, 0, -10, 0}));
    }
    EXPECT_EQ(tabs->selectedIndex(), 0u);  // the hotlist at start
    // Three gradient stops; only the first and last colours are checked below.
    EXPECT_EQ(tabs->layer->locations, (std::vector<double>{0, 0.51, 1}));
    ASSERT_EQ(tabs->layer->colors.size(), 3u);
    EXPECT_EQ(tabs->layer->colors[0], ui::Color::fromRGB255(0x00, 0x9F, 0xDF));
    EXPECT_EQ(tabs->layer->colors[2], ui::Color::fromRGB255(0x00, 0x77, 0xCF));
    // The gradient sits in the tab bar's own layer and fills its bounds.
    EXPECT_EQ(tabs->layer->superlayer(), &tabs->tabBar()->layer());
    EXPECT_EQ(tabs->layer->frame, tabs->tabBar()->bounds());

    // A missing tab screen leaves a blank screen in its place.
    ScreenFactory::shared().tabScreens[4] = nullptr;
    // Built after the factory change, and view() forces its tabs to load so the null entry takes
    // effect.
    auto other = std::make_shared<BaseMainVC>();
    other->view();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(other->viewControllers()[4]);
    // Index 4 still holds a navigation, but its root is not a TabScreen.
    EXPECT_FALSE(std::dynamic_pointer_cast<TabScreen>(navigation->viewControllers().front()));
}

TEST_F(MainVCTest, TabFromRawValueOnlyZeroToFour) {
    // Only raw values 0 through 4 map to a tab; -1 and 5 give no tab.
    const std::vector<std::pair<int, std::optional<Tab>>> cases{
        {-1, std::nullopt}, {0, Tab::hotlist}, {1, Tab::chatlist}, {2, Tab::note},
        {3, Tab::memo},     {4, Tab::setting}, {5, std::nullopt},
    };
    for (const auto& [raw, tab] : cases)
        EXPECT_EQ(BaseMainVC::tabFromRawValue(raw), tab) << raw;
}

TEST_F(MainVCTest, EveryTapPostsTheTabAndEnteringNotesAsksForItsFirstInnerTab) {
    makeApp();
    auto start = showStart();
    auto tabs = BaseMainVC::current();
    // Observers are added before any tap so every post is recorded.
    auto& selected = observe("BaseMainVC.selectTab");
    auto& noteTab = observe("CHANGE_NOTE_TAB");

    // Repeats count: six taps, including those on the tab already selected, yield six selectTab
    // posts in tap order.
    const std::vector<std::size_t> taps{1, 1, 2, 2, 4, 2};
    for (std::size_t index : taps)
        ASSERT_TRUE(app->harness.tapTab(index)) << index;
    ASSERT_EQ(selected.size(), taps.size());
    for (std::size_t i = 0; i < taps.size(); ++i)
        EXPECT_EQ(*std::static_pointer_cast<Tab>(selected[i].object), static_cast<Tab>(taps[i]));
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(MainVC::current()->selectedTab, Tab::note);
    // Entered twice from another tab; the second tap on notes posts nothing.
    ASSERT_EQ(noteTab.size(), 2u);
    // tabType 0 asks for the notes screen's first inner tab.
    EXPECT_EQ(noteTab[0].value("tabType")->asInt32(), 0);
    EXPECT_TRUE(logged("selectTab 2"));

    // Calling changeTab directly while notes is already selected adds no CHANGE_NOTE_TAB post
    // either.
    tabs->changeTab(2);
    EXPECT_EQ(noteTab.size(), 2u);
}

TEST_F(MainVCTest, TabletRebuildsSplitForChatsAndNotesFullWidthOtherwise) {
    makeApp(ui::UserInterfaceIdiom::pad);
    auto start = showStart();
    auto main = mainOf(start);
    auto& selected = observe("BaseMainVC.selectTab");
    ASSERT_TRUE(std::dynamic_pointer_cast<BaseMainVC>(main->currentVC));  // also on a tablet at first

    // After tapping chats and settling, currentVC is replaced by a PadMainVC.
    ASSERT_TRUE(app->harness.tapTab(1));
    app->harness.settle();
    auto pad = std::dynamic_pointer_cast<PadMainVC>(main->currentVC);
    ASSERT_TRUE(pad);
    EXPECT_EQ(PadMainVC::current(), pad);
    EXPECT_EQ(pad->preferredDisplayMode(), ui::SplitDisplayMode::oneBesideSecondary);
    ASSERT_TRUE(pad->rightNVC);
    EXPECT_TRUE(pad->rightNVC->isNavigationBarHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<EmptyVC>(pad->rightNVC->viewControllers().front()));
    // The split's left side is a navigation whose root is the current BaseMainVC, still showing
    // tab 1; the right side starts with an EmptyVC.
    auto left = std::dynamic_pointer_cast<ui::NavigationController>(pad->viewControllers().front());
    ASSERT_TRUE(left);
    EXPECT_EQ(left->viewControllers().front(), BaseMainVC::current());
    EXPECT_EQ(BaseMainVC::current()->selectedIndex(), 1u);
    // One post, although the tab controller was moved into the split.
    EXPECT_EQ(selected.size(), 1u);

    // Memo brings back a full-width BaseMainVC, and main keeps one child, so the split is gone.
    ASSERT_TRUE(app->harness.tapTab(3));
    app->harness.settle();
    auto tabs = std::dynamic_pointer_cast<BaseMainVC>(main->currentVC);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(BaseMainVC::current(), tabs);
    EXPECT_EQ(tabs->selectedIndex(), 3u);
    EXPECT_EQ(tabs->view()->frame().width(), main->view()->bounds().width());
    EXPECT_EQ(main->children().size(), 1u);
    EXPECT_EQ(selected.size(), 2u);
}

// One row of the sign-in matrix: the inputs set before showStart, and presents, whether a sign-in
// screen is expected.
struct SignInCase {
    const char* name;
    bool background;
    int pwdCheck;
    bool reLoginPossible;
    bool pinActive;
    bool signedIn;
    bool presents;
};

TEST_F(MainVCTest, SignInCheckMatrix) {
    // The rows encode this rule: in the background nothing is presented; otherwise pwdCheck 1
    // always presents, and pwdCheck 0 presents only when not signed in and either re-login is
    // impossible or the lock is off.
    const std::vector<SignInCase> cases{
        {"background", true, 1, false, false, false, false},
        {"password check", false, 1, true, true, true, true},
        {"resumable with lock", false, 0, true, true, false, false},
        {"lock off", false, 0, true, false, false, true},
        {"no saved user", false, 0, false, true, false, true},
        {"signed in, lock off", false, 0, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIns.clear();
        logLines.clear();
        makeApp(ui::UserInterfaceIdiom::phone, c.signedIn);
        // reLoginPossible false clears the saved user, which makes re-login impossible.
        app->delegate->loginManager->setLastUserId(c.reLoginPossible ? "kim" : "");
        // The lock setting is stored as "Y" or "N" under AppFunc::pinActiveKey.
        CommonFunc::setData(c.pinActive ? "Y" : "N", AppFunc::pinActiveKey);
        app->delegate->pwdCheck = c.pwdCheck;
        _App::shared().isBackground = c.background;

        auto start = showStart();  // becoming visible
        auto main = mainOf(start);
        EXPECT_EQ(signIns.size(), c.presents ? 1u : 0u);
        EXPECT_EQ(bool(main->presentedViewController()), c.presents);
        // The log line marks only the re-login or lock reason, so it is absent when pwdCheck 1
        // causes the presentation.
        EXPECT_EQ(logged("app.loginManager.isReLoginPossible() == false || AppFunc.isPinActive() == false"),
                  c.presents && c.pwdCheck != 1);
        if (c.presents) {
            auto screen = signIns.front();
            EXPECT_EQ(screen->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
            // The sign-in screen reports back to the MainVC.
            EXPECT_EQ(screen->delegate.lock(), main);
        }

        // Becoming active again while something is presented presents nothing more.
        ui::NotificationCenter::defaultCenter().post("AppDidBecomeActive");
        app->harness.settle();
        EXPECT_EQ(signIns.size(), c.presents ? 1u : 0u);
        // Put back before the next case, and app is reset so each case builds a fresh delegate.
        _App::shared().isBackground = false;
        app.reset();
    }
}

TEST_F(MainVCTest, NoteRequestsOpenTheirScreensOnAPhoneOnly) {
    for (auto idiom : {ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad}) {
        makeApp(idiom);
        auto start = showStart();
        auto main = mainOf(start);
        auto& center = ui::NotificationCenter::defaultCenter();

        // An int64 msgId opens the note detail: on a phone it is pushed onto the start navigation
        // with the bottom bar hidden, on a tablet nothing is pushed.
        center.post("TO_NOTE_DETAIL_BY_NOTI", nullptr, {{"msgId", ui::Value(std::int64_t{77})}});
        app->harness.finishTransitions();
        auto detail = std::dynamic_pointer_cast<NoteScreen>(start->topViewController());
        if (idiom == ui::UserInterfaceIdiom::phone) {
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->what, "detail 77");
            EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
            // Popped so the start navigation is back to one controller for the checks below.
            app->harness.pop(*start);
        } else {
            EXPECT_FALSE(detail);
        }

        // Without the value, or with one of another type: nothing.
        center.post("TO_OPEN_MENU");
        center.post("TO_OPEN_MENU", nullptr, {{"catalogData", ui::Value("x")}});
        center.post("TO_NOTE_DETAIL_BY_NOTI", nullptr, {{"msgId", ui::Value("77")}});
        app->harness.settle();
        EXPECT_FALSE(main->presentedViewController());
        EXPECT_EQ(start->viewControllers().size(), 1u);

        // A two-element list presents the note menu over the main screen on both idioms, in
        // overCurrentContext style.
        center.post("TO_OPEN_MENU", nullptr,
                    {{"catalogData", ui::Value(ui::Value::List{ui::Value(1), ui::Value(2)})}});
        app->harness.settle();
        auto menu = std::dynamic_pointer_cast<NoteScreen>(main->presentedViewController());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->what, "menu 2");
        EXPECT_EQ(menu->modalPresentationStyle(), ui::ModalPresentationStyle::overCurrentContext);
        EXPECT_TRUE(menu->definesPresentationContext());
        // The log line reports the list's element count.
        EXPECT_TRUE(logged("catalogData ??? 2"));
        app.reset();
    }
}

TEST_F(MainVCTest, PicturesOfTheTabbedMainScreen) {
    for (auto [idiom, name] : {std::pair{ui::UserInterfaceIdiom::phone, "phone"},
                               std::pair{ui::UserInterfaceIdiom::pad, "tablet"}}) {
        makeApp(idiom);
        showStart();
        // Chats is tapped first, so the tablet picture shows the split view.
        ASSERT_TRUE(app->harness.tapTab(1));
        app->harness.settle();
        auto image = app->harness.snapshot();
        ASSERT_TRUE(image);
        EXPECT_TRUE(
            image->writePng(uitest::screensFolder() / (std::string("core_main_tabs_") + name + ".png")));
        app.reset();
    }
}

}  // namespace
}  // namespace mainscreentest
