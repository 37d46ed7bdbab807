/*
 * Tests UTF-16 indexing over UTF-8 text and AttributedString's attribute runs. Offsets convert
 * both ways and snap into the start of a character. Invalid bytes become U+FFFD. Lengths and
 * ranges ({location, length}) count UTF-16 units. Adding attributes splits runs, setting replaces
 * them, and equal neighbours merge. Appending keeps each part's attributes, enumeration clips to
 * its range, and substring keeps attachments.
 */
#include <gtest/gtest.h>

#include "platform/render/AttributedString.h"
#include "platform/render/Image.h"

namespace ui {
namespace {

TEST(TextIndexTest, Utf16Positions) {
    // "a", a Hangul syllable (3 bytes, 1 unit), an emoji (4 bytes, 2 units), "b".
    const std::string text =
        "a\xED\x95\x9C\xF0\x9F\x98\x80"
        "b";
    EXPECT_EQ(utf16Length(text), 5u);
    struct Case {
        std::size_t utf16;
        std::size_t byte;
    };
    // Offsets past the end clamp to the byte length, 9.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 4}, Case{4, 8}, Case{5, 9}, Case{99, 9}}) {
        EXPECT_EQ(utf8OffsetFromUtf16(text, c.utf16), c.byte) << c.utf16;
    }
    EXPECT_EQ(utf8OffsetFromUtf16(text, 3), 4u);  // inside the surrogate pair: the emoji's start
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 4}, Case{4, 8}, Case{5, 9}}) {
        EXPECT_EQ(utf16OffsetFromUtf8(text, c.byte), c.utf16) << c.byte;
    }
    EXPECT_EQ(utf16OffsetFromUtf8(text, 2), 1u);  // inside the syllable: its start
}

TEST(TextIndexTest, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(validUtf8("a\xFF"
                        "b\xC3"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // Each of the three bytes becomes its own replacement character.
    EXPECT_EQ(validUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a lone surrogate
    AttributedString s("x\xFF");
    // Length counts UTF-16 units after replacement: "x" plus U+FFFD is 2.
    EXPECT_EQ(s.length(), 2u);
}

TEST(AttributedStringTest, RunsSplitMergeAndCoalesce) {
    Font bold = Font::named("Helvetica-Bold", 12);
    AttributedString s("Hello world");
    s.addAttributes({6, 5}, {.font = bold});
    // Red over 0 to 8 and bold over 6 to 11 overlap, giving three runs: 0 to 6 red only, 6 to 8
    // both, 8 to 11 bold only.
    s.addAttributes({0, 8}, {.foregroundColor = Color::redColor()});

    TextRange run;
    const TextAttributes& first = s.attributesAt(0, &run);
    EXPECT_EQ(run, (TextRange{0, 6}));
    EXPECT_EQ(first.foregroundColor, Color::redColor());
    EXPECT_FALSE(first.font);
    const TextAttributes& middle = s.attributesAt(7, &run);
    EXPECT_EQ(run, (TextRange{6, 2}));
    EXPECT_EQ(middle.font, bold);
    EXPECT_EQ(middle.foregroundColor, Color::redColor());
    EXPECT_FALSE(s.attributesAt(9, &run).foregroundColor);
    EXPECT_EQ(run, (TextRange{8, 3}));

    // Setting replaces; equal neighbours melt into one run.
    s.setAttributes({0, 11}, {});
    std::vector<TextRange> runs;
    // A range past the end is clipped to the 11 units the text has.
    s.enumerateAttributes({0, 100}, [&](const TextAttributes&, TextRange r, bool&) { runs.push_back(r); });
    EXPECT_EQ(runs, (std::vector<TextRange>{{0, 11}}));
}

TEST(AttributedStringTest, AppendKeepsEachPartsAttributesAndEnumerationStops) {
    AttributedString s("\xEC\x95\x88\xEB\x85\x95 ", {.foregroundColor = Color::blueColor()});  // "안녕 "
    s.append(AttributedString("link", {.link = "https://example.com/a"}));
    s.append("!");
    // Two Hangul syllables, a space, "link" and "!" are 2 + 1 + 4 + 1 = 8 units.
    EXPECT_EQ(s.length(), 8u);
    EXPECT_EQ(s.text(), "\xEC\x95\x88\xEB\x85\x95 link!");

    std::vector<std::pair<TextRange, std::optional<std::string>>> seen;
    s.enumerateAttributes({1, 6}, [&](const TextAttributes& a, TextRange r, bool& stop) {
        seen.emplace_back(r, a.link);
        stop = a.link.has_value();
    });
    ASSERT_EQ(seen.size(), 2u);
    // The first run spans units 0 to 2, but the report is clipped to the requested start, giving
    // {1, 2}.
    EXPECT_EQ(seen[0].first, (TextRange{1, 2}));
    EXPECT_EQ(seen[1].first, (TextRange{3, 4}));
    EXPECT_EQ(seen[1].second, "https://example.com/a");
}

TEST(AttributedStringTest, SubstringAndAttachment) {
    auto attachment =
        std::make_shared<TextAttachment>(Image::filled(Color::redColor(), {4, 4}), Rect{0, -2, 16, 16});
    AttributedString s("ab", {.underlineStyle = UnderlineStyle::single});
    s.append(AttributedString::withAttachment(attachment));
    s.append("cd");
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(s.attributesAt(2).attachment, attachment);

    // Units 1 to 3 are "b", the attachment and "c"; the attachment appears in the text as U+FFFC
    // (three UTF-8 bytes).
    AttributedString sub = s.substring({1, 3});
    EXPECT_EQ(sub.text(),
              "b\xEF\xBF\xBC"
              "c");
    EXPECT_EQ(sub.attributesAt(0).underlineStyle, UnderlineStyle::single);
    EXPECT_EQ(sub.attributesAt(1).attachment, attachment);
    // "c" was appended as plain text, so it carries no attributes.
    EXPECT_TRUE(sub.attributesAt(2).empty());
    EXPECT_EQ(s.substring({4, 50}).text(), "d");  // cut at the end
}

}  // namespace
}  // namespace ui
