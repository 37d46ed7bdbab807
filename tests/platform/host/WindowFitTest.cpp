#include "platform/host/WindowFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ui {
namespace {

TEST(WindowFit, TheWindowFitsTheUsableAreaAndIsNeverEnlarged) {
    const Size phone{390, 844}, tablet{820, 1180};
    struct Case {
        const char* name;
        Size points;
        double preferred;
        Size usable;
        EdgeInsets frame;
        double scale;
    };
    const std::vector<Case> cases{
        {"phone on 1280x1024 with a panel", phone, 1, {1280, 996}, {}, 1},
        {"tablet on 1280x1024", tablet, 1, {1280, 1024}, {}, 0.867},
        {"tablet on 1280x1024 with a title bar", tablet, 1, {1280, 1024}, {30, 2, 0, 2}, 0.842},
        {"tablet on full HD with a panel", tablet, 1, {1920, 1040}, {}, 0.881},
        {"tablet on a short wide display", tablet, 1, {3000, 600}, {}, 0.508},
        {"phone at 2 on 4K", phone, 2, {3840, 2160}, {}, 2},
        {"tablet at 2 on 4K", tablet, 2, {3840, 2160}, {}, 1.830},
        {"nothing known of the display", tablet, 1, {0, 0}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double scale = WindowFit::scale(c.points, c.preferred, c.usable, c.frame);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        if (c.usable.width > 0) {
            // Whole pixels, frame included, inside the area.
            EXPECT_LE(std::lround(c.points.width * scale) + c.frame.left + c.frame.right, c.usable.width);
            EXPECT_LE(std::lround(c.points.height * scale) + c.frame.top + c.frame.bottom, c.usable.height);
        }
    }
}

}  // namespace
}  // namespace ui
