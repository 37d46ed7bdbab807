/*
 * Checks that, after registerLockScreens, the factory's lockScreen hook builds the older screen
 * class for PIN, pattern and biometrics when isNew is false and the newer class when it is true.
 * Older screens also arrive ready to unlock.
 */
#include "signin/lock/LockScreens.h"

#include <gtest/gtest.h>

#include "core/AppDelegate.h"
#include "core/ScreenFactory.h"
#include "signin/lock/BioVC.h"
#include "signin/lock/FingerPrintViewController.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PatternViewController.h"
#include "signin/lock/PinVC.h"
#include "signin/lock/PinViewController.h"

namespace {

// The unlock screen of each kind in each generation: the application's delegate hears, no back
// control, the first step.
TEST(LockScreensTest, EachKindAndGenerationGetsItsUnlockScreen) {
    registerLockScreens();
    auto delegate = std::make_shared<AppDelegate>();
    auto make = [&](LockKind kind, bool isNew) {
        return ScreenFactory::shared().lockScreen(kind, isNew, delegate);
    };

    // The null pointer carries only the screen type. The cast fails the test if the factory built
    // any other class.
    auto older = [&](auto* type, LockKind kind) {
        using Screen = std::remove_pointer_t<decltype(type)>;
        auto screen = std::dynamic_pointer_cast<Screen>(make(kind, false));
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->isBackButton, false);
        EXPECT_EQ(screen->step, 0);
        EXPECT_TRUE(screen->delegate.lock());
    };
    older(static_cast<PinViewController*>(nullptr), LockKind::pin);
    older(static_cast<PatternViewController*>(nullptr), LockKind::pattern);
    older(static_cast<FingerPrintViewController*>(nullptr), LockKind::biometrics);

    EXPECT_TRUE(std::dynamic_pointer_cast<PinVC>(make(LockKind::pin, true)));
    EXPECT_TRUE(std::dynamic_pointer_cast<PatternVC>(make(LockKind::pattern, true)));
    EXPECT_TRUE(std::dynamic_pointer_cast<BioVC>(make(LockKind::biometrics, true)));
    // Cleared so later tests in the program do not get screens from this registration.
    ScreenFactory::shared().lockScreen = nullptr;
}

}  // namespace
