/*
 * Installs in ScreenFactory the builder for the unlock screen of a lock kind. It picks the newer
 * screen class when isNew is true and the older one otherwise. unlockScreen wires every screen to
 * the application's delegate, with the back control off and the flow at step 0.
 */
#include "signin/lock/LockScreens.h"

#include "core/AppDelegate.h"
#include "signin/lock/BioVC.h"
#include "signin/lock/FingerPrintViewController.h"
#include "signin/lock/PatternVC.h"
#include "signin/lock/PatternViewController.h"
#include "signin/lock/PinVC.h"
#include "signin/lock/PinViewController.h"

namespace {

// Unlock use: the application's delegate hears, no back control, the first step.
template <class Screen, class Delegate>
std::shared_ptr<ui::ViewController> unlockScreen(const std::shared_ptr<AppDelegate>& delegate) {
    auto screen = std::make_shared<Screen>();
    // The static cast needs AppDelegate to derive from the screen's delegate interface. The screen
    // keeps the result as a weak pointer.
    screen->delegate = std::static_pointer_cast<Delegate>(delegate);
    screen->isBackButton = false;
    screen->step = 0;
    return screen;
}

}  // namespace

void registerLockScreens() {
    ScreenFactory::shared().lockScreen =
        [](LockKind kind, bool isNew,
           const std::shared_ptr<AppDelegate>& delegate) -> std::shared_ptr<ui::ViewController> {
        switch (kind) {
            case LockKind::pin:
                return isNew ? unlockScreen<PinVC, PinViewControllerDelegate>(delegate)
                             : unlockScreen<PinViewController, PinViewControllerDelegate>(delegate);
            case LockKind::pattern:
                return isNew ? unlockScreen<PatternVC, PatternViewControllerDelegate>(delegate)
                             : unlockScreen<PatternViewController, PatternViewControllerDelegate>(delegate);
            case LockKind::biometrics:
                return isNew ? unlockScreen<BioVC, FingerPrintViewControllerDelegate>(delegate)
                             : unlockScreen<FingerPrintViewController, FingerPrintViewControllerDelegate>(
                                   delegate);
        }
        // Reached only for a kind value outside the three cases; the caller then gets null.
        return nullptr;
    };
}
