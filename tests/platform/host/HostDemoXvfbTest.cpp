#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "tests/platform/host/XvfbDisplay.h"

namespace ui::test {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

int darkPixels(const Image& image, int x0, int y0, int x1, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Pixel p = image.pixel(x, y);
            dark += p.a == 255 && p.r < 90 && p.g < 90 && p.b < 90;
        }
    }
    return dark;
}

using HostDemoUnderXvfb = XvfbTest;

// The demo program in a real X server: its window's content written as a PNG on request.
TEST_F(HostDemoUnderXvfb, WritesAPictureOfItsWindow) {
    struct Case {
        const char* device;
        int width, height;
        int contentTop;  // under the status bar and the navigation bar
    };
    fs::path folder = fs::path(::testing::TempDir()) / ("host-demo-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const Case& c : std::vector<Case>{{"phone", 390, 844, 91}, {"tablet", 820, 1180, 68}}) {
        SCOPED_TRACE(c.device);
        fs::path png = folder / (std::string(c.device) + ".png");
        ASSERT_TRUE(run("KAVRO_DEVICE=" + std::string(c.device) + " KAVRO_SNAPSHOT=" + quoted(png.string()) +
                        " KAVRO_EXIT_AFTER_SNAPSHOT=1 " + quoted(KAVRO_HOST_DEMO)));

        auto image = Image::fromFile(png);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        // The navigation bar's blue under the status bar.
        Pixel bar = image->pixel(10, c.contentTop - 20);
        EXPECT_EQ(bar, (Pixel{0, 92, 175, 255}));
        // The label's dark letters at the top left of the content, and the first rows below.
        const int label = c.contentTop + 16;
        EXPECT_GT(darkPixels(*image, 16, label, 216, label + 28), 200);
        EXPECT_EQ(darkPixels(*image, 220, label, c.width - 20, label + 28), 0);
        EXPECT_GT(darkPixels(*image, 0, c.contentTop + 110, 120, c.contentTop + 150), 30);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace ui::test
