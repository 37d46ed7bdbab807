/*
 * Checks that ImotiLabel and ImotiTextView turn text with slash-delimited emoticon names into
 * attributed text with picture attachments, and that the view reads it back unchanged. The pieces
 * helper flattens attributed text into bracketed tokens for attachments and plain strings for
 * other runs. The first test joins neighbouring text pieces and compares them to expected lists
 * covering edge cases: empty names, unknown names, adjacent and spaced tokens, newlines,
 * decomposed Hangul and combining marks. Further tests cover how pictures are sized against the
 * font, insertion at the caret and the view's key commands and touch handling.
 */
#include <gtest/gtest.h>

#include <variant>

#include "chatroom/ImotiLabel.h"
#include "chatroom/ImotiTextView.h"
#include "platform/render/Image.h"
#include "platform/uikit/Responder.h"
#include "tests/app/core/CoreTestSupport.h"

namespace {

// What a view shows: text pieces and tokens of pictures, in order.
template <class Attachment>
std::vector<std::string> pieces(const ui::AttributedString& text) {
    std::vector<std::string> out;
    // Each attribute run becomes either its attachment's token, or "?" when it has none, in
    // brackets, or the run's own substring.
    text.enumerateAttributes({0, text.length()}, [&](const ui::TextAttributes& a, ui::TextRange r, bool&) {
        if (auto at = std::dynamic_pointer_cast<Attachment>(a.attachment))
            out.push_back("[" + at->token.value_or("?") + "]");
        else
            out.push_back(text.substring(r).text());
    });
    return out;
}

class ImotiTextTest : public coretest::CoreTest {};

TEST_F(ImotiTextTest, TokenCasesInBothViews) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V shown;
    };
    // Unknown names such as "ㅋ", "WB1" and "tv" stay as text. In "/ㅋ/ㅋㅋ/" the failed first pair
    // lets the scan restart at its closing slash, so the known token is still found.
    const Case cases[] = {
        {"", {}},
        {"plain text", {"plain text"}},
        {"/ㅋㅋ/", {"[ㅋㅋ]"}},
        {"a/ㅋㅋ/b", {"a", "[ㅋㅋ]", "b"}},
        {"a/b", {"a/b"}},
        {"//", {"//"}},
        {"/ㅋ/ㅋㅋ/", {"/ㅋ", "[ㅋㅋ]"}},
        {"/ㅋㅋ//헐/", {"[ㅋㅋ]", "[헐]"}},
        {"/ㅋㅋ/ /헐/", {"[ㅋㅋ]", " ", "[헐]"}},
        {"/WB01/", {"[WB01]"}},
        {"/WB1/ /tv/", {"/WB1/ /tv/"}},
        {"line\n/윈숭/", {"line\n", "[윈숭]"}},
        // A name in decomposed Hangul is the same name; it is kept as written.
        {"a/\u1112\u1165\u11AF/", {"a", "[\u1112\u1165\u11AF]"}},
        // A slash under a combining mark is another character: no token, and nothing is lost.
        {"/\u0301ㅋㅋ/", {"/\u0301ㅋㅋ/"}},
        {"/ㅋㅋ\u0301/ /ㅋㅋ/", {"/ㅋㅋ\u0301/ ", "[ㅋㅋ]"}},
    };
    for (const auto& c : cases) {
        ImotiLabel label;
        label.setImotiText(std::string(c.text));
        ASSERT_TRUE(label.attributedText());
        // Plain pieces may be split across runs; join neighbouring text for the comparison.
        auto join = [](V in) {
            V out;
            for (auto& p : in)
                if (!out.empty() && p.front() != '[' && out.back().front() != '[')
                    out.back() += p;
                else
                    out.push_back(p);
            return out;
        };
        EXPECT_EQ(join(pieces<ImotiLabel::ImotiAttachment>(*label.attributedText())), c.shown) << c.text;

        ImotiTextView view;
        view.imotiFont = ui::Font::named("Helvetica", 16);
        view.setImotiText(c.text);
        EXPECT_EQ(join(pieces<ImotiTextView::ImotiAttachment>(view.attributedText())), c.shown) << c.text;
        // The view returns exactly the string it was given.
        EXPECT_EQ(view.imotiText(), c.text);
    }
    // None leaves a label as it was.
    ImotiLabel label;
    label.setImotiText(std::string("/헐/"));
    label.setImotiText(std::nullopt);
    // The single attachment from "/헐/" is still there.
    EXPECT_EQ(label.attributedText()->length(), 1u);
}

TEST_F(ImotiTextTest, PicturesComeFromTwoStoresScaledToTheFont) {
    ImotiLabel label;
    label.setFont(ui::Font::named("Helvetica", 20));
    label.setImotiText(std::string("/ani_ㅋㅋ/"));
    auto still = std::dynamic_pointer_cast<ImotiLabel::ImotiAttachment>(
        label.attributedText()->attributesAt(0).attachment);
    ASSERT_TRUE(still && still->image);
    auto catalogue = ui::Image::named("Ani_01_img");
    ASSERT_TRUE(catalogue);
    // The catalogue holds double-resolution pictures: in a bubble an emoticon is twice the text.
    EXPECT_EQ(catalogue->scale(), 2);
    // The label sizes the picture at font size times the catalogue scale: 20 × 2 = 40 points tall,
    // at the catalogue's pixel width.
    EXPECT_NEAR(still->image->size().height, 20.0 * catalogue->scale(), 1e-9);
    EXPECT_EQ(still->image->pixelWidth(), catalogue->pixelWidth());

    ImotiTextView view;
    view.imotiFont = ui::Font::named("Helvetica", 16);
    view.setImotiText("/ani_ㅋㅋ/x");
    auto file = std::dynamic_pointer_cast<ImotiTextView::ImotiAttachment>(
        view.attributedText().attributesAt(0).attachment);
    ASSERT_TRUE(file && file->image);
    // The text view sizes its picture to the font, 16 points, and the text after it takes
    // imotiFont.
    EXPECT_NEAR(file->image->size().height, 16.0, 1e-9);
    EXPECT_EQ(view.attributedText().attributesAt(1).font, view.imotiFont);
    EXPECT_EQ(view.font(), *view.imotiFont);
}

TEST_F(ImotiTextTest, CaretInsertionAndReadBack) {
    ImotiTextView view;
    view.imotiFont = ui::Font::named("Helvetica", 16);
    view.setImotiText("ab");
    view.setSelectedRange({1, 0});
    // Inserted at the caret between "a" and "b", the token is one attachment character, so the
    // caret moves from 1 to 2.
    view.insertImoticon("ㅋㅋ");
    EXPECT_EQ(view.imotiText(), "a/ㅋㅋ/b");
    EXPECT_EQ(view.selectedRange(), (ui::TextRange{2, 0}));
    // A token typed by hand turns into a picture with the next insertion.
    view.setImotiText("a/ㅋㅋ/b/헐");
    EXPECT_EQ(view.imotiText(), "a/ㅋㅋ/b/헐");
    view.setSelectedRange({view.attributedText().length(), 0});
    view.insertText("/");
    view.insertImoticon("헐");
    // Inserting converts the whole text again, so the hand-typed "/헐/" becomes a picture too; the
    // final piece is a picture.
    EXPECT_EQ(view.imotiText(), "a/ㅋㅋ/b/헐//헐/");
    EXPECT_EQ(pieces<ImotiTextView::ImotiAttachment>(view.attributedText()).back(), "[헐]");
    ImotiTextView empty;
    // A view never given text reads back as empty.
    EXPECT_EQ(empty.imotiText(), "");
}

TEST_F(ImotiTextTest, ReturnKeysAndATouchBringTheKeyboardBack) {
    auto view = std::make_shared<ImotiTextView>();
    auto commands = view->keyCommands();
    // Exactly two commands exist: plain Return first and Shift-Return second, each calling its own
    // callback.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].input, "\r");
    EXPECT_EQ(commands[0].modifiers, ui::keyModifierNone);
    EXPECT_EQ(commands[1].modifiers, ui::keyModifierShift);
    commands[0].action(*view);  // no callbacks: nothing happens
    commands[1].action(*view);
    int returns = 0, shiftReturns = 0;
    view->onKeyReturn = [&] { ++returns; };
    view->onKeyShiftReturn = [&] { ++shiftReturns; };
    view->keyCommands()[0].action(*view);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(shiftReturns, 0);
    view->keyCommands()[1].action(*view);
    EXPECT_EQ(shiftReturns, 1);

    view->setInputView(std::make_shared<ui::View>());
    // A touch removes the custom input view, so the standard keyboard is used again.
    view->touchesBegan({}, nullptr);
    EXPECT_FALSE(view->inputView());
}

}  // namespace
