/*
 * Tests that the shared Keyboard posts will/did show and hide notifications, each carrying an end
 * frame, duration and curve, as inputs gain and lose first responder status, and how the
 * keyboard's height depends on the idiom, the input view and the accessory view. A
 * KeyboardListener registers on the default NotificationCenter when built and unregisters when
 * destroyed, recording each post through Keyboard's static readers. Each test builds it only after
 * the harness has shown its views, so it captures only what later steps post. ControllerHarness
 * taps, moves focus and advances time; the did-notifications show up only once time has advanced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;

namespace {

// One recorded post; an optional stays empty when the notification lacks that value or holds the
// wrong kind, as the frame and duration checks below show.
struct Posted {
    std::string name;
    std::optional<Rect> endFrame;
    std::optional<double> duration;
    std::optional<int> curve;
};

// Listens to the four keyboard notifications for the life of a test.
class KeyboardListener {
  public:
    // Every closure is registered under the same observer pointer, so the single
    // removeObserver(this) in the destructor drops all four; the closures capture this, so the
    // listener has to stay where it was built.
    KeyboardListener() {
        for (const char* name : {Keyboard::willShowNotification, Keyboard::didShowNotification,
                                 Keyboard::willHideNotification, Keyboard::didHideNotification}) {
            NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification& n) {
                posted.push_back({n.name, Keyboard::endFrame(n), Keyboard::duration(n), Keyboard::curve(n)});
            });
        }
    }
    // Unregistering here stops the center from calling a closure into a destroyed listener, which
    // matters because Keyboard and the center outlive each test.
    ~KeyboardListener() { NotificationCenter::defaultCenter().removeObserver(this); }
    // Names in posting order, so whole sequences can be compared with EXPECT_EQ.
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (auto& p : posted) {
            list.push_back(p.name);
        }
        return list;
    }
    std::vector<Posted> posted;
};

}  // namespace

TEST(Keyboard, ShowingAndHidingPostFramesDurationAndCurve) {
    ControllerHarness h;
    auto field = std::make_shared<TextField>(Rect{20, 100, 200, 30});
    h.show(field);
    KeyboardListener listener;

    // Straight after the tap only willShow has been posted; didShow waits for the animation time
    // to pass.
    ASSERT_TRUE(h.tap(field));
    EXPECT_EQ(listener.names(), (std::vector<std::string>{Keyboard::willShowNotification}));
    // This is a reference into posted, and it is last used before posted is cleared.
    const auto& show = listener.posted[0];
    // The phone window is 390 by 844, so a keyboard pinned to the bottom starts at y = 844 -
    // phoneHeight.
    EXPECT_EQ(show.endFrame, (Rect{0, 844 - Keyboard::phoneHeight, 390, Keyboard::phoneHeight}));
    EXPECT_EQ(show.duration, Keyboard::animationDuration);
    EXPECT_EQ(show.curve, Keyboard::animationCurve);
    h.advance(Keyboard::animationDuration);
    EXPECT_EQ(listener.names().back(), Keyboard::didShowNotification);
    EXPECT_TRUE(Keyboard::shared().isVisible());

    // Cleared so the hide sequence is compared from index 0.
    listener.posted.clear();
    field->resignFirstResponder();
    h.advance(Keyboard::animationDuration);
    EXPECT_EQ(listener.names(),
              (std::vector<std::string>{Keyboard::willHideNotification, Keyboard::didHideNotification}));
    // Hiding keeps the keyboard's height and slides it below the window.
    EXPECT_EQ(listener.posted[0].endFrame, (Rect{0, 844, 390, Keyboard::phoneHeight}));
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

// The keyboard comes up for the first input and settles before the listener exists, so the
// listener sees only what the switch to the TextView posts: another will/did show pair, with no
// hide between them.
TEST(Keyboard, MovingBetweenInputsKeepsItUp) {
    ControllerHarness h;
    auto first = std::make_shared<TextField>(Rect{20, 100, 200, 30});
    auto second = std::make_shared<TextView>(Rect{20, 200, 200, 100});
    auto box = std::make_shared<View>(Rect{0, 0, 390, 844});
    box->addSubview(first);
    box->addSubview(second);
    h.show(box);
    first->becomeFirstResponder();
    h.advance(1);
    KeyboardListener listener;

    second->becomeFirstResponder();
    h.advance(1);
    EXPECT_EQ(listener.names(),
              (std::vector<std::string>{Keyboard::willShowNotification, Keyboard::didShowNotification}));
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

TEST(Keyboard, HeightFollowsTheDeviceAndTheInputView) {
    struct Case {
        UserInterfaceIdiom idiom;
        std::optional<double> inputViewHeight;
        double accessoryHeight;
        double expected;
    };
    const Case cases[] = {
        {UserInterfaceIdiom::phone, std::nullopt, 0, Keyboard::phoneHeight},
        {UserInterfaceIdiom::pad, std::nullopt, 0, Keyboard::tabletHeight},
        {UserInterfaceIdiom::phone, 0, 0, 0},  // an empty input view: a caret without a keyboard
        {UserInterfaceIdiom::phone, 230, 44, 274},
        {UserInterfaceIdiom::phone, std::nullopt, 44, Keyboard::phoneHeight + 44},
    };
    for (const auto& c : cases) {
        ControllerHarness h(c.idiom);
        auto field = std::make_shared<TextField>(Rect{20, 100, 200, 30});
        // A set optional, even 0, installs an input view in place of the system keyboard; nullopt
        // keeps the system keyboard.
        if (c.inputViewHeight) {
            field->setInputView(std::make_shared<View>(Rect{0, 0, 390, *c.inputViewHeight}));
        }
        // A zero accessory height means no accessory view is installed.
        if (c.accessoryHeight > 0) {
            field->setInputAccessoryView(std::make_shared<View>(Rect{0, 0, 390, c.accessoryHeight}));
        }
        h.show(field);
        KeyboardListener listener;
        field->becomeFirstResponder();
        // Only the first post, made on becoming first responder, is read; the ASSERT guards the
        // index.
        ASSERT_FALSE(listener.posted.empty());
        auto end = listener.posted[0].endFrame;
        ASSERT_TRUE(end);
        // Worked case: an input view of 230 plus an accessory of 44 gives 274; an accessory alone
        // adds 44 to phoneHeight.
        EXPECT_EQ(end->height(), c.expected);
        // Whatever the idiom, the frame's bottom edge meets the window's bottom edge.
        EXPECT_EQ(end->maxY(), h.window()->bounds().height());
    }
}

// A frameEndKey holding a string rather than a rect reads as nullopt, and the missing duration key
// does too.
TEST(Keyboard, ANotificationWithoutAFrameReadsAsNone) {
    Notification plain{
        Keyboard::willShowNotification, nullptr, {{Keyboard::frameEndKey, Value("not a rect")}}};
    EXPECT_EQ(Keyboard::endFrame(plain), std::nullopt);
    EXPECT_EQ(Keyboard::duration(plain), std::nullopt);
}

TEST(Keyboard, AHardwareKeyboardTakesNoRoomAndOwnKeypadsPostNothing) {
    // Takes typed text but shows a keypad of its own.
    class PinPad : public View {
      public:
        using View::View;
        // Takes first responder and asks for a keyboard, but hasOwnKeypad makes the keyboard stay
        // away and post nothing.
        bool canBecomeFirstResponder() const override { return true; }
        bool showsKeyboard() const override { return true; }
        bool hasOwnKeypad() const override { return true; }
    };
    ControllerHarness h;
    auto field = std::make_shared<TextField>(Rect{20, 100, 200, 30});
    auto withPad = std::make_shared<TextField>(Rect{20, 200, 200, 30});
    withPad->setInputView(std::make_shared<View>(Rect{0, 0, 390, 230}));
    auto pad = std::make_shared<PinPad>(Rect{20, 300, 200, 200});
    auto box = std::make_shared<View>(Rect{0, 0, 390, 844});
    for (const auto& v : {std::static_pointer_cast<View>(field), std::static_pointer_cast<View>(withPad),
                          std::static_pointer_cast<View>(pad)}) {
        box->addSubview(v);
    }
    h.show(box);
    KeyboardListener listener;

    // A secure keypad or a PIN pad brings no on-screen keyboard, even on a phone.
    ASSERT_TRUE(pad->becomeFirstResponder());
    h.advance(1);
    EXPECT_TRUE(listener.posted.empty());

    // Attaches for the rest of the test and detaches on scope exit, even if an ASSERT returns
    // early, so the shared Keyboard starts the next test without a hardware keyboard.
    struct Attached {
        Attached() { Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Attached() { Keyboard::shared().setHardwareKeyboardAttached(false); }
    } attached;
    ASSERT_TRUE(field->becomeFirstResponder());
    h.advance(1);
    EXPECT_TRUE(listener.posted.empty());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // An input view still comes up, and goes when the next input has none.
    ASSERT_TRUE(withPad->becomeFirstResponder());
    h.advance(1);
    ASSERT_EQ(listener.names(),
              (std::vector<std::string>{Keyboard::willShowNotification, Keyboard::didShowNotification}));
    // With a hardware keyboard only the 230-high input view takes room, so its top is at 844 - 230
    // = 614.
    EXPECT_EQ(listener.posted[0].endFrame, (Rect{0, 844 - 230, 390, 230}));
    listener.posted.clear();
    ASSERT_TRUE(field->becomeFirstResponder());
    h.advance(1);
    EXPECT_EQ(listener.names(),
              (std::vector<std::string>{Keyboard::willHideNotification, Keyboard::didHideNotification}));
}
