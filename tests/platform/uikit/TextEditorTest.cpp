/*
 * Drives a TextField and a TextView through the same keyboard scripts and checks the text and
 * selection each ends with, then covers what only one of them does: moving between lines, secure
 * entry, pasting into one line, clicks and composition. Each Case pairs a list of Steps with the
 * expected text and selected range. run feeds those steps to the Harness in order, either typing
 * text or pressing a key. The fixture empties the general pasteboard after every test, so copied
 * text never reaches the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/TextLayout.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "tests/support/Harness.h"

using namespace ui;
using ui::test::Harness;

namespace {

// Short names for the modifier bits so the case table stays readable; they combine with |, as in
// ctrl | shift.
constexpr unsigned shift = keyModifierShift;
constexpr unsigned ctrl = keyModifierControl;

// One step of a person at the keyboard: text typed, or a key with its modifiers.
struct Step {
    std::string text;
    std::string key;
    unsigned modifiers = keyModifierNone;
};
// typed leaves key empty and key leaves text empty; run tells the two kinds of step apart by key
// alone.
Step typed(std::string text) {
    return {std::move(text), {}, keyModifierNone};
}
Step key(std::string input, unsigned modifiers = keyModifierNone) {
    return {{}, std::move(input), modifiers};
}

// name labels failures through SCOPED_TRACE; selection is the expected {location, length} after
// every step has run, with length 0 meaning a bare caret.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string text;
    TextRange selection;
};

// ASSERT_TRUE inside a void helper returns from run only. A step the harness does not handle
// therefore ends the script, but the caller still compares text and selection afterwards.
void run(Harness& h, const std::vector<Step>& steps) {
    for (const auto& step : steps) {
        if (step.key.empty()) {
            ASSERT_TRUE(h.type(step.text));
        } else {
            ASSERT_TRUE(h.pressKey(step.key, step.modifiers));
        }
    }
}

// What editing does in a one-line field and in a text view alike.
const std::vector<Case> editingCases = {
    {"caret keys and Home",
     {typed("abc"), key(keyInputLeftArrow), typed("X"), key(keyInputHome), typed("Y")},
     "YabXc",
     {1, 0}},
    {"End and Right stop at the end",
     {typed("ab"), key(keyInputHome), key(keyInputEnd), key(keyInputRightArrow), typed("!")},
     "ab!",
     {3, 0}},
    {"Shift selects and typing replaces",
     {typed("abc"), key(keyInputLeftArrow, shift), key(keyInputLeftArrow, shift), typed("Z")},
     "aZ",
     {2, 0}},
    {"Shift+Home and Backspace",
     {typed("abc"), key(keyInputHome, shift), key(keyInputBackspace)},
     "",
     {0, 0}},
    {"Left collapses a selection to its start",
     {typed("abcd"), key(keyInputLeftArrow, shift), key(keyInputLeftArrow, shift), key(keyInputLeftArrow)},
     "abcd",
     {2, 0}},
    {"Right collapses a selection to its end",
     {typed("abcd"), key(keyInputHome), key(keyInputRightArrow, shift), key(keyInputRightArrow)},
     "abcd",
     {1, 0}},
    {"whole characters",
     {typed("한😀a"), key(keyInputLeftArrow), key(keyInputLeftArrow, shift)},
     "한😀a",
     {1, 2}},
    {"Control+A selects everything", {typed("hello"), key(keyInputHome), key("a", ctrl)}, "hello", {0, 5}},
    {"Control goes by words",
     {typed("one two, three"), key(keyInputLeftArrow, ctrl), key(keyInputLeftArrow, ctrl)},
     "one two, three",
     {4, 0}},
    {"Control+Shift selects by words",
     {typed("one two"), key(keyInputHome), key(keyInputRightArrow, ctrl | shift)},
     "one two",
     {0, 3}},
    {"Control+Backspace deletes a word", {typed("one two"), key(keyInputBackspace, ctrl)}, "one ", {4, 0}},
    {"Delete takes the character after the caret",
     {typed("abc"), key(keyInputHome), key(keyInputDelete)},
     "bc",
     {0, 0}},
    {"undo takes back the typing run", {typed("abc"), key("z", ctrl)}, "", {0, 0}},
    {"a moved caret starts a new step",
     {typed("abc"), key(keyInputLeftArrow), typed("X"), key("z", ctrl)},
     "abc",
     {2, 0}},
    {"undo and redo",
     {typed("abc"), key(keyInputLeftArrow), typed("X"), key("z", ctrl), key("z", ctrl),
      key("z", ctrl | shift), key("y", ctrl)},
     "abXc",
     {3, 0}},
    {"Backspaces undo as one step",
     {typed("abcd"), key(keyInputBackspace), key(keyInputBackspace), key("z", ctrl)},
     "abcd",
     {4, 0}},
    {"undo after replacing a selection",
     {typed("hello"), key("a", ctrl), typed("bye"), key("z", ctrl)},
     "hello",
     {0, 5}},
    {"copy and paste",
     {typed("hi there"), key("a", ctrl), key("c", ctrl), key(keyInputEnd), key("v", ctrl)},
     "hi therehi there",
     {16, 0}},
    {"cut",
     {typed("hi there"), key(keyInputLeftArrow, ctrl | shift), key("x", ctrl), key(keyInputHome),
      key("v", ctrl)},
     "therehi ",
     {5, 0}},
    {"Alt and unknown keys are not editing",
     {typed("ab"), key(keyInputLeftArrow, keyModifierAlternate), key("q", ctrl), key(keyInputPageUp)},
     "ab",
     {2, 0}},
};

class EditingKeys : public ::testing::Test {
  protected:
    // Copy and cut cases put text on the shared general pasteboard; clearing it here keeps one
    // test's clipboard out of the next.
    void TearDown() override { Pasteboard::general().setString(""); }
    // One harness per test: every case in a loop shows its own view on it and removes that view
    // when done.
    Harness h;
};

}  // namespace

TEST_F(EditingKeys, TextField) {
    for (const Case& c : editingCases) {
        SCOPED_TRACE(c.name);
        // A new field for each case starts with no text, no selection and no undo history. The
        // pasteboard is not reset between cases in the loop, but the cut case sets it again before
        // pasting.
        auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
        h.show(field);
        ASSERT_TRUE(field->becomeFirstResponder());
        run(h, c.steps);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->selectedRange(), c.selection);
        // Removing the field before the next case means each case's view is shown on its own.
        field->removeFromSuperview();
    }
}

TEST_F(EditingKeys, TextView) {
    for (const Case& c : editingCases) {
        SCOPED_TRACE(c.name);
        // The multi-line view must pass the same table, so every behaviour listed there holds for
        // both classes.
        auto view = std::make_shared<TextView>(Rect{20, 100, 300, 120});
        h.show(view);
        ASSERT_TRUE(view->becomeFirstResponder());
        run(h, c.steps);
        EXPECT_EQ(view->text(), c.text);
        EXPECT_EQ(view->selectedRange(), c.selection);
        view->removeFromSuperview();
    }
}

// "ab\ncdef\nxyz" has lines starting at 0, 3 and 8, and a total length of 11. Traced: Home 11→8;
// Up keeps column 0, giving 3; End gives 7, column 4; Up onto "ab" (length 2) clamps to 2; Up on
// the first line goes to 0; Shift+Down selects {0,3}; Control+End gives 11; Down on the last line
// stays at 11.
TEST_F(EditingKeys, LinesOfATextView) {
    auto view = std::make_shared<TextView>(Rect{20, 100, 300, 120});
    h.show(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    h.type("ab\ncdef\nxyz");
    struct Move {
        std::string key;
        unsigned modifiers;
        TextRange selection;
    };
    for (const Move& m : std::vector<Move>{
             {keyInputHome, keyModifierNone, {8, 0}},  // start of the last line
             {keyInputUpArrow, keyModifierNone, {3, 0}},
             {keyInputEnd, keyModifierNone, {7, 0}},
             {keyInputUpArrow, keyModifierNone, {2, 0}},     // the shorter line above: its end
             {keyInputUpArrow, keyModifierNone, {0, 0}},     // above the first line: the start
             {keyInputDownArrow, shift, {0, 3}},             // selects down to the next line
             {keyInputEnd, ctrl, {11, 0}},                   // the end of the text
             {keyInputDownArrow, keyModifierNone, {11, 0}},  // below the last line: the end
         }) {
        // Every move in the list must be reported as handled; the key name is added to the failure
        // message.
        ASSERT_TRUE(h.pressKey(m.key, m.modifiers));
        EXPECT_EQ(view->selectedRange(), m.selection) << m.key;
    }
    // A one-line field leaves Up and Down to others.
    auto field = std::make_shared<TextField>(Rect{20, 300, 300, 40});
    h.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    h.type("abc");
    // handleKeyPress returning false means the field did not consume Up.
    EXPECT_FALSE(field->handleKeyPress(keyInputUpArrow, keyModifierNone));
}

// The pasteboard starts as "outside", so a paste that went through would be visible in the text.
// After select-all, copy and cut must leave both the text and the pasteboard untouched.
TEST_F(EditingKeys, SecureTextIsNeitherCopiedNorPasted) {
    Pasteboard::general().setString("outside");
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    field->setSecureTextEntry(true);
    h.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    run(h,
        {typed("secret"), key("a", ctrl), key("c", ctrl), key("x", ctrl), key(keyInputEnd), key("v", ctrl)});
    EXPECT_EQ(field->text(), "secret");
    EXPECT_EQ(Pasteboard::general().string(), "outside");
    // Words are not told apart in a password: Control+Left goes to its start.
    run(h, {typed(" two"), key(keyInputLeftArrow, ctrl)});
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 0}));
}

TEST_F(EditingKeys, PastingIntoOneLineJoinsTheLinesAndTheDelegateIsAsked) {
    // Refuses only a change whose new text is exactly "no"; every other change goes through.
    struct Refusing : TextFieldDelegate {
        bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& text) override {
            return text != "no";
        }
    };
    auto delegate = std::make_shared<Refusing>();
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    field->setDelegate(delegate);
    h.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    Pasteboard::general().setString("one\ntwo\r\nthree");
    h.pressKey("v", ctrl);
    // Both "\n" and "\r\n" become a single space.
    EXPECT_EQ(field->text(), "one two three");
    Pasteboard::general().setString("no");
    h.pressKey("v", ctrl);
    // The refused paste leaves the text as it was.
    EXPECT_EQ(field->text(), "one two three");
    // Setting the text is not an edit: there is nothing to undo.
    field->setText("set");
    h.pressKey("z", ctrl);
    EXPECT_EQ(field->text(), "set");
}

// y 120 is the vertical middle of the field (100 plus half of 40). Each x is the field's left edge
// plus a measured prefix width.
TEST_F(EditingKeys, ClicksPutTheCaretAndDoubleClicksSelectAWord) {
    auto field = std::make_shared<TextField>(Rect{20, 100, 300, 40});
    field->setFont(Font::named("Helvetica", 17));
    field->setText("hello world");
    h.show(field);
    const double y = 120;
    // Measures the prefix in the field's own font and adds the frame's x of 20. This treats the
    // text as starting at the field's left edge; the +1 and +2 nudges move a tap just past a
    // character boundary.
    auto xAfter = [&](const std::string& prefix) {
        return 20 + TextLayout::measure(prefix, field->font()).width;
    };
    // A click begins editing with the caret where it was.
    h.tap({xAfter("hel") + 1, y});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
    // A double tap inside "world" selects that word: location 6, length 5.
    h.tap({xAfter("hello wo") + 2, y}, 2);
    EXPECT_EQ(field->selectedRange(), (TextRange{6, 5}));
    // A triple tap selects the whole 11-character text.
    h.tap({xAfter("h"), y}, 3);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 11}));
    // A drag selects from where it began.
    auto touch = h.touchDown({xAfter("he") + 1, y});
    h.touchMove(touch, {xAfter("hello") + 1, y});
    h.touchUp(touch);
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 3}));
    // Past the end of the text: the end.
    h.tap({300, y});
    EXPECT_EQ(field->selectedRange(), (TextRange{11, 0}));
}

TEST_F(EditingKeys, CompositionIsShownAtTheCaretAndCommittedOnce) {
    auto view = std::make_shared<TextView>(Rect{20, 100, 300, 120});
    h.show(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    // After "ab" and Left, the caret is at 1, between a and b.
    h.type("ab");
    h.pressKey(keyInputLeftArrow);
    EXPECT_TRUE(view->setMarkedText("ㅎ"));
    EXPECT_TRUE(view->setMarkedText("하"));
    EXPECT_EQ(view->text(), "ab");
    EXPECT_EQ(view->editor().markedText(), "하");
    // The marked text is cleared before the commit, so "한" goes in once at the caret. It is a
    // single UTF-16 unit, so the caret moves from 1 to 2.
    view->setMarkedText("");
    view->insertText("한");
    EXPECT_EQ(view->text(), "a한b");
    EXPECT_EQ(view->editor().markedText(), "");
    EXPECT_EQ(view->selectedRange(), (TextRange{2, 0}));
    // Leaving the input drops what is still being composed.
    view->setMarkedText("ㄱ");
    // Resigning discards the marked "ㄱ" rather than inserting it, leaving the text as it was.
    view->resignFirstResponder();
    EXPECT_EQ(view->editor().markedText(), "");
    EXPECT_EQ(view->text(), "a한b");
}
