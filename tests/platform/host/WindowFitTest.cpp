/*
 * Checks `WindowFit::scale` against a table of screens and `WindowRefit` against scripted
 * sequences of fits, reported sizes and questions. For the table, every case must give its exact
 * scale and, when the area is known, whole pixels plus frame inside it. For the sequences, each
 * scenario drives a fresh `WindowRefit` step by step and checks every answer it gives to a
 * question.
 */
#include "platform/host/WindowFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ui {
namespace {

// In the table, the expected scale sits just under the tighter ratio and never above `preferred`.
// For example, the tablet on 1280x1024 gives 1024 / 1180 ≈ 0.8678 and the case expects 0.867,
// while the phone at 2 on 4K could reach 2160 / 844 ≈ 2.56 but stays at 2.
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
        // A zero width is the "nothing known" case, whose scale stays at `preferred` with no bound
        // to check.
        if (c.usable.width > 0) {
            // Whole pixels, frame included, inside the area.
            EXPECT_LE(std::lround(c.points.width * scale) + c.frame.left + c.frame.right, c.usable.width);
            // For the tablet with a title bar, lround(1180 × 0.842) = 994, and 994 + 30 = 1024
            // just fills the height.
            EXPECT_LE(std::lround(c.points.height * scale) + c.frame.top + c.frame.bottom, c.usable.height);
        }
    }
}

TEST(WindowRefit, FitsAgainOnceTheFrameIsKnownAFewTimesAtMostAndNeverAfterThePersonResized) {
    const EdgeInsets none{}, titleBar{20, 1, 5, 1};
    const Size unframed{711, 1023}, framed{694, 998};
    enum class Kind { fit, size, ask };
    struct Step {
        Kind kind;
        EdgeInsets frame;
        Size pixels;
        bool refit = false;  // what an ask answers
    };
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
    };
    // In the last scenario, four refits are granted and the fifth question is refused.
    const std::vector<Scenario> scenarios{
        {"nothing fitted yet", {{Kind::ask, titleBar, {}, false}}},
        {"the frame published after the fit",
         {{Kind::fit, none, unframed},
          {Kind::size, {}, unframed},
          {Kind::ask, none, {}, false},
          {Kind::ask, titleBar, {}, true},
          {Kind::fit, titleBar, framed},
          // The first fit's size reported late is the host's, not the person's.
          {Kind::size, {}, unframed},
          {Kind::size, {}, framed},
          {Kind::ask, titleBar, {}, false}}},
        {"resized by the person",
         {{Kind::fit, none, unframed}, {Kind::size, {}, {600, 800}}, {Kind::ask, titleBar, {}, false}}},
        {"a frame that keeps changing",
         {{Kind::fit, none, unframed},
          {Kind::ask, titleBar, {}, true},
          {Kind::fit, titleBar, framed},
          {Kind::ask, none, {}, true},
          {Kind::fit, none, unframed},
          {Kind::ask, titleBar, {}, true},
          {Kind::fit, titleBar, framed},
          {Kind::ask, none, {}, true},
          {Kind::fit, none, unframed},
          {Kind::ask, titleBar, {}, false}}},
    };
    for (const auto& scenario : scenarios) {
        // A fresh `WindowRefit` for each scenario, so no state carries between them.
        WindowRefit refit;
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            // Steps are counted from 1 in the failure trace.
            SCOPED_TRACE(std::string(scenario.name) + ", step " + std::to_string(i + 1));
            const auto& step = scenario.steps[i];
            switch (step.kind) {
                case Kind::fit:
                    refit.fitted(step.frame, step.pixels);
                    break;
                case Kind::size:
                    refit.resized(step.pixels);
                    break;
                case Kind::ask:
                    EXPECT_EQ(refit.needsRefit(step.frame), step.refit);
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace ui
