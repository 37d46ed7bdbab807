/*
 * Checks the pill a ReconnectingIndicator lays on the app window. The indicator asks a closure
 * whether reconnecting is under way and re-reads it when CommHandler::reconnectingNotification is
 * posted; the fixture's setReconnecting posts that notification as the framework would. The screen
 * beneath shows a titled navigation root and a full-width button in the bottom 200 points, so a
 * test can see whether touches on the pill reach it.
 */
#include "ui/popup/ReconnectingIndicator.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/LocalizedMessage.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "tests/app/ui/support/AppFixture.h"
#include "tests/support/DevServerProcess.h"
#include "ui/popup/ReconnectingView.h"

namespace {

class ReconnectingIndicatorTest : public testing::Test {
  protected:
    void SetUp() override {
        // Points the main bundle at the resources folder so localized strings resolve; TearDown
        // resets it so later tests do not inherit the path.
        ui::Bundle::main().setBundlePath(testsupport::DevServerProcess::sourceFolder() / "resources");
        auto screen = std::make_shared<ui::ViewController>();
        screen->setTitle("즐겨찾기");
        app.harness.show(std::make_shared<ui::NavigationController>(screen));
        // A control right where the pill appears.
        const ui::Rect window = app.harness.appWindow()->bounds();
        // Spans the bottom 200 points of the window at full width, the band where the pill
        // appears.
        button = std::make_shared<ui::Button>(ui::Rect{0, window.maxY() - 200, window.width(), 200});
        button->addAction([this](ui::Control&, const ui::Event*) { ++taps; },
                          ui::ControlEvent::touchUpInside);
        screen->view()->addSubview(button);
        indicator =
            std::make_unique<ReconnectingIndicator>(app.harness.appWindow(), [this] { return reconnecting; });
    }

    void TearDown() override { ui::Bundle::main().setBundlePath(std::nullopt); }

    // As the framework tells a change.
    void setReconnecting(bool value) {
        reconnecting = value;
        ui::NotificationCenter::defaultCenter().post(CommHandler::reconnectingNotification);
        // Layout runs so the pill's frame is final before tests measure it.
        app.harness.layout();
    }

    uitest::AppFixture app;
    std::shared_ptr<ui::Button> button;
    int taps = 0;
    bool reconnecting = false;
    std::unique_ptr<ReconnectingIndicator> indicator;
};

TEST_F(ReconnectingIndicatorTest, APillWhereToastsFloatWhileReconnectingThatLeavesTheScreenUsable) {
    EXPECT_FALSE(indicator->shownView());
    setReconnecting(true);
    auto pill = indicator->shownView();
    ASSERT_TRUE(pill);
    // The pill is attached to the window itself, not to the screen's view, so it floats above the
    // navigation stack.
    EXPECT_EQ(pill->superviewPointer(), app.harness.window().get());
    EXPECT_EQ(pill->label->text(), localizedMessage("TOASTRECONNECTING"));
    EXPECT_TRUE(pill->spinner->isAnimating());
    const auto window = app.harness.appWindow();
    // No main screen has loaded: 50 points above the home-indicator area.
    EXPECT_EQ(pill->frame().maxY(),
              window->bounds().maxY() - ReconnectingIndicator::aboveBottom - window->safeAreaInsets().bottom);
    EXPECT_NEAR(pill->frame().midX(), window->bounds().midX(), 0.5);
    EXPECT_LT(pill->frame().size.width, window->bounds().size.width);
    EXPECT_TRUE(app.harness.findByText("즐겨찾기")) << "the screen stays";
    // Writes the screen with the pill to a PNG in the screens folder.
    ASSERT_TRUE(app.harness.snapshot()->writePng(uitest::screensFolder() / "ui_reconnecting.png"));

    // A touch on the pill reaches the screen below it.
    app.harness.tap(ui::Point{pill->frame().midX(), pill->frame().midY()});
    // The tap at the pill's centre still counts on the button below, so the pill lets touches
    // through.
    EXPECT_EQ(taps, 1);

    // With the predicate false, the notification removes the pill from the window and the
    // indicator reports none.
    setReconnecting(false);
    EXPECT_FALSE(indicator->shownView());
    EXPECT_EQ(pill->superviewPointer(), nullptr);
}

}  // namespace
