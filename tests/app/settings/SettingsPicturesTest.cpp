/*
 * Signs in once per device idiom, then shows the settings tab, the older setup screen and the
 * notifications screen in turn. Each screen gets one check after its requests settle, and a PNG
 * snapshot goes into the screens folder under a name ending in "phone" or "tablet".
 */
#include "core/AppFunc.h"
#include "profile/SettingVC.h"
#include "profile/SetupViewController.h"
#include "profile/settings/NotiSetupViewController.h"
#include "tests/app/settings/SettingsTestSupport.h"

namespace {

using settingstest::SettingsTest;

class SettingsPicturesTest : public SettingsTest,
                             public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {};

// The three settings screens signed in, for a look at build/<preset>/screens.
TEST_P(SettingsPicturesTest, SettingsScreens) {
    // In the pad case the running app is torn down through LockTest::TearDown and started again
    // with the pad idiom before signing in.
    const bool tablet = GetParam() == ui::UserInterfaceIdiom::pad;
    if (tablet) {
        LockTest::TearDown();
        start(GetParam());
    }
    signIn();
    // Notification messages are switched off first, so the notifications screen's message switch
    // should show unselected, as the last assertion checks.
    AppFunc::setNotiMessage(false);
    const auto folder = uitest::screensFolder();
    const std::string size = tablet ? "tablet" : "phone";

    auto tab = std::make_shared<SettingVC>();
    // As the main screen's tab holds it: in a navigation controller without a bar.
    auto navigation = std::make_shared<ui::NavigationController>(tab);
    navigation->setNavigationBarHidden(true);
    app->harness.show(navigation);
    settleRequests();
    // Nine rows in section 0 show the table has loaded before the picture is taken.
    ASSERT_EQ(tab->settingTableView->numberOfRowsInSection(0), 9);
    ASSERT_TRUE(app->harness.snapshot()->writePng(folder / ("settings_tab_" + size + ".png")));

    auto older = std::make_shared<SetupViewController>();
    app->harness.show(older);
    settleRequests();
    // The logout row having a superview shows the screen laid out its rows before the snapshot.
    ASSERT_TRUE(older->logoutLayout->superview());
    ASSERT_TRUE(app->harness.snapshot()->writePng(folder / ("settings_older_" + size + ".png")));

    auto noti = std::make_shared<NotiSetupViewController>();
    app->harness.show(noti);
    settleRequests();
    ASSERT_FALSE(noti->messageLayout->onoffButton->isSelected());
    ASSERT_TRUE(app->harness.snapshot()->writePng(folder / ("settings_notifications_" + size + ".png")));
}

// Runs the test twice, once per idiom; the size string keeps the two sets of files apart.
INSTANTIATE_TEST_SUITE_P(Sizes, SettingsPicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
