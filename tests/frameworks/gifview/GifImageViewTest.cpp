/*
 * Tests a view that loads a named GIF from the bundle's assets/images, plays its frames on the
 * harness clock for a loop count, and clears or stops itself on bad names and on reuse. The
 * fixture writes the same two-frame file into the image folder and once more at the bundle's root,
 * where a name that escapes the image folder could reach it. It points the main bundle at that
 * folder for the length of each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frameworks/gifview/GifImageView.h"
#include "platform/foundation/Bundle.h"
#include "tests/support/Harness.h"

namespace {

// Two 1x1 frames (black, then white), 0.1 s each, in a private bundle's assets/images.
class GifImageViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the folder name keeps test programs running at the same time from
        // sharing a bundle.
        bundle = std::filesystem::temp_directory_path() / ("gifview-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(bundle / "assets" / "images");
        const unsigned char gif[] = {
            'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
            // frame 1: index 0
            0x21, 0xF9, 4, 0, 10, 0, 0xFF, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,
            // frame 2: index 1
            0x21, 0xF9, 4, 0, 10, 0, 0xFF, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, 0x3B};
        std::ofstream(bundle / "assets" / "images" / "Bounce.gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(gif), sizeof gif);
        // This copy lies outside assets/images; the names "../../Outside" and "/Outside" aim at it
        // and must not load it.
        std::ofstream(bundle / "Outside.gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(gif), sizeof gif);
        ui::Bundle::main().setBundlePath(bundle);
    }
    void TearDown() override {
        // Resetting the bundle path keeps later tests from resolving names against the folder
        // removed on the next line.
        ui::Bundle::main().setBundlePath(std::nullopt);
        std::filesystem::remove_all(bundle);
    }

    std::filesystem::path bundle;
    ui::test::Harness h;
};

TEST_F(GifImageViewTest, PlaysTheNamedGifForItsLoopCountThenRestsOnTheFirstFrame) {
    struct Case {
        int loops;
        double runFor;
        bool stillAnimating;
    };
    // One pass is 0.2 s; 0 plays on.
    for (const Case c :
         {Case{1, 0.25, false}, Case{3, 0.45, true}, Case{3, 0.65, false}, Case{0, 5.0, true}}) {
        // Each case gets a fresh view. A single loop ends at 0.2 s, so it is over at 0.25 s; 3
        // loops need 0.6 s, so they still run at 0.45 s and are over at 0.65 s; with 0 the view is
        // still animating after 5 s.
        auto view = std::make_shared<GifImageView>(ui::Rect{0, 0, 60, 60});
        h.show(view);
        ASSERT_TRUE(view->animateGifNamed("Bounce", c.loops)) << c.loops;
        ASSERT_EQ(view->animatedImage()->frames().size(), 2u);
        EXPECT_EQ(view->loopCount(), c.loops);
        EXPECT_EQ(view->animationRepeatCount(), c.loops);
        EXPECT_TRUE(view->isAnimating());
        const auto first = view->animatedImage()->frames()[0].image;
        const auto second = view->animatedImage()->frames()[1].image;
        EXPECT_EQ(view->displayedImage(), first);
        h.advance(0.1);
        EXPECT_EQ(view->displayedImage(), second);
        // The first advance already moved 0.1 s, so this brings the total to the case's runFor.
        h.advance(c.runFor - 0.1);
        EXPECT_EQ(view->isAnimating(), c.stillAnimating) << c.loops << " loops after " << c.runFor << " s";
        if (!c.stillAnimating) {
            EXPECT_EQ(view->displayedImage(), first);
        }
        // Taking the view off the harness means each case checks only its own view.
        view->removeFromSuperview();
    }
}

TEST_F(GifImageViewTest, UnknownOrOutsideNamesClearTheView) {
    auto view = std::make_shared<GifImageView>(ui::Rect{0, 0, 60, 60});
    h.show(view);
    // A GIF is playing first, so each failing name must also tear down what was playing, not
    // merely fail to start.
    ASSERT_TRUE(view->animateGifNamed("Bounce", 0));
    for (const std::string name : {"Missing", "../../Outside", "/Outside"}) {
        EXPECT_FALSE(view->animateGifNamed(name, 2)) << name;
        EXPECT_FALSE(view->isAnimating()) << name;
        EXPECT_FALSE(view->animatedImage()) << name;
        EXPECT_FALSE(view->image()) << name;
    }
}

TEST_F(GifImageViewTest, PrepareForReuseStopsAndDropsTheFrames) {
    auto view = std::make_shared<GifImageView>(ui::Rect{0, 0, 60, 60});
    h.show(view);
    ASSERT_TRUE(view->animateGifNamed("Bounce", 3));
    view->prepareForReuse();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_FALSE(view->animatedImage());
    EXPECT_TRUE(view->animationImages().empty());
    EXPECT_FALSE(view->displayedImage());
    // A further second of clock time after reuse shows that no frame comes back.
    h.advance(1);
    EXPECT_FALSE(view->displayedImage());
}

}  // namespace
