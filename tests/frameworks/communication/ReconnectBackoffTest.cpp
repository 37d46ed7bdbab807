/*
 * Tests ReconnectBackoff::next, which these cases show returning the minimum first, then doubling
 * each time up to the maximum, and reset, which starts the series again from the minimum.
 */
#include "frameworks/communication/ReconnectBackoff.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReconnectBackoffTest, WaitsDoubleFromTheMinimumUpToTheMaximum) {
    struct Case {
        double minimum, maximum;
        std::vector<double> waits;
    };
    // From 1 to 60: 32 doubles to 64, which is capped to 60 and stays there. A minimum of 0 stays
    // 0, because doubling 0 gives 0.
    const Case cases[] = {
        {1, 60, {1, 2, 4, 8, 16, 32, 60, 60}},
        {0.05, 0.2, {0.05, 0.1, 0.2, 0.2}},
        {5, 5, {5, 5, 5}},
        {0, 10, {0, 0}},
    };
    for (const auto& c : cases) {
        ReconnectBackoff backoff;
        std::vector<double> waits;
        for (std::size_t i = 0; i < c.waits.size(); ++i)
            waits.push_back(backoff.next(c.minimum, c.maximum));
        EXPECT_EQ(waits, c.waits) << c.minimum << ".." << c.maximum;
    }
}

// The third wait after 1 and 2 is 4; after reset, the next wait is the minimum again.
TEST(ReconnectBackoffTest, AConnectionThatHoldsStartsTheRowAgain) {
    ReconnectBackoff backoff;
    backoff.next(1, 60);
    backoff.next(1, 60);
    EXPECT_EQ(backoff.next(1, 60), 4);
    backoff.reset();
    EXPECT_EQ(backoff.next(1, 60), 1);
}

}  // namespace
