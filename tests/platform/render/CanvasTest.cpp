/*
 * Renders small scenes through ImageRenderer and checks single pixels of the result. Images are
 * sized in points and rendered at a scale, so at scale 2 the point (x, y) is pixel (2x, 2y). The
 * pixels helper paints one device pixel per character, making pictures whose every pixel is known.
 * Checks use exact equality where a pixel must be untouched, and near where antialiasing or
 * blending may shift a channel. The scenes cover clipping, rounded and masked corners, text with
 * inline attachments, fill rules, dashes, gradients, alpha, pattern colours, content-mode
 * placement, drawing part of an image and layers masked by an image's alpha.
 */
#include "platform/render/Canvas.h"

#include <gtest/gtest.h>

#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"
#include "platform/render/TextLayout.h"

namespace ui {
namespace {

// Every channel, alpha included, may differ by up to tolerance, which absorbs rounding from
// blending.
bool near(Pixel p, Pixel q, int tolerance = 3) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
}

const Pixel kRed{255, 0, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kWhite{255, 255, 255, 255};
const Pixel kNone{0, 0, 0, 0};

// A picture with the given pixels, one row per string: r red, b blue, . transparent.
std::shared_ptr<Image> pixels(const std::vector<std::string>& rows, double scale = 1) {
    // Point size is pixel count over scale, so rows of 4 characters at scale 2 give a picture 2
    // points wide.
    Size size{static_cast<double>(rows[0].size()) / scale, static_cast<double>(rows.size()) / scale};
    return ImageRenderer(size, scale).render([&](Canvas& c) {
        // Undoes the renderer's scale so each 1 x 1 fill below covers exactly one device pixel.
        c.scale(1 / scale, 1 / scale);
        for (std::size_t y = 0; y < rows.size(); ++y) {
            for (std::size_t x = 0; x < rows[y].size(); ++x) {
                if (rows[y][x] != '.') {
                    c.setFillColor(rows[y][x] == 'r' ? Color::redColor() : Color::blueColor());
                    c.fillRect({static_cast<double>(x), static_cast<double>(y), 1, 1});
                }
            }
        }
    });
}

TEST(CanvasTest, SceneWithBackgroundBorderRoundedClipAndText) {
    TextLayout label("H", Font::named("Helvetica-Bold", 20));
    Rect textRect{{12, 8}, label.size()};
    // At scale 2 the 40-point image is 80 pixels wide, so pixel coordinates below are twice the
    // point values.
    auto image = ImageRenderer({40, 40}, 2).render([&](Canvas& c) {
        c.clipRoundedRect({0, 0, 40, 40}, CornerRadii::uniform(10));
        c.setFillColor(Color::whiteColor());
        c.fillRect({0, 0, 40, 40});
        c.setStrokeColor(Color::redColor());
        c.setLineWidth(4);
        // A 4-wide line on a rect inset by 2 covers points 0 to 4 and 36 to 40 on each side.
        c.strokeRect({2, 2, 36, 36});
        c.drawText(label, textRect.origin);
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 80);
    EXPECT_EQ(image->size(), (Size{40, 40}));
    EXPECT_EQ(image->pixel(1, 1), kNone);             // cut off by the rounded corner
    EXPECT_TRUE(near(image->pixel(40, 3), kRed));     // top border
    EXPECT_TRUE(near(image->pixel(3, 40), kRed));     // left border
    EXPECT_TRUE(near(image->pixel(60, 70), kWhite));  // background, clear of the text

    int ink = 0, inkOutside = 0;
    // Pixels 8 to 72 are points 4 to 36, just inside the border, so the red stroke never counts as
    // dark ink.
    for (int y = 8; y < 72; ++y) {
        for (int x = 8; x < 72; ++x) {
            Pixel p = image->pixel(x, y);
            bool dark = p.r < 80 && p.g < 80 && p.b < 80 && p.a > 200;
            // Halving converts the pixel back to points before asking whether the text rect holds
            // it.
            bool inText = textRect.contains(Point{x / 2.0, y / 2.0});
            ink += dark && inText;
            inkOutside += dark && !inText;
        }
    }
    EXPECT_GT(ink, 40);
    // Any dark pixel outside the label's rect would mean the text was drawn at the wrong origin.
    EXPECT_EQ(inkOutside, 0);
}

TEST(CanvasTest, TextAttachmentsAreDrawnInline) {
    AttributedString text("ab");
    text.append(AttributedString::withAttachment(
        std::make_shared<TextAttachment>(Image::filled(Color::blueColor()), Rect{0, -2, 10, 10})));
    TextLayout layout(text, Font::named("Helvetica", 14));
    double before = TextLayout::measure("ab", Font::named("Helvetica", 14)).width;
    double baseline = Font::named("Helvetica", 14).ascender();
    auto image = ImageRenderer(layout.size()).render([&](Canvas& c) { c.drawText(layout, {0, 0}); });
    ASSERT_TRUE(image);
    // The picture sits from 8 above the baseline to 2 below it, right after "ab".
    EXPECT_TRUE(near(image->pixel(static_cast<int>(before) + 5, static_cast<int>(baseline)), kBlue));
    // Ten above the baseline is past the picture's top at 8 above, so nothing is drawn there.
    EXPECT_EQ(image->pixel(static_cast<int>(before) + 5, static_cast<int>(baseline) - 10).a, 0);
}

TEST(CanvasTest, MaskedCornersRoundOnlyTheChosenOnes) {
    auto image = ImageRenderer({20, 20}).render([](Canvas& c) {
        c.setFillColor(Color::blueColor());
        // Only the top-left and bottom-right corners get the 8-point radius; the other two stay
        // square and fully covered.
        c.fillRoundedRect({0, 0, 20, 20}, CornerRadii::uniform(8, cornerTopLeft | cornerBottomRight));
    });
    EXPECT_EQ(image->pixel(0, 0), kNone);
    EXPECT_EQ(image->pixel(19, 19), kNone);
    EXPECT_TRUE(near(image->pixel(19, 0), kBlue));
    EXPECT_TRUE(near(image->pixel(0, 19), kBlue));
}

TEST(CanvasTest, PathsFillRulesAndDashes) {
    Path ring = Path::rect({0, 0, 20, 20});
    ring.append(Path::rect({5, 5, 10, 10}));
    auto image = ImageRenderer({60, 20}).render([&](Canvas& c) {
        c.setFillColor(Color::redColor());
        // The ring is two rects in one path; even-odd leaves the inner square unfilled.
        c.fillPath(ring, FillRule::evenOdd);
        c.translate(20, 0);
        c.fillPath(ring, FillRule::nonZero);
        c.translate(20, 0);
        c.setStrokeColor(Color::blueColor());
        c.setLineWidth(2);
        c.setLineDash({4, 4});
        c.strokePath(Path().moveTo({0, 10}).lineTo({20, 10}));
    });
    EXPECT_TRUE(near(image->pixel(2, 2), kRed));
    EXPECT_EQ(image->pixel(10, 10), kNone);  // the hole of the even-odd ring
    // (30, 10) is the centre of the second ring, shifted by 20 and filled under the non-zero rule.
    EXPECT_TRUE(near(image->pixel(30, 10), kRed));
    // The line starts at x 40 with a {4, 4} dash: ink on 40 to 44, gap on 44 to 48, ink again on
    // 48 to 52, hence 41, 45 and 49.
    EXPECT_TRUE(near(image->pixel(41, 10), kBlue));  // dash
    EXPECT_EQ(image->pixel(45, 10), kNone);          // gap
    EXPECT_TRUE(near(image->pixel(49, 10), kBlue));

    EXPECT_TRUE(Path::ellipse({0, 0, 10, 10}).contains({5, 5}));
    // (0.5, 0.5) is inside the bounding square but outside the circle's curve.
    EXPECT_FALSE(Path::ellipse({0, 0, 10, 10}).contains({0.5, 0.5}));
    Path arc;
    // The quarter arc runs from (10, 0) to (0, 10) around the origin, so its bounds reach maxY 10
    // and minX 0.
    arc.moveTo({10, 0}).arc({0, 0}, 10, 0, 3.14159265358979 / 2);  // clockwise on screen: through (7, 7)
    Rect b = arc.bounds();
    EXPECT_NEAR(b.maxY(), 10, 1e-6);
    EXPECT_NEAR(b.minX(), 0, 1e-6);
}

TEST(CanvasTest, GradientAlphaAndPatternColour) {
    auto stripes = pixels({"rb"});
    auto image = ImageRenderer({100, 3}).render([&](Canvas& c) {
        c.save();
        // The gradient is clipped to row 0, and restore removes the clip before rows 1 and 2 are
        // filled.
        c.clip(Rect{0, 0, 100, 1});
        c.drawLinearGradient({{0, Color::redColor()}, {1, Color::blueColor()}}, {0, 0}, {100, 0});
        c.restore();
        c.setAlpha(0.5);
        c.setFillColor(Color::blackColor());
        c.fillRect({0, 1, 100, 1});
        c.setAlpha(1);
        c.setFillColor(Color::pattern(stripes));
        c.fillRect({0, 2, 100, 1});
    });
    EXPECT_GT(image->pixel(0, 0).r, 250);
    EXPECT_GT(image->pixel(99, 0).b, 250);
    // At x 50, halfway along the 100-point gradient, red has fallen to about half.
    EXPECT_NEAR(image->pixel(50, 0).r, 128, 4);
    // Black at alpha 0.5 gives alpha 128 out of 255.
    EXPECT_EQ(image->pixel(50, 1).a, 128);
    EXPECT_TRUE(near(image->pixel(0, 2), kRed));
    EXPECT_TRUE(near(image->pixel(1, 2), kBlue));
    // The two-pixel "rb" picture tiles across the row, so even x is red: 42 is red.
    EXPECT_TRUE(near(image->pixel(42, 2), kRed));
}

TEST(CanvasTest, ContentModesPlaceThePicture) {
    Rect bounds{0, 0, 100, 50};
    Size picture{20, 10};
    struct Case {
        ContentMode mode;
        Rect expected;
    };
    const Case cases[] = {
        {ContentMode::scaleToFill, {0, 0, 100, 50}}, {ContentMode::aspectFit, {0, 0, 100, 50}},
        {ContentMode::center, {40, 20, 20, 10}},     {ContentMode::left, {0, 20, 20, 10}},
        {ContentMode::right, {80, 20, 20, 10}},      {ContentMode::bottomRight, {80, 40, 20, 10}},
        {ContentMode::top, {40, 0, 20, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectForContentMode(c.mode, picture, bounds), c.expected) << static_cast<int>(c.mode);
    }
    // A 10 x 10 square fits at height 50, so it is 50 wide and centred at x (100 - 50) / 2 = 25.
    EXPECT_EQ(rectForContentMode(ContentMode::aspectFit, {10, 10}, bounds), Rect(25, 0, 50, 50));
    // aspectFill scales the square to width 100, so it is 100 tall and starts at y (50 - 100) / 2
    // = -25.
    EXPECT_EQ(rectForContentMode(ContentMode::aspectFill, {10, 10}, bounds), Rect(0, -25, 100, 100));
}

TEST(CanvasTest, DrawsImagesByModeAndSourcePart) {
    auto picture = pixels({"rrbb", "rrbb"});  // 4 x 2: left half red, right half blue
    auto image = ImageRenderer({40, 40}).render([&](Canvas& c) {
        // The 4 x 2 picture is 2:1 like the 40 x 20 rect, so aspectFit fills it, with red left of
        // x 20 and blue right of it.
        c.drawImage(*picture, {0, 0, 40, 20}, ContentMode::aspectFit);
        // The source rect {2, 0, 2, 2} picks the blue right half, stretched over the whole lower
        // rect.
        c.drawImage(*picture, {0, 20, 40, 20}, ContentMode::scaleToFill, Rect{2, 0, 2, 2});
    });
    EXPECT_TRUE(near(image->pixel(12, 10), kRed));
    EXPECT_TRUE(near(image->pixel(28, 10), kBlue));
    EXPECT_EQ(image->pixel(20, 0).a, 255);          // 40 x 20 fits exactly
    EXPECT_TRUE(near(image->pixel(2, 30), kBlue));  // only the blue half, stretched
    EXPECT_TRUE(near(image->pixel(38, 30), kBlue));
}

TEST(CanvasTest, LayerMaskedByAnImagesAlpha) {
    auto mask = pixels({"r.", "r."});
    auto image = ImageRenderer({20, 20}).render([&](Canvas& c) {
        c.beginLayer();
        c.setFillColor(Color::blueColor());
        c.fillRect({0, 0, 20, 20});
        // The mask "r." is opaque on the left, transparent on the right and stretched over 20 x
        // 20, so the layer survives only on x 0 to 10.
        c.endLayerMasked(*mask, {0, 0, 20, 20});
        c.beginLayer();
        c.fillRect({0, 0, 20, 20});
        // Although this layer covers the whole image, ending it with 0 must leave (16, 10)
        // transparent.
        c.endLayer(0);
    });
    EXPECT_TRUE(near(image->pixel(3, 10), kBlue));
    EXPECT_EQ(image->pixel(16, 10).a, 0);
}

}  // namespace
}  // namespace ui
