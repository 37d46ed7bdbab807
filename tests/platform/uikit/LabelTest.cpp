/*
 * Checks Label sizing and truncation against TextLayout as the reference: each expected size is a
 * TextLayout measurement rounded up with std::ceil, so sizeThatFits and sizeToFit are expected to
 * return ceilinged layout sizes. Further tests cover Korean text drawn in a family that has its
 * glyphs, truncation as bounds and numberOfLines change, sizeToFit keeping the origin, and setText
 * dropping attributed text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/TextLayout.h"
#include "platform/uikit/Label.h"

using namespace ui;

namespace {

const Font kFont = Font::named("Helvetica", 14);
// Long enough to overflow both the 100-wide fits and the 80-wide label below.
const std::string kLong = "The quick brown fox jumps over the lazy dog and keeps running far away";

}  // namespace

TEST(Label, SizeThatFitsMeasuresThroughTextLayout) {
    Size oneLine = TextLayout::measure(kLong, kFont);
    // Width 100 with no line limit, so the text wraps onto as many lines as it needs.
    Size wrapped = TextLayout::measure(kLong, kFont, 100);
    // Mirrors a label allowed two lines at width 100 with tail truncation, for the line-limit
    // case.
    TextLayout twoLines(kLong, kFont);
    twoLines.setWidth(100);
    twoLines.setMaximumNumberOfLines(2);
    twoLines.setLineBreakMode(LineBreakMode::truncateTail);  // the label's default
    const std::string korean = "안녕하세요 반갑습니다";
    Size koreanLine = TextLayout::measure(korean, kFont);

    struct Case {
        const char* name;
        std::string text;
        int lines;
        Size fit;
        Size expected;
    };
    // A lines value of 0 means no limit, and a fit of {0, 0} gives no width, so the text stays on
    // one line; a measured width of 412.3, say, is expected as 413.
    const Case cases[] = {
        {"one line ignores the width",
         kLong,
         1,
         {100, 1000},
         {std::ceil(oneLine.width), std::ceil(oneLine.height)}},
        {"any number of lines wraps",
         kLong,
         0,
         {100, 1000},
         {std::ceil(wrapped.width), std::ceil(wrapped.height)}},
        {"line limit cuts",
         kLong,
         2,
         {100, 1000},
         {std::ceil(twoLines.size().width), std::ceil(twoLines.size().height)}},
        {"no width: one line", kLong, 0, {0, 0}, {std::ceil(oneLine.width), std::ceil(oneLine.height)}},
        {"Korean", korean, 1, {0, 0}, {std::ceil(koreanLine.width), std::ceil(koreanLine.height)}},
        {"empty", "", 0, {100, 100}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = std::make_shared<Label>();
        label->setFont(kFont);
        label->setNumberOfLines(c.lines);
        label->setText(c.text);
        EXPECT_EQ(label->sizeThatFits(c.fit), c.expected);
    }
    // Proves the line-limit case really cuts: the unlimited wrap is more than a line taller than
    // two lines.
    EXPECT_GT(wrapped.height, twoLines.size().height + 1);  // the text needs more than two lines
}

TEST(Label, KoreanTextIsSetInAFaceThatHasIt) {
    auto label = std::make_shared<Label>(Rect{0, 0, 300, 40});
    label->setFont(kFont);
    label->setText("조직도 검색");
    TextLayout layout = label->layoutForBounds(label->bounds());
    // No unknown glyphs means every Korean character found a face.
    EXPECT_EQ(layout.unknownGlyphCount(), 0);
    auto families = layout.fontFamiliesUsed();
    EXPECT_NE(std::find(families.begin(), families.end(), "NanumGothic"), families.end());
    EXPECT_FALSE(label->isTruncated());
}

TEST(Label, TextThatDoesNotFitIsTruncatedWithinTheBounds) {
    auto label = std::make_shared<Label>(Rect{0, 0, 80, 20});
    label->setFont(kFont);
    label->setText(kLong);
    // At 80 by 20 with the default line count, the text cannot fit, the layout keeps one line, and
    // that line stays within 80.
    EXPECT_TRUE(label->isTruncated());
    TextLayout shown = label->layoutForBounds(label->bounds());
    EXPECT_EQ(shown.lineCount(), 1);
    EXPECT_LE(shown.size().width, 80);

    // Several lines allowed, but the height holds only some of them.
    label->setNumberOfLines(0);
    // Room for two ceilinged line heights caps the layout at two lines, and the text needs more at
    // width 80, so it is still truncated.
    label->setFrame({0, 0, 80, std::ceil(kFont.lineHeight()) * 2});
    EXPECT_LE(label->layoutForBounds(label->bounds()).lineCount(), 2);
    EXPECT_TRUE(label->isTruncated());

    // At width 2000 the text fits on one line.
    label->setFrame({0, 0, 2000, 40});
    label->setNumberOfLines(1);
    EXPECT_FALSE(label->isTruncated());
}

TEST(Label, SizeToFitKeepsTheOriginAndAttributedTextCarriesItsOwnFont) {
    auto label = std::make_shared<Label>(Rect{10, 20, 5, 5});
    label->setFont(kFont);
    label->setText("Hello");
    // Grows the 5 by 5 frame to the ceilinged text size while keeping the origin at 10, 20.
    label->sizeToFit();
    Size plain = TextLayout::measure("Hello", kFont);
    EXPECT_EQ(label->frame(), Rect(10, 20, std::ceil(plain.width), std::ceil(plain.height)));

    TextAttributes big;
    big.font = kFont.withSize(28);
    label->setAttributedText(AttributedString("Hello", big));
    EXPECT_EQ(label->text(), "Hello");
    // The attributed string's 28-point font, not the label's 14-point one, sets the height.
    EXPECT_GT(label->sizeThatFits({}).height, plain.height * 1.5);
    label->setText("Hi");
    // Plain setText drops the attributed text.
    EXPECT_FALSE(label->attributedText());
}
