#include "platform/render/TextLayout.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"

namespace ui {
namespace {

const Font kHelvetica14 = Font::named("Helvetica", 14);
const char* const kPangram = "The quick brown fox jumps over the lazy dog";
const char* const kKorean =
    "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94 "
    "\xEC\x97\xAC\xEB\x9F\xAC\xEB\xB6\x84";  // "안녕하세요 여러분"

TEST(TextLayoutTest, HelveticaIsMeasuredWithItsMetricTwinUnhinted) {
    // Helvetica's advance widths (per 1000 em) H 722, i 222, l 222, l 222 at 14 pt: 10.108 + 3 x 3.108,
    // each glyph's advance rounded to a whole point: 10 + 3 + 3 + 3.
    Size s = TextLayout::measure("Hill", kHelvetica14);
    EXPECT_NEAR(s.width, 19, 0.005);
    EXPECT_DOUBLE_EQ(s.height, kHelvetica14.lineHeight());
    EXPECT_EQ(TextLayout("Hello", kHelvetica14).fontFamiliesUsed(), std::vector<std::string>{"Nimbus Sans"});
    EXPECT_GT(TextLayout::measure("Hello", Font::named("Helvetica-Bold", 14)).width, s.width);
}

TEST(TextLayoutTest, LabelSizing) {
    const double line = kHelvetica14.lineHeight();
    struct Case {
        const char* name;
        const char* text;
        std::optional<double> width;
        int maxLines;
        LineBreakMode mode;
        int lines;
        bool truncated;
    };
    const Case cases[] = {
        {"one line", "Hello world", std::nullopt, 0, LineBreakMode::wordWrap, 1, false},
        {"line feeds break even unbounded", "one\ntwo\nthree", std::nullopt, 0, LineBreakMode::wordWrap, 3,
         false},
        {"wrapped", kPangram, 100, 0, LineBreakMode::wordWrap, 4, false},
        {"wrapped by characters, fuller lines", kPangram, 100, 0, LineBreakMode::charWrap, 3, false},
        {"truncated at two lines", kPangram, 100, 2, LineBreakMode::truncateTail, 2, true},
        {"head truncation on one line", kPangram, 100, 1, LineBreakMode::truncateHead, 1, true},
        {"middle truncation on one line", kPangram, 100, 1, LineBreakMode::truncateMiddle, 1, true},
        {"clipped on one line", kPangram, 100, 1, LineBreakMode::clip, 1, true},
        {"fits within the lines", "short", 100, 2, LineBreakMode::truncateTail, 1, false},
        {"lines beyond the maximum dropped", kPangram, 100, 3, LineBreakMode::wordWrap, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout(c.text, kHelvetica14);
        layout.setWidth(c.width);
        layout.setMaximumNumberOfLines(c.maxLines);
        layout.setLineBreakMode(c.mode);
        Size s = layout.size();
        EXPECT_EQ(layout.lineCount(), c.lines);
        EXPECT_EQ(layout.isTruncated(), c.truncated);
        EXPECT_NEAR(s.height, c.lines * line, 1e-6);
        EXPECT_GT(s.width, 0);
        if (c.width) {
            EXPECT_LE(s.width, *c.width + 1e-6);
        }
        // Measuring again gives exactly the same size.
        EXPECT_EQ(layout.size(), s);
    }
}

TEST(TextLayoutTest, TheThreeMeasuresOfTheUtilityContract) {
    Size one = TextLayout::measure(kPangram, kHelvetica14);
    Size wrapped = TextLayout::measure(kPangram, kHelvetica14, 100);
    Size boxed = TextLayout::measure(kPangram, kHelvetica14, 100, 2.5 * kHelvetica14.lineHeight());
    EXPECT_GT(one.width, 200);
    EXPECT_DOUBLE_EQ(one.height, kHelvetica14.lineHeight());
    EXPECT_GT(wrapped.height, one.height);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_DOUBLE_EQ(boxed.height, 2 * kHelvetica14.lineHeight());
    // A box lower than one line still keeps the first line.
    EXPECT_DOUBLE_EQ(TextLayout::measure(kPangram, kHelvetica14, 100, 3).height, kHelvetica14.lineHeight());
    EXPECT_EQ(TextLayout::measure("", kHelvetica14), (Size{0, 0}));
}

TEST(TextLayoutTest, KoreanIsDrawnWithNanumGothicNotBoxes) {
    TextLayout layout(kKorean, kHelvetica14);
    EXPECT_GT(layout.size().width, 50);
    EXPECT_EQ(layout.unknownGlyphCount(), 0);
    auto families = layout.fontFamiliesUsed();
    EXPECT_NE(std::find(families.begin(), families.end(), "NanumGothic"), families.end());

    layout.setWidth(40);
    EXPECT_GT(layout.lineCount(), 1);
    EXPECT_LE(layout.size().width, 40);
}

TEST(TextLayoutTest, EmojiAreDrawnInColourBesideKoreanAndLatin) {
    // A thumbs-up between Korean and Latin text, in black.
    TextLayout layout("좋아요 \xF0\x9F\x91\x8D ok", kHelvetica14, Color::blackColor());
    EXPECT_EQ(layout.unknownGlyphCount(), 0);
    auto families = layout.fontFamiliesUsed();
    for (const char* family : {"Noto Color Emoji", "NanumGothic", "Nimbus Sans"})
        EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family;
    auto image = ImageRenderer(layout.size(), 1).render([&](Canvas& canvas) {
        canvas.drawText(layout, {0, 0});
    });
    ASSERT_NE(image, nullptr);
    int coloured = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            Pixel p = image->pixel(x, y);
            coloured += p.a > 200 && (std::abs(p.r - p.b) > 60 || std::abs(p.g - p.b) > 60);
        }
    EXPECT_GT(coloured, 20) << "the emoji's own colours, not a black outline or a box";

    // Digits, which the emoji font also has, stay in the text's own face.
    EXPECT_EQ(TextLayout("2025-03-04 12:30", kHelvetica14).fontFamiliesUsed(),
              std::vector<std::string>{"Nimbus Sans"});
}

TEST(TextLayoutTest, CharacterIndexAtAPointCountsUtf16) {
    // The emoji takes two UTF-16 units, so "a" is at 2.
    TextLayout layout(
        "\xF0\x9F\x98\x80"
        "ab cd",
        kHelvetica14);
    Size s = layout.size();
    double y = s.height / 2;
    EXPECT_EQ(layout.characterIndexAt({0.5, y}), 0u);
    auto atEnd = layout.characterIndexAt({s.width - 0.5, y});
    EXPECT_EQ(atEnd, 6u);  // "d"
    EXPECT_FALSE(layout.characterIndexAt({s.width + 5, y}));
    EXPECT_FALSE(layout.characterIndexAt({1, s.height + 1}));

    // A link found by tapping its characters.
    AttributedString text("Go to ");
    text.append("site", {.link = "https://example.com/"});
    TextLayout linked(text, kHelvetica14);
    double goTo = TextLayout::measure("Go to ", kHelvetica14).width;
    auto index = linked.characterIndexAt({goTo + 3, y});
    ASSERT_TRUE(index);
    EXPECT_EQ(text.attributesAt(*index).link, "https://example.com/");
}

TEST(TextLayoutTest, ACharacterOfThousandsOfMarksIsDrawnWithItsFirstOnes) {
    auto underMarks = [](int count) {
        std::string text = "a";
        for (int i = 0; i < count; ++i)
            text += i % 2 ? "\u0316" : "\u0301";
        return text + " ";
    };
    AttributedString whole(underMarks(2000));
    whole.append("bc", {.link = "https://example.com/"});
    AttributedString drawn(underMarks(31));
    drawn.append("bc", {.link = "https://example.com/"});
    TextLayout layout(whole, kHelvetica14);
    EXPECT_EQ(layout.size(), TextLayout(drawn, kHelvetica14).size());
    // A tap finds the character in the whole text.
    const double x = TextLayout::measure(underMarks(31), kHelvetica14).width + 2;
    const auto index = layout.characterIndexAt({x, layout.size().height / 2});
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, 2002u);
    EXPECT_EQ(whole.attributesAt(*index).link, "https://example.com/");
}

TEST(TextLayoutTest, AWordLongerThanAnyLineMayWrapAnywhere) {
    auto lines = [](const std::string& text, LineBreakMode mode) {
        TextLayout layout(text, kHelvetica14);
        layout.setWidth(180);
        layout.setLineBreakMode(mode);
        return layout.lineCount();
    };
    // Words that fit a line are moved whole to the next; a word of thousands of characters is
    // broken where the line ends, as every other word of its text.
    std::string shortWords;
    for (int i = 0; i < 4; ++i)
        shortWords += "ab " + std::string(21, 'e') + " ";
    EXPECT_LT(lines(shortWords, LineBreakMode::charWrap), lines(shortWords, LineBreakMode::wordWrap));
    const std::string longWord = "ab " + std::string(4000, 'e');
    EXPECT_EQ(lines(longWord, LineBreakMode::wordWrap), lines(longWord, LineBreakMode::charWrap));
}

// The lines of a laid-out text, as its UTF-16 ranges (here: its characters are all in the BMP).
std::vector<std::string> linesOf(const TextLayout& layout, const std::string& text) {
    std::vector<std::string> lines;
    const std::u16string units = [&] {
        std::u16string u;
        for (const char* at = text.c_str(); *at; at = g_utf8_next_char(at))
            u.push_back(static_cast<char16_t>(g_utf8_get_char(at)));
        return u;
    }();
    for (std::size_t at = 0; at < units.size();) {
        const TextRange range = layout.lineRangeAt(at);
        std::string line;
        for (std::size_t i = range.location; i < range.end(); ++i) {
            char bytes[6];
            line.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(units[i], bytes)));
        }
        lines.push_back(line);
        at = std::max(range.end(), at + 1);
    }
    return lines;
}

// Korean wraps between words: at every width its words fit, each line ends at a space; a word
// wider than the line still wraps, and nothing is cut off.
TEST(TextLayoutTest, KoreanBreaksBetweenWords) {
    const Font font = Font::systemFont(13);
    const std::string sentences[] = {
        "이 컴퓨터에는 이 번호로 전화를 걸 수 있는 응용 프로그램이 없습니다.",
        "대화방을 나가면 대화 내용이 모두 삭제됩니다. 나가시겠습니까?",
    };
    for (const auto& text : sentences) {
        for (double width = 100; width <= 270; width += 5) {
            SCOPED_TRACE(text + " at " + std::to_string(width));
            TextLayout layout(text, font);
            layout.setWidth(width);
            const auto lines = linesOf(layout, text);
            ASSERT_FALSE(lines.empty());
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                EXPECT_EQ(lines[i].back(), ' ') << "line " << i << ": " << lines[i];
            EXPECT_LE(layout.size().width, width);
        }
    }
    // One word wider than the line breaks where the line ends, beside words that stay whole.
    const std::string overlong = "안내 삭제됩니다삭제됩니다삭제됩니다삭제됩니다 확인";
    TextLayout layout(overlong, font);
    layout.setWidth(80);
    const auto lines = linesOf(layout, overlong);
    EXPECT_GT(lines.size(), 3u);
    EXPECT_LE(layout.size().width, 80);
    EXPECT_FALSE(layout.isTruncated());
    std::string joined;
    for (const auto& line : lines)
        joined += line;
    EXPECT_EQ(joined, overlong);
    EXPECT_TRUE(lines.front().starts_with("안내 ")) << lines.front();
    EXPECT_TRUE(lines.back().ends_with("확인")) << lines.back();
}

// The marks a Japanese or Chinese line never begins with: small kana, the long vowel mark and
// closing punctuation stay with the character before them.
bool beginsNoLine(const std::string& line) {
    static const std::string kClinging = "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー、。，";
    const char* next = g_utf8_next_char(line.c_str());
    return kClinging.find(line.substr(0, static_cast<std::size_t>(next - line.c_str()))) != std::string::npos;
}

// What a line would have taken next had it room: the next word, or the next character with the
// marks that stay with it.
std::string nextUnit(const std::string& rest, bool words) {
    if (words)
        return rest.substr(0, rest.find(' '));
    const char* at = g_utf8_next_char(rest.c_str());
    while (*at && beginsNoLine(at))
        at = g_utf8_next_char(at);
    return rest.substr(0, static_cast<std::size_t>(at - rest.c_str()));
}

// Latin wraps between words, Japanese and Chinese between characters, Japanese keeping small kana
// and the long vowel mark with the one before; every line is as full as its rule lets it be. The
// rules, not the lines, are pinned: where a break falls depends on the fonts installed.
TEST(TextLayoutTest, OtherScriptsWrapByTheirRules) {
    const Font font = Font::systemFont(13);
    constexpr double kWidth = 130;
    const auto widthOf = [&](const std::string& text) { return TextLayout(text, font).size().width; };
    struct Case {
        const char* text;
        bool words;
    };
    const Case cases[] = {
        {"No application on this computer can open this link.", true},
        {"このコンピューターにはこのリンクを開けるアプリケーションがありません。", false},
        {"此计算机上没有可以打开此链接的应用程序。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout layout(c.text, font);
        layout.setWidth(kWidth);
        const auto lines = linesOf(layout, c.text);
        ASSERT_GE(lines.size(), 2u);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            joined += lines[i];
            std::string drawn = lines[i];
            while (!drawn.empty() && drawn.back() == ' ')
                drawn.pop_back();
            EXPECT_LE(widthOf(drawn), kWidth);
            if (i > 0) {
                EXPECT_FALSE(beginsNoLine(lines[i]));
            }
            if (i + 1 == lines.size())
                continue;
            if (c.words) {
                EXPECT_EQ(lines[i].back(), ' ');
            }
            EXPECT_GT(widthOf(lines[i] + nextUnit(lines[i + 1], c.words)), kWidth);
        }
        EXPECT_EQ(joined, c.text);
    }
}

TEST(TextLayoutTest, ALongTextIsLaidOutInPiecesThatReadAsOne) {
    // Thousands of characters in short lines, a link at the end.
    std::string lines;
    for (int i = 0; i < 600; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    AttributedString text(lines);
    text.append("end", {.link = "https://example.com/"});
    TextLayout layout(text, kHelvetica14);
    layout.setWidth(300);
    const double line = kHelvetica14.lineHeight();
    ASSERT_EQ(layout.lineCount(), 601);
    EXPECT_NEAR(layout.size().height, 601 * line, 0.01);
    // A point finds its character in the whole text (its bytes are its UTF-16 positions).
    EXPECT_EQ(layout.characterIndexAt({1, 599.5 * line}), lines.find("line 599"));
    const auto end = layout.characterIndexAt({5, 600.5 * line});
    ASSERT_TRUE(end);
    EXPECT_EQ(text.attributesAt(*end).link, "https://example.com/");
    // The lines kept are counted over the pieces; the last one kept ends in an ellipsis.
    layout.setMaximumNumberOfLines(400);
    layout.setLineBreakMode(LineBreakMode::truncateTail);
    EXPECT_EQ(layout.lineCount(), 400);
    EXPECT_TRUE(layout.isTruncated());
}

// A text without a space wraps into lines that each hold as many characters as fit, across the
// pieces a long text is laid out in, and a letter drawn over and over at one pixel a point repeats
// at the same distance, with no gap where one would snap a pixel further.
TEST(TextLayoutTest, AnUnbrokenTextFillsEveryLineEvenly) {
    struct Case {
        const char* unit;
        int repeats;
    };
    for (const Case& c : {Case{"q", 300}, Case{"a/", 150}, Case{"q", 20000}, Case{"a/", 10000}}) {
        std::string text;
        for (int i = 0; i < c.repeats; ++i)
            text += c.unit;
        SCOPED_TRACE(std::to_string(text.size()) + " of " + c.unit);
        TextLayout layout(text, kHelvetica14);
        layout.setWidth(180);
        const std::size_t perLine = layout.lineRangeAt(0).length;
        const double unitWidth = TextLayout::measure(c.unit, kHelvetica14).width;
        EXPECT_EQ(unitWidth, std::round(unitWidth));
        // The first line is full: the character after it would not have fitted.
        EXPECT_GT(TextLayout::measure(text.substr(0, perLine + 1), kHelvetica14).width, 180);
        int shortLines = 0;
        for (int line = 0; line + 1 < layout.lineCount(); ++line)
            shortLines += layout.lineRangeAt(line * perLine).length != perLine;
        EXPECT_EQ(shortLines, 0);
        EXPECT_EQ(layout.lineCount(), static_cast<int>((text.size() + perLine - 1) / perLine));
        EXPECT_NEAR(layout.size().height, layout.lineCount() * kHelvetica14.lineHeight(), 0.01);
    }
    // Drawn at one pixel a point, the columns that hold ink repeat with the letter's advance.
    TextLayout row(std::string(40, 'q'), kHelvetica14);
    const int advance = static_cast<int>(TextLayout::measure("q", kHelvetica14).width);
    auto image = ImageRenderer(row.size()).render([&](Canvas& c) { c.drawText(row, {0.3, 0}); });
    ASSERT_TRUE(image);
    std::vector<bool> ink;
    for (int x = 0; x < image->pixelWidth(); ++x) {
        bool any = false;
        for (int y = 0; y < image->pixelHeight() && !any; ++y)
            any = image->pixel(x, y).a > 64;
        ink.push_back(any);
    }
    for (int x = advance; x + advance < static_cast<int>(ink.size()) - advance; ++x)
        EXPECT_EQ(ink[x], ink[x + advance]) << "column " << x;
}

TEST(TextLayoutTest, CaretsAndSelectionsReadALongTextAsOne) {
    // Short lines, so each position's line and height are known.
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += "line " + std::to_string(1000 + i) + "\n";
    const std::size_t lineLength = std::string("line 1000\n").size();
    TextLayout layout(text, kHelvetica14);
    layout.setWidth(300);
    const double line = kHelvetica14.lineHeight();
    for (std::size_t row : {0u, 1u, 250u, 598u}) {
        SCOPED_TRACE(row);
        const std::size_t start = row * lineLength;
        // The caret before the line's third character stands on that line.
        const Rect caret = layout.caretRect(start + 2);
        EXPECT_NEAR(caret.y(), static_cast<double>(row) * line, 0.5);
        EXPECT_GT(caret.x(), 0);
        EXPECT_EQ(layout.caretIndexAt({caret.x(), caret.y() + line / 2}), start + 2);
        EXPECT_EQ(layout.lineRangeAt(start + 2), (TextRange{start, lineLength - 1}));
        // A selection from the middle of this line to the middle of the next paints on both.
        const auto rects = layout.selectionRects({start + 5, lineLength});
        ASSERT_GE(rects.size(), 2u);
        EXPECT_NEAR(rects.front().y(), static_cast<double>(row) * line, 0.5);
        EXPECT_NEAR(rects.back().y(), static_cast<double>(row + 1) * line, 0.5);
    }
    // The end of the text is its last line's end.
    EXPECT_EQ(layout.caretIndexAt({500, layout.size().height + 40}), text.size());
}

TEST(TextLayoutTest, AlignmentSpacingAndRunsShapeTheLayout) {
    TextLayout centred("Hi", kHelvetica14);
    centred.setWidth(200);
    centred.setAlignment(TextAlignment::center);
    double y = kHelvetica14.lineHeight() / 2;
    EXPECT_FALSE(centred.characterIndexAt({5, y}));
    EXPECT_TRUE(centred.characterIndexAt({100, y}));

    TextLayout spaced("one\ntwo", kHelvetica14);
    spaced.setLineSpacing(10);
    EXPECT_NEAR(spaced.size().height, 2 * kHelvetica14.lineHeight() + 10, 1e-6);

    // A paragraph style in the text sets the layout's defaults.
    AttributedString styled(
        "one\ntwo", {.paragraphStyle = ParagraphStyle{TextAlignment::left, 4, LineBreakMode::wordWrap}});
    EXPECT_NEAR(TextLayout(styled, kHelvetica14).size().height, 2 * kHelvetica14.lineHeight() + 4, 1e-6);

    // A larger run and an attachment make the line taller.
    AttributedString mixed("small ");
    mixed.append("LARGE", {.font = Font::named("Helvetica", 28)});
    EXPECT_GT(TextLayout(mixed, kHelvetica14).size().height, 1.9 * kHelvetica14.lineHeight());
    AttributedString withPicture("x");
    withPicture.append(AttributedString::withAttachment(
        std::make_shared<TextAttachment>(Image::filled(Color::redColor(), {2, 2}), Rect{0, 0, 30, 30})));
    Size pictured = TextLayout(withPicture, kHelvetica14).size();
    EXPECT_GE(pictured.height, 30);
    EXPECT_GE(pictured.width, 30);
}

}  // namespace
}  // namespace ui
