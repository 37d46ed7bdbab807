// Biometrics are offered only where a fingerprint reader answers: on a machine without one the lock
// choice after the first sign-in has the PIN and the pattern only. The simulated sensor, asked for
// by KAVRO_BIOMETRY=simulated, is what tests and demonstrations use instead.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"

namespace journey {
namespace {

TEST_F(Journey, WithoutAFingerprintReaderTheLockOffersNoBiometrics) {
    struct Case {
        const char* name;
        const char* userId;
        std::vector<std::pair<std::string, std::string>> environment;
        bool biometrics;
    };
    const Case cases[] = {
        // The program's own environment has no system bus with fprintd on it.
        {"taeyang", "taeyang.lim", {}, false},
        {"yerin", "yerin.jeon", {{"KAVRO_BIOMETRY", "simulated"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = person({.name = c.name, .environment = c.environment});
        ASSERT_NO_FATAL_FAILURE(People::signInOnScreen(p, c.userId));
        ASSERT_TRUE(p.waitForText("6-digit PIN")) << p.describe();
        EXPECT_TRUE(People::shows(p, "Pattern")) << p.describe();
        EXPECT_EQ(People::shows(p, "Biometrics"), c.biometrics) << p.describe();
        p.picture(std::string("lock-choice-") + c.name);
        if (!c.biometrics)
            continue;
        // The simulated sensor's panel decides.
        ASSERT_TRUE(p.tapText("Biometrics")) << p.describe();
        ASSERT_TRUE(p.waitForText("Succeed")) << p.describe();
        p.picture("simulated-sensor");
        ASSERT_TRUE(p.tapText("Succeed")) << p.describe();
        ASSERT_TRUE(p.waitForText(People::mainScreenTitle)) << p.describe();
    }
}

}  // namespace
}  // namespace journey
