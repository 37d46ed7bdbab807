/*
 * Checks how Tab and Shift-Tab move keyboard focus: they visit only fields that are visible,
 * enabled, uncovered and able to take keys, in reading order rather than the order they were
 * shown, and they wrap at both ends. Form builds such a screen through one Harness, and
 * PressToTypeField is a field that refuses focus until a press opens it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Control.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "tests/support/Harness.h"

using namespace ui;
using ui::test::Harness;

namespace {

// Takes keys only once pressed, as a field with its own keypad does.
class PressToTypeField : public Control {
  public:
    using Control::Control;
    // Refuses focus until open is set, which happens only through a touchUpInside in sendActions.
    bool canBecomeFirstResponder() const override { return open; }
    bool showsKeyboard() const override { return true; }
    void insertText(const std::string& text) override { typed += text; }
    // After the usual actions run, a touchUpInside opens the field and makes it first responder,
    // so a press is the only way in.
    void sendActions(ControlEvent events, const Event* event = nullptr) override {
        Control::sendActions(events, event);
        if (any(events & ControlEvent::touchUpInside)) {
            open = true;
            becomeFirstResponder();
        }
    }
    bool open = false;
    std::string typed;
};

// A form as a screen lays it out: added out of reading order, with fields nobody can reach.
struct Form {
    // Reading order runs top to bottom, then left to right: topLeft and topRight share y 100, and
    // bottom is at y 300. hidden and disabled are skipped, covered (y 400..430) lies under the
    // cover view spanning y 380..460, and the plain control takes no keys.
    explicit Form(Harness& h) {
        // Third in reading order, though added first.
        h.show(bottom);
        h.show(topLeft);
        h.show(topRight);
        topRight->setEditable(true);
        hidden->setHidden(true);
        h.show(hidden);
        disabled->setEnabled(false);
        h.show(disabled);
        h.show(covered);
        auto cover = std::make_shared<View>(Rect{0, 380, 390, 80});
        h.show(cover);
        h.show(std::make_shared<Control>(Rect{20, 500, 100, 40}));  // a button takes no keys
    }
    std::shared_ptr<TextField> bottom = std::make_shared<TextField>(Rect{20, 300, 200, 30});
    std::shared_ptr<TextField> topLeft = std::make_shared<TextField>(Rect{20, 100, 150, 30});
    std::shared_ptr<TextView> topRight = std::make_shared<TextView>(Rect{200, 100, 150, 60});
    std::shared_ptr<TextField> hidden = std::make_shared<TextField>(Rect{20, 200, 200, 30});
    std::shared_ptr<TextField> disabled = std::make_shared<TextField>(Rect{20, 250, 200, 30});
    std::shared_ptr<TextField> covered = std::make_shared<TextField>(Rect{20, 400, 200, 30});
};

TEST(FocusChain, TabAndShiftTabWalkTheReachableFieldsInReadingOrderAndWrap) {
    Harness h;
    Form form(h);
    ASSERT_TRUE(h.tap(form.topLeft));
    const std::shared_ptr<Responder> first = form.topLeft, second = form.topRight, third = form.bottom;
    struct Step {
        unsigned modifiers;
        std::shared_ptr<Responder> focused;
    };
    // Tab from topLeft goes to topRight, then bottom, then wraps to topLeft; Shift-Tab from there
    // wraps back to bottom, then topRight, then topLeft.
    const std::vector<Step> steps{
        {keyModifierNone, second}, {keyModifierNone, third},   {keyModifierNone, first},
        {keyModifierShift, third}, {keyModifierShift, second}, {keyModifierShift, first},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(h.pressKey(keyInputTab, steps[i].modifiers));
        EXPECT_EQ(h.firstResponder(), steps[i].focused);
    }
}

TEST(FocusChain, TabTypesNothingAndTheNextKeysReachTheNextField) {
    Harness h;
    Form form(h);
    ASSERT_TRUE(h.tap(form.topLeft));
    ASSERT_TRUE(h.type("jiwoo"));
    ASSERT_TRUE(h.pressKey(keyInputTab));
    ASSERT_TRUE(h.type("secret"));
    // The Tab key adds nothing to topLeft's text, and the typing after it reaches topRight.
    EXPECT_EQ(form.topLeft->text(), "jiwoo");
    EXPECT_EQ(form.topRight->text(), "secret");
}

TEST(FocusChain, AFieldThatTakesKeysOnlyOncePressedIsPressed) {
    Harness h;
    auto id = std::make_shared<TextField>(Rect{20, 100, 200, 30});
    auto password = std::make_shared<PressToTypeField>(Rect{20, 150, 200, 30});
    h.show(id);
    h.show(password);
    ASSERT_TRUE(h.tap(id));
    ASSERT_TRUE(h.pressKey(keyInputTab));
    // password refuses focus until pressed, so reaching it by Tab means it was pressed; typed text
    // then goes only to password.
    EXPECT_EQ(h.firstResponder(), password);
    ASSERT_TRUE(h.type("pw"));
    EXPECT_EQ(password->typed, "pw");
    EXPECT_EQ(id->text(), "");
    ASSERT_TRUE(h.pressKey(keyInputTab, keyModifierShift));
    EXPECT_EQ(h.firstResponder(), id);
}

}  // namespace
