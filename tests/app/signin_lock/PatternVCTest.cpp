/*
 * Drives the newer pattern screen with touches while a development-server session runs. It checks
 * how strokes turn into the pattern text, and that a one-dot stroke is ignored while two matching
 * strokes register the pattern. On unlock, it checks that wrong drawings are counted and the right
 * one signs in. Strokes are given in the grid's own coordinates and converted to window points
 * before being touched.
 */
#include "signin/lock/PatternVC.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/uikit/Label.h"
#include "tests/app/signin_lock/LockTestSupport.h"

namespace {

using locktest::LockTest;

class PatternVCTest : public LockTest {
  protected:
    // setup sets isBackButton, which marks registration here. With false, the screen is the unlock
    // screen, whose close control stays hidden.
    std::shared_ptr<PatternVC> show(bool setup) {
        auto screen = std::make_shared<PatternVC>();
        screen->delegate = std::static_pointer_cast<PatternViewControllerDelegate>(delegate);
        screen->isBackButton = setup;
        screen->step = 0;
        app->harness.show(screen);
        app->harness.settle();
        return screen;
    }
    // One stroke through points of the grid (its own coordinates).
    void draw(PatternVC& screen, const std::vector<ui::Point>& points) {
        auto& grid = *screen.drawPatternView;
        auto toWindow = [&](ui::Point p) { return grid.convertPointTo(p, nullptr); };
        auto touch = app->harness.touchDown(toWindow(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i)
            app->harness.touchMove(touch, toWindow(points[i]));
        app->harness.touchUp(touch);
    }
    // The centre of the dot with the tag.
    static ui::Point dot(int tag) { return {(tag % 3) * 95 + 40.0, (tag / 3) * 95 + 40.0}; }
    static std::vector<ui::Point> through(std::initializer_list<int> tags) {
        std::vector<ui::Point> points{dot(*tags.begin())};  // the touch-down chooses nothing
        for (int tag : tags)
            points.push_back(dot(tag));
        return points;
    }
};

TEST_F(PatternVCTest, TheTextFollowsTheDotsUnderTheFingerInOrder) {
    auto screen = show(true);
    screen->step = std::nullopt;  // drawings only, no registration
    const struct {
        const char* name;
        std::vector<ui::Point> points;
        std::string text;
    } cases[] = {
        {"top row", through({0, 1, 2}), "000102"},
        {"order counts", through({2, 1, 0}), "020100"},
        {"a chosen dot again adds nothing", through({0, 4, 0, 8}), "000408"},
        {"a gap adds nothing", {dot(0), dot(0), {87, 40}, dot(2)}, "0002"},
        {"outside the grid adds nothing", {dot(6), dot(6), {135, 320}, dot(7)}, "0607"},
        {"all nine", through({0, 1, 2, 5, 4, 3, 6, 7, 8}), "000102050403060708"},
        {"a tap chooses nothing", {dot(4)}, ""},
    };
    // Each case is a fresh stroke, and the text holds two digits per dot in the order reached. The
    // point (87, 40), between dots 0 and 1, adds nothing, and neither does (135, 320), below the
    // 270-point grid.
    for (const auto& c : cases) {
        draw(*screen, c.points);
        EXPECT_EQ(screen->drawPatternView->getPatternString(), c.text) << c.name;
    }
    // The drawing stays until the next touch, which starts afresh.
    draw(*screen, through({3, 4}));
    // The new stroke replaced the old one: only dots 3 and 4 remain, and they stay lit after the
    // finger lifts.
    EXPECT_EQ(screen->drawPatternView->dotViews.size(), 2u);
    EXPECT_TRUE(screen->drawPatternView->dotViews[0]->bHighlighted);
}

TEST_F(PatternVCTest, OneDotIsNoDrawingTwoDotsAre) {
    auto screen = show(true);
    // One dot is not a drawing, so no first entry is kept.
    draw(*screen, through({4}));
    EXPECT_EQ(screen->step, 0);
    EXPECT_EQ(screen->helpTextView->text(), localizedMessage("TEXTPATTERNLOCKCONTENT"));
    draw(*screen, through({4, 5}));
    EXPECT_EQ(screen->step, 1);
    EXPECT_EQ(screen->inputPasscode, "0405");
    EXPECT_EQ(screen->helpTextView->text(), localizedMessage("TEXTCONFIRMPATTERNLOCKCONTENT"));
    // The grid is cleared for the confirming stroke while inputPasscode keeps the first entry.
    EXPECT_EQ(screen->drawPatternView->getPatternString(), "");
    // A different second drawing starts over.
    draw(*screen, through({4, 5, 8}));
    EXPECT_EQ(screen->step, 0);
    EXPECT_TRUE(toastShown(localizedMessage("TOASTWARNINGINVALIDSIMPLEPASSWORD")));
}

TEST_F(PatternVCTest, RegisteredThenWrongDrawingsCountAndTheRightOneSignsIn) {
    // Signed in first. The two equal strokes then store "00040805" and report success.
    signIn();
    auto screen = show(true);
    draw(*screen, through({0, 4, 8, 5}));
    draw(*screen, through({0, 4, 8, 5}));
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
    EXPECT_EQ(CommonFunc::getPattern(), "00040805");
    EXPECT_EQ(AppFunc::lastPinType(), "1");
    EXPECT_TRUE(AppFunc::isPinActive());

    // After disconnecting, waiting for the overlay to go leaves the unlock screen free to take
    // touches.
    disconnect();
    delegate->events.clear();
    waitForOverlayGone();
    auto lock = show(false);
    EXPECT_TRUE(lock->close->isHidden());
    draw(*lock, through({0, 1}));
    // The toast counts wrong tries so far out of five.
    EXPECT_TRUE(toastShown("Wrong pattern. (1/5)"));
    app->harness.settle();
    EXPECT_EQ(lock->drawPatternView->getPatternString(), "");  // cleared on the main queue
    draw(*lock, through({0, 4, 8, 5}));
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"onAuthSuccess"});
}

}  // namespace
