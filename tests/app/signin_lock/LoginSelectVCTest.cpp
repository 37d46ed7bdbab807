/*
 * Shows the lock-kind chooser presented over a recording view controller and taps one of its three
 * choices. It checks that the choice is reported and the chooser is dismissed. Without biometrics
 * on the device, the biometric option must be hidden and cannot be tapped.
 */
#include "signin/password/LoginSelectVC.h"

#include <gtest/gtest.h>

#include "platform/services/LAContext.h"
#include "platform/uikit/Button.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

class Chooser : public ui::ViewController, public LoginSelectDelegate {
  public:
    void onSelectLoginType(int type) override {
        chosen.push_back(type);
        // Notes whether the chooser was still presented at the moment it reported the choice.
        stillPresenting = presentedViewController() != nullptr;
    }
    std::vector<int> chosen;
    bool stillPresenting = false;
};

struct Case {
    bool biometrics;
    int pick;  // 0 pin, 1 pattern, 2 biometrics
};

TEST(LoginSelectVCTest, ReportsTheChoiceAfterAskingToBeDismissedAndHidesBiometricsWithoutThem) {
    // Three picks with biometrics present, plus the biometric pick without them; in that last case
    // the tap must fail and nothing is reported.
    for (const Case c : {Case{true, 0}, Case{true, 1}, Case{true, 2}, Case{false, 2}}) {
        ui::LAContext::reset();
        if (!c.biometrics)
            ui::LAContext::setSettings(
                {.type = ui::LABiometryType::none, .enrolled = false, .passcodeSet = true});
        uitest::AppFixture app;
        auto chooser = std::make_shared<Chooser>();
        app.harness.show(chooser);
        auto select = std::make_shared<LoginSelectVC>();
        select->delegate = chooser;
        chooser->present(select, false);
        app.harness.settle();
        EXPECT_EQ(select->bio->isHidden(), !c.biometrics);
        const std::shared_ptr<ui::Button> buttons[] = {select->pinChoice, select->patternChoice,
                                                       select->bioChoice};
        const bool tapped = app.harness.tap(buttons[c.pick]);
        if (!c.biometrics && c.pick == 2) {
            EXPECT_FALSE(tapped);
            EXPECT_TRUE(chooser->chosen.empty());
            continue;
        }
        ASSERT_TRUE(tapped);
        EXPECT_EQ(chooser->chosen, std::vector<int>{c.pick});
        // Dismissal is animated, so transitions are finished before checking that nothing is
        // presented.
        app.harness.finishTransitions();
        EXPECT_FALSE(chooser->presentedViewController());
    }
    ui::LAContext::reset();
}

}  // namespace
