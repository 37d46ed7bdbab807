/*
 * Renders view trees with renderImage and samples pixels to check backgrounds, borders, clipping,
 * hidden and zero-alpha views, text, corner radius, alpha, even-odd masks, transforms and
 * gradients. A snapshot of the harness window is also written to a PNG and read back. Where a
 * scale of 2 is passed, point coordinates are doubled to index pixels.
 */
#include <gtest/gtest.h>

#include "platform/uikit/Label.h"
#include "platform/uikit/Painter.h"
#include "tests/support/Harness.h"

using namespace ui;

namespace {

// Channel-by-channel match within the tolerance, 8 by default, so edges and blending rounding
// still count as the expected colour.
bool near(Pixel p, Pixel q, int tolerance = 8) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
}

const Pixel kWhite{255, 255, 255, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kGreen{0, 255, 0, 255};
// Fully transparent: what an area with nothing drawn reads as.
const Pixel kClear{0, 0, 0, 0};

}  // namespace

TEST(Painter, DrawsBackgroundsBordersClippingTextAndSkipsHiddenViews) {
    auto root = std::make_shared<View>(Rect{0, 0, 120, 120});
    root->setBackgroundColor(Color::whiteColor());
    auto card = std::make_shared<View>(Rect{10, 10, 60, 60});
    card->setBackgroundColor(Color::redColor());
    card->layer().borderWidth = 4;
    card->layer().borderColor = Color::blueColor();
    card->setClipsToBounds(true);
    // In card coordinates the child spans 30 to 80, but the card is only 60 wide, so the part past
    // 60 must be clipped.
    auto inner = std::make_shared<View>(Rect{30, 30, 50, 50});  // reaches past the card
    inner->setBackgroundColor(Color::greenColor());
    card->addSubview(inner);
    // Both this hidden view and the zero-alpha one cover the whole root in black, so any probe
    // reading black would show that one of them was painted.
    auto hidden = std::make_shared<View>(Rect{0, 0, 120, 120});
    hidden->setBackgroundColor(Color::blackColor());
    hidden->setHidden(true);
    auto transparent = std::make_shared<View>(Rect{0, 0, 120, 120});
    transparent->setBackgroundColor(Color::blackColor());
    transparent->setAlpha(0);
    auto label = std::make_shared<Label>(Rect{0, 90, 120, 30});
    label->setText("Hello 안녕");
    label->setFont(Font::named("Helvetica-Bold", 20));
    root->addSubview(card);
    root->addSubview(hidden);
    root->addSubview(transparent);
    root->addSubview(label);

    // At scale 2, 120 points become 240 pixels.
    auto image = renderImage(*root, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 240);
    auto at = [&](double x, double y) {
        return image->pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    struct Probe {
        const char* what;
        Point point;
        Pixel expected;
    };
    const Probe probes[] = {
        {"root background", {5, 5}, kWhite},
        {"border over the card", {12, 30}, kBlue},
        {"card background", {25, 25}, kRed},
        {"child inside the card", {50, 50}, kGreen},
        {"child clipped by the border edge", {68, 50}, kBlue},
        {"child clipped outside the card", {75, 75}, kWhite},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(near(at(p.point.x, p.point.y), p.expected));
    }
    int dark = 0;
    // Rows 180 to 239 are the label's 90 to 120 point band; more than 50 pixels dark in every
    // channel means text was drawn.
    for (int y = 180; y < 240; ++y) {
        for (int x = 0; x < 240; ++x) {
            Pixel px = image->pixel(x, y);
            dark += px.r < 100 && px.g < 100 && px.b < 100;
        }
    }
    EXPECT_GT(dark, 50);  // the text is there
}

TEST(Painter, CornerRadiusAlphaTransformAndMasks) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto round = std::make_shared<View>(Rect{0, 0, 100, 100});
    round->setBackgroundColor(Color::redColor());
    round->layer().cornerRadius = 50;
    root->addSubview(round);
    auto image = renderImage(*root);
    // A radius of 50 on a 100 square makes a circle, so the corner pixel is outside it and left
    // clear, since the root has no background.
    EXPECT_TRUE(near(image->pixel(2, 2), kClear));
    EXPECT_TRUE(near(image->pixel(50, 50), kRed));

    round->setAlpha(0.5);
    image = renderImage(*root);
    // Half alpha over nothing gives an alpha channel near 255 times 0.5, about 128.
    EXPECT_NEAR(image->pixel(50, 50).a, 128, 2);
    round->setAlpha(1);

    // A dashed cut-out mask: the view shows everywhere but inside the rect (even-odd fill).
    auto mask = std::make_shared<ShapeLayer>();
    mask->frame = round->bounds();
    // Under even-odd the inner square lies inside both rects, so it is unfilled and becomes a hole
    // in the mask.
    mask->path = Path::rect({0, 0, 100, 100}).append(Path::rect({40, 40, 20, 20}));
    mask->fillRule = FillRule::evenOdd;
    // Radius 0 so only the mask decides what shows.
    round->layer().cornerRadius = 0;
    round->layer().setMask(mask);
    image = renderImage(*root);
    EXPECT_TRUE(near(image->pixel(10, 10), kRed));
    EXPECT_TRUE(near(image->pixel(50, 50), kClear));
    round->layer().setMask(nullptr);

    // Scaled to half about its centre: the corners are left empty.
    round->setTransform(AffineTransform::scaling(0.5, 0.5));
    image = renderImage(*root);
    EXPECT_TRUE(near(image->pixel(10, 10), kClear));
    EXPECT_TRUE(near(image->pixel(30, 30), kRed));
}

TEST(Painter, GradientLayerRunsFromTopToBottom) {
    class GradientView : public View {
      public:
        // Builds the view with a GradientLayer as its own layer, which is then cast back to set
        // the colours.
        GradientView() : View(Rect{0, 0, 10, 100}, std::make_shared<GradientLayer>()) {}
    };
    auto view = std::make_shared<GradientView>();
    auto& gradient = static_cast<GradientLayer&>(view->layer());
    gradient.colors = {Color::blackColor(), Color::whiteColor()};
    auto image = renderImage(*view);
    EXPECT_LT(image->pixel(5, 1).r, 10);
    EXPECT_GT(image->pixel(5, 98).r, 245);
    // Black to white over 100 rows puts the middle row near 128 in each channel.
    EXPECT_NEAR(image->pixel(5, 50).r, 128, 6);
}

TEST(Painter, SnapshotOfTheHarnessWindowIsAPng) {
    ui::test::Harness h;
    auto path = std::filesystem::temp_directory_path() / "uikit_snapshot_test.png";
    // Writes the harness window, 390 by 844, to a PNG in the temporary directory; reading it back
    // checks size and content before the file is removed.
    EXPECT_TRUE(writeSnapshot(*h.window(), path));
    auto back = Image::fromFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), (Size{390, 844}));
    EXPECT_TRUE(near(back->pixel(100, 100), kWhite));
    std::filesystem::remove(path);
}
