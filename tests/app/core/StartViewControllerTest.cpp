/*
 * Tests StartViewController, the navigation root of the app. It holds exactly one main screen,
 * either MainVC or OlderScreen, chosen by the process-wide `_Server::shared().isNew` at the moment
 * the stack is built. Each main screen keeps a weak login delegate back to the start controller. A
 * generation switch rebuilds the whole stack inside the same start controller. openTopMenu only
 * acts for the older hub or storage box on top. A main screen that has been replaced must stop
 * reacting to notifications, and only the fresh one may present.
 */
#include "MainScreenFixture.h"
#include "core/MainVC.h"
#include "platform/uikit/NavigationController.h"

namespace mainscreentest {
namespace {

using StartViewControllerTest = MainScreenTest;

TEST_F(StartViewControllerTest, RootIsTheMainScreenOfTheGenerationInForce) {
    makeApp();
    // isNew is global state, so each make() reads whichever value was set last in this loop.
    for (bool isNew : {true, false}) {
        _Server::shared().isNew = isNew;
        auto start = StartViewController::make();
        ASSERT_EQ(start->viewControllers().size(), 1u) << isNew;
        auto root = start->viewControllers().front();
        EXPECT_TRUE(start->isNavigationBarHidden());
        if (isNew) {
            auto main = std::dynamic_pointer_cast<MainVC>(root);
            ASSERT_TRUE(main);
            // loginDelegate is weak; lock() gives the start controller only while something else
            // still holds it.
            EXPECT_EQ(main->loginDelegate.lock(), start);
        } else {
            auto hub = std::dynamic_pointer_cast<OlderScreen>(root);
            ASSERT_TRUE(hub);
            EXPECT_EQ(hub->loginDelegate.lock(), start);
        }
    }
}

TEST_F(StartViewControllerTest, GenerationSwitchReplacesTheWholeStackBothWays) {
    makeApp();
    auto start = showStart();
    // A second controller is pushed so the switch has more than the root to throw away.
    app->harness.push(*start, std::make_shared<ui::ViewController>());
    auto main = std::dynamic_pointer_cast<MainVC>(start->viewControllers().front());
    ASSERT_TRUE(main);

    _Server::shared().isNew = false;  // what the newer sign-in screen's change button does
    main->onChangeScreenGeneration();
    ASSERT_EQ(start->viewControllers().size(), 1u);
    auto hub = std::dynamic_pointer_cast<OlderScreen>(start->viewControllers().front());
    ASSERT_TRUE(hub);
    // The delegate's root stays the same start controller; only its stack is rebuilt.
    EXPECT_EQ(app->delegate->rootVC, start);  // the same controller, only its stack

    _Server::shared().isNew = true;
    hub->onChangeScreenGeneration();
    ASSERT_EQ(start->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MainVC>(start->viewControllers().front()));
    // Switching back builds a new MainVC rather than reusing the one replaced earlier.
    EXPECT_NE(start->viewControllers().front(), main);

    auto before = start->viewControllers();
    // Finishing a login does not rebuild the stack when the right generation is already shown.
    start->onLoginFinished();
    EXPECT_EQ(start->viewControllers(), before);
}

TEST_F(StartViewControllerTest, OpenTopMenuOnlyForTheHubOrTheStorageBoxOnTop) {
    makeApp();
    _Server::shared().isNew = false;
    auto start = showStart();
    auto hub = std::dynamic_pointer_cast<OlderScreen>(start->viewControllers().front());
    ASSERT_TRUE(hub);

    // A chat room above the hub: no menu anywhere.
    app->harness.push(*start, std::make_shared<ui::ViewController>());
    start->openTopMenu();
    EXPECT_TRUE(hub->menuListLayout->isHidden());

    // The storage box on top opens its own menu at once.
    app->harness.pop(*start);
    // An OlderScreen built with true plays the storage box here.
    auto box = std::make_shared<OlderScreen>(true);
    app->harness.push(*start, box);
    start->openTopMenu();
    EXPECT_FALSE(box->menuListLayout->isHidden());
    // The opened menu sits at the left edge of the box.
    EXPECT_EQ(box->menuListLayout->frame().x(), 0);
    EXPECT_TRUE(hub->menuListLayout->isHidden());

    // The newer main screen on top: nothing, and no failure.
    _Server::shared().isNew = true;
    // With isNew now true, showRoot rebuilds the stack with a MainVC on top, which has no top
    // menu.
    start->showRoot();
    start->openTopMenu();
    EXPECT_TRUE(std::dynamic_pointer_cast<MainVC>(start->topViewController()));
}

TEST_F(StartViewControllerTest, ReplacedMainScreenNoLongerPresentsScreens) {
    // Built without a signed-in user, so the main screen brings up the sign-in screen.
    makeApp(ui::UserInterfaceIdiom::phone, false);
    auto start = showStart();
    auto old = std::dynamic_pointer_cast<MainVC>(start->viewControllers().front());
    ASSERT_TRUE(old);
    ASSERT_EQ(signIns.size(), 1u);  // not signed in: the sign-in screen came up
    // The sign-in screen from the first main screen is dismissed, so any later presentation can
    // only come from a notification.
    old->dismiss(false);
    app->harness.settle();

    start->showRoot();  // a generation switch; `old` is still held here
    app->harness.settle();
    auto fresh = std::dynamic_pointer_cast<MainVC>(start->viewControllers().front());
    const auto before = signIns.size();

    // Both notifications would make a live main screen present something; only the fresh one may
    // react.
    ui::NotificationCenter::defaultCenter().post("AppDidBecomeActive");
    ui::NotificationCenter::defaultCenter().post("TO_OPEN_MENU", nullptr,
                                                 {{"catalogData", ui::Value(ui::Value::List{})}});
    app->harness.settle();
    EXPECT_FALSE(old->presentedViewController());
    EXPECT_TRUE(fresh->presentedViewController());
    // At most one more sign-in screen came up, from the fresh main screen and not also from the
    // old one.
    EXPECT_LE(signIns.size(), before + 1);
    EXPECT_EQ(MainVC::current(), fresh);
}

}  // namespace
}  // namespace mainscreentest
