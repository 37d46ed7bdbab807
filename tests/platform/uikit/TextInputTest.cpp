/*
 * Checks the order of delegate calls and control events for TextField and TextView by logging each
 * callback as a string and comparing the whole log. FieldDelegate logs begin, change, return,
 * clear and end. It lets editing begin only while allowBegin is set and refuses any change whose
 * new text equals refuse. FieldFixture sends both that delegate and an editingChanged action into
 * one calls list, so their relative order is checked too. Ranges are {location,length} counted in
 * UTF-16 units. ViewDelegate does the same for TextView; ChatInput shows key commands taking
 * Return before plain typing does.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "tests/support/Harness.h"

using namespace ui;
using ui::test::Harness;

namespace {

// Formats a range with no spaces, such as {1,0}, to match the expected log strings.
std::string show(TextRange r) {
    return "{" + std::to_string(r.location) + "," + std::to_string(r.length) + "}";
}

class FieldDelegate : public TextFieldDelegate {
  public:
    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    // The range and text are logged before the decision, so a refused change still shows up in the
    // log.
    bool shouldChangeCharactersInRange(TextField& f, TextRange range, const std::string& s) override {
        calls.push_back("change " + show(range) + " '" + s + "'");
        return s != refuse;
    }
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("shouldReturn");
        return true;
    }
    bool textFieldShouldClear(TextField&) override {
        calls.push_back("shouldClear");
        return true;
    }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }

    std::vector<std::string> calls;
    bool allowBegin = true;
    // With "x" refused, typing "axb" yields "ab".
    std::string refuse = "x";
};

struct FieldFixture {
    Harness h;
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{20, 100, 200, 40});
    std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();

    FieldFixture() {
        field->setDelegate(delegate);
        // The action appends to the delegate's list, so editingChanged entries fall between the
        // change calls in the exact order they happen.
        field->addAction([this](Control&, const Event*) { delegate->calls.push_back("editingChanged"); },
                         ControlEvent::editingChanged);
        h.show(field);
    }
};

}  // namespace

// Trace: "a" is asked at {0,0} and applied. "x" is asked at {1,0}, refused, and no editingChanged
// follows. "b" is asked at {1,0} and applied. Backspace asks {1,1} with empty text. Return asks
// shouldReturn, and resigning reports didEnd, leaving "a".
TEST(TextField, DelegateIsAskedInOrderWhileTyping) {
    FieldFixture f;
    ASSERT_TRUE(f.h.tap(f.field));
    EXPECT_TRUE(f.field->isFirstResponder());
    EXPECT_TRUE(f.h.type("axb"));  // "x" is refused
    EXPECT_EQ(f.field->text(), "ab");
    EXPECT_TRUE(f.h.backspace());
    EXPECT_TRUE(f.h.pressReturn());
    f.field->resignFirstResponder();

    EXPECT_EQ(f.delegate->calls, (std::vector<std::string>{
                                     "shouldBegin",
                                     "didBegin",
                                     "change {0,0} 'a'",
                                     "editingChanged",
                                     "change {1,0} 'x'",
                                     "change {1,0} 'b'",
                                     "editingChanged",
                                     "change {1,1} ''",
                                     "editingChanged",
                                     "shouldReturn",
                                     "didEnd",
                                 }));
    EXPECT_EQ(f.field->text(), "a");
}

// When begin is refused, the only call logged is shouldBegin, and typing reports failure.
TEST(TextField, RefusedBeginKeepsTheFieldOutOfEditing) {
    FieldFixture f;
    f.delegate->allowBegin = false;
    f.h.tap(f.field);
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_FALSE(f.h.type("a"));
    EXPECT_EQ(f.delegate->calls, (std::vector<std::string>{"shouldBegin"}));
}

// "한" is 0, "글" is 1, and the emoji takes 2 and 3. The first backspace therefore removes {2,2},
// and the second removes {1,1}.
TEST(TextField, RangesCountUtf16AndBackspaceTakesWholeCharacters) {
    FieldFixture f;
    f.h.tap(f.field);
    f.h.type("한글😀");
    f.delegate->calls.clear();
    f.h.backspace();  // the emoji is two UTF-16 units
    f.h.backspace();
    EXPECT_EQ(f.field->text(), "한");
    EXPECT_EQ(f.delegate->calls, (std::vector<std::string>{"change {2,2} ''", "editingChanged",
                                                           "change {1,1} ''", "editingChanged"}));
    // Selecting {0,1} covers "한", and typing "우" replaces it.
    f.field->setSelectedRange({0, 1});
    f.h.type("우");  // replaces the selection
    EXPECT_EQ(f.field->text(), "우");
}

TEST(TextField, ClearButtonSecureTextAndReturnThatEndsEditing) {
    FieldFixture f;
    f.field->setClearButtonMode(TextFieldViewMode::whileEditing);
    f.field->setText("secret");
    f.field->setSecureTextEntry(true);
    // Secure entry shows one ● for each of the six characters, while text() still returns the real
    // string.
    EXPECT_EQ(f.field->displayedText(), "●●●●●●");
    EXPECT_FALSE(f.field->isClearButtonVisible());
    f.h.tap(f.field);
    ASSERT_TRUE(f.field->isClearButtonVisible());
    // The clear button's rect is converted from the field's bounds to window coordinates (nullptr)
    // so the harness can tap its center.
    Rect clear = f.field->convertRectTo(f.field->clearButtonRectForBounds(f.field->bounds()), nullptr);
    f.h.tap(clear.center());
    EXPECT_EQ(f.field->text(), "");
    // Clearing asks shouldClear and then fires editingChanged, with no shouldChangeCharacters
    // call.
    EXPECT_EQ(f.delegate->calls,
              (std::vector<std::string>{"shouldBegin", "didBegin", "shouldClear", "editingChanged"}));

    // Return ends editing once something listens to editingDidEndOnExit.
    f.field->addAction([](Control&, const Event*) {}, ControlEvent::editingDidEndOnExit);
    f.h.pressReturn();
    EXPECT_FALSE(f.field->isEditing());
}

TEST(TextField, LeftViewAndSubclassedTextRect) {
    class Inset : public TextField {
      public:
        using TextField::TextField;
        // Insetting 10 and 5 turns 200x40 into (10,5,180,30). editingRectForBounds is expected to
        // follow this override.
        Rect textRectForBounds(const Rect& b) const override { return b.inset(10, 5); }
    };
    auto field = std::make_shared<Inset>(Rect{0, 0, 200, 40});
    EXPECT_EQ(field->editingRectForBounds(field->bounds()), Rect(10, 5, 180, 30));
    auto plain = std::make_shared<TextField>(Rect{0, 0, 200, 40});
    plain->setLeftView(std::make_shared<View>(Rect{0, 0, 30, 20}));
    plain->setLeftViewMode(TextFieldViewMode::always);
    plain->layoutIfNeeded();
    // The 30x20 left view is centered vertically in the 40-point field, so y is 10, and the text
    // rect starts after it at x 30.
    EXPECT_EQ(plain->leftView()->frame(), Rect(0, 10, 30, 20));
    EXPECT_EQ(plain->textRectForBounds(plain->bounds()).x(), 30);
}

namespace {

class ViewDelegate : public TextViewDelegate {
  public:
    // Refuses only "!", and logs every change before deciding.
    bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& text) override {
        calls.push_back("change " + show(range) + " '" + text + "'");
        return text != "!";
    }
    void textViewDidChange(TextView& v) override { calls.push_back("didChange " + v.text()); }
    void textViewDidBeginEditing(TextView&) override { calls.push_back("didBegin"); }
    void textViewDidEndEditing(TextView&) override { calls.push_back("didEnd"); }
    // Logs the link and its range, and declines the interaction by returning false.
    bool shouldInteractWithURL(TextView&, const std::string& url, TextRange range) override {
        calls.push_back("url " + url + " " + show(range));
        return false;
    }
    std::vector<std::string> calls;
};

// A chat input: Return sends, Shift+Return breaks the line.
class ChatInput : public TextView {
  public:
    using TextView::TextView;
    // Consulted before typing: a plain "\r" counts a send without inserting anything, while
    // Shift+"\r" inserts a newline through insertText, which the delegate is asked about.
    std::vector<KeyCommand> keyCommands() override {
        return {{"\r", keyModifierNone, [this](Responder&) { ++sends; }},
                {"\r", keyModifierShift, [this](Responder&) { insertText("\n"); }}};
    }
    int sends = 0;
};

}  // namespace

// Trace: "h" and "i" are asked and applied, each followed by didChange. "!" is asked and refused,
// so no didChange follows. Shift+Return asks "\n" at {2,0} and applies it. Plain Return only bumps
// sends. setText and endEditing add nothing but didEnd.
TEST(TextView, TypingAsksTheDelegateAndKeyCommandsComeFirst) {
    Harness h;
    auto input = std::make_shared<ChatInput>(Rect{0, 0, 300, 100});
    auto delegate = std::make_shared<ViewDelegate>();
    input->setDelegate(delegate);
    h.show(input);
    h.tap(input);
    h.type("hi!");
    h.pressKey("\r", keyModifierShift);
    h.pressReturn();
    EXPECT_EQ(input->sends, 1);
    EXPECT_EQ(input->text(), "hi\n");
    input->setText("set");  // not editing: no delegate call
    h.window()->endEditing(true);
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"didBegin", "change {0,0} 'h'", "didChange h", "change {1,0} 'i'",
                                        "didChange hi", "change {2,0} '!'", "change {2,0} '\n'",
                                        "didChange hi\n", "didEnd"}));
}

TEST(TextView, ContentSizeGrowsWithTheTextAndALinkTapAsksTheDelegate) {
    Harness h;
    auto view = std::make_shared<TextView>(Rect{0, 0, 200, 50});
    view->setEditable(false);
    auto delegate = std::make_shared<ViewDelegate>();
    view->setDelegate(delegate);
    view->setFont(Font::named("Helvetica", 14));
    // The height of the empty view is the baseline that the wrapped text must exceed.
    double empty = view->contentSize().height;
    TextAttributes link;
    link.link = "https://example.com";
    // The link attribute covers only the first four characters; the appended words carry none.
    AttributedString text("link", link);
    text.append(" and more words that wrap onto further lines of the view");
    view->setAttributedText(text);
    // The width available to the layout is the frame width minus the line fragment padding on both
    // sides.
    TextLayout laidOut = view->layoutForWidth(200 - 2 * view->lineFragmentPadding());
    EXPECT_GE(laidOut.lineCount(), 2);
    EXPECT_GT(view->contentSize().height, empty);
    // Height is the laid-out height rounded up, plus 16; width stays at the frame's 200.
    EXPECT_EQ(view->contentSize().height, std::ceil(laidOut.size().height) + 16);  // with the 8-point insets
    EXPECT_EQ(view->contentSize().width, 200);
    h.show(view);
    Point origin = view->textOrigin();
    // A point 5 points inside the text origin falls on "link", so the delegate gets the URL with
    // range {0,4}. The tap leaves the view without first-responder status.
    h.tap({origin.x + 5, origin.y + 5});
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"url https://example.com {0,4}"}));
    EXPECT_FALSE(view->isFirstResponder());
}
