/*
 * Checks colour and font values through their public factories: hex parsing, clamping of
 * components, alpha and pattern colours that hold an image, then font names turned into weight and
 * slant, and line metrics that scale with point size. Each test builds fresh values and compares
 * them with expected ones, so the tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"

namespace ui {
namespace {

// Hex text takes an optional leading '#' and six or eight hex digits, with the last pair as alpha,
// so 4C is 76 and alpha is 76/255. Texts with five digits, non-hex letters or a 0x prefix give no
// colour at all.
TEST(ColorTest, HexTexts) {
    struct Case {
        const char* text;
        std::optional<Color> color;
    };
    const Case cases[] = {
        {"#0000004C", Color(0, 0, 0, 76 / 255.0)},
        {"FF8000", Color(1, 128 / 255.0, 0, 1)},
        {"#ff800080", Color(1, 128 / 255.0, 0, 128 / 255.0)},
        {"3B5998", Color::fromRGB255(59, 89, 152)},
        {"#12345", std::nullopt},
        {"#GG000000", std::nullopt},
        {"", std::nullopt},
        {"0x123456", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color::fromHex(c.text), c.color) << c.text;
    }
}

TEST(ColorTest, ComponentsAndAlpha) {
    // fromRGB255 divides each channel by 255, so 51 gives 0.2, while alpha is passed already as a
    // fraction.
    Color c = Color::fromRGB255(255, 51, 0, 0.5);
    EXPECT_DOUBLE_EQ(c.red(), 1);
    EXPECT_DOUBLE_EQ(c.green(), 0.2);
    EXPECT_DOUBLE_EQ(c.alpha(), 0.5);
    EXPECT_DOUBLE_EQ(c.withAlpha(0.8).alpha(), 0.8);
    EXPECT_EQ(c.withAlpha(0.8).red(), c.red());
    EXPECT_EQ(Color(2, -1, 0.5, 3), Color(1, 0, 0.5, 1));  // out of range is clamped
    EXPECT_EQ(Color::clearColor().alpha(), 0);
}

TEST(ColorTest, PatternColourKeepsItsImage) {
    auto image = Image::filled(Color::redColor(), {2, 2});
    // A pattern colour keeps the same image through withAlpha, and it never compares equal to a
    // plain colour.
    Color pattern = Color::pattern(image);
    EXPECT_EQ(pattern.patternImage(), image);
    EXPECT_EQ(pattern.withAlpha(0.5).patternImage(), image);
    EXPECT_NE(pattern, Color::whiteColor());
}

// Each name keeps its own text and size, known or not. Weight and slant come from a trailing
// suffix: Bold is 700, SemiBold 600, Medium 500 and Oblique is italic. A name with no such suffix,
// or an unknown face, stays at 400 and upright.
TEST(FontTest, NamesMapToTheInstalledFaces) {
    struct Case {
        const char* name;
        int weight;
        bool italic;
    };
    const Case cases[] = {
        {"Helvetica", 400, false},
        {"Helvetica-Bold", 700, false},
        {"Helvetica-Oblique", 400, true},
        {"SUIT-Bold", 700, false},
        {"AppleSDGothicNeo-SemiBold", 600, false},
        {"NoSuchFont", 400, false},
        {"Weird-Name-Medium", 500, false},
    };
    for (const Case& c : cases) {
        Font f = Font::named(c.name, 14);
        EXPECT_EQ(f.name(), c.name);
        EXPECT_EQ(f.pointSize(), 14);
        EXPECT_EQ(f.weight(), c.weight) << c.name;
        EXPECT_EQ(f.italic(), c.italic) << c.name;
        // The family list is the same in every case, so the requested name does not choose the
        // face that draws the text.
        EXPECT_EQ(f.families(), "Nimbus Sans,NanumGothic,DejaVu Sans") << c.name;
    }
}

TEST(FontTest, SystemFontWeights) {
    EXPECT_EQ(Font::systemFont(12).weight(), 400);
    EXPECT_EQ(Font::systemFont(12, FontWeight::medium).weight(), 500);
    EXPECT_EQ(Font::systemFont(12, FontWeight::semibold).weight(), 600);
    EXPECT_EQ(Font::boldSystemFont(8).weight(), 700);
    EXPECT_EQ(Font::boldSystemFont(8).pointSize(), 8);
    EXPECT_EQ(Font::named("Helvetica", 10).withSize(20).pointSize(), 20);
}

TEST(FontTest, LineMetricsGrowWithSize) {
    Font small = Font::named("Helvetica", 10);
    Font large = Font::named("Helvetica", 20);
    EXPECT_GT(small.lineHeight(), 0);
    // Line height is proportional to point size and equals ascender minus descender; the descender
    // is negative because it is measured below the baseline.
    EXPECT_NEAR(large.lineHeight(), 2 * small.lineHeight(), 1e-3);
    EXPECT_NEAR(small.ascender() - small.descender(), small.lineHeight(), 1e-6);
    EXPECT_LT(small.descender(), 0);
}

}  // namespace
}  // namespace ui
