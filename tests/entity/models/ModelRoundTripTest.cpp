#include "models/ModelTestSupport.h"

namespace modeltest {

// Each area's test file instantiates this with its own table of round trips.
TEST_P(ModelRoundTrip, WritesBackTheExpectedObject) {
    const RoundTripCase& c = GetParam();
    EXPECT_EQ(c.roundTrip(Json::parse(c.in)), Json::parse(c.expected));
}

}  // namespace modeltest
