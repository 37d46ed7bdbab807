// Calls the seed gives as days before today at a clock time are dated when the store is made, and
// never after that moment.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/devserver/CallHistoryService.h"
#include "tools/devserver/ServerTime.h"
#include "tools/devserver/Store.h"

namespace {

using devserver::CallHistoryService;
using devserver::ServerTime;
using nlohmann::json;

// The kept calls' times, in the order of their sequences.
std::vector<std::string> keptTimes(const json& seed) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("kavro-call-seed-" + std::to_string(std::random_device{}()) + ".db");
    std::vector<std::string> times;
    {
        devserver::Store store(file);
        CallHistoryService::fill(store, seed);
        for (auto rows = store.query("SELECT time FROM calls ORDER BY call_seq"); rows.next();)
            times.push_back(rows.text(0));
    }
    devserver::Store::remove(file);
    return times;
}

json dated(int seq, int daysAgo, const std::string& clock) {
    return {{"owner", "ara.nam"},    {"callSeq", seq},     {"callType", 1},
            {"userId", "jiho.park"}, {"daysAgo", daysAgo}, {"clock", clock}};
}

// Late clocks of today (later than now, whenever the test runs but in the day's last second) move
// the history back, in order; a call at an exact time stays as the seed gives it.
TEST(CallHistorySeed, DatedCallsLieInThePastOfTheMomentTheyAreKeptInTheirOrder) {
    const std::string before = ServerTime::now();
    const auto times = keptTimes(json::array({dated(1, 2, "09:00:00"),
                                              dated(2, 1, "23:30:00"),
                                              dated(3, 0, "00:00:01"),
                                              dated(4, 0, "13:26:00"),
                                              dated(5, 0, "23:59:59"),
                                              {{"owner", "ara.nam"},
                                               {"callSeq", 6},
                                               {"callType", 2},
                                               {"userId", "jiho.park"},
                                               {"time", "2025-03-04 10:20:00"}}}));
    ASSERT_EQ(times.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(times[i], before);
        if (i > 0) {
            EXPECT_LT(times[i - 1], times[i]);
        }
    }
    EXPECT_EQ(times[5], "2025-03-04 10:20:00");
}

// A history whose clocks are all past keeps its days and clocks.
TEST(CallHistorySeed, PastClocksKeepTheirDayAndTime) {
    const auto times = keptTimes(json::array({dated(1, 3, "09:39:00"), dated(2, 1, "00:00:00")}));
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[0].substr(11), "09:39:00");
    EXPECT_EQ(times[1].substr(11), "00:00:00");
    EXPECT_LT(times[0], times[1]);
}

}  // namespace
