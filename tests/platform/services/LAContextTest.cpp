/*
 * Exercises LAContext without a reader. It covers answers scripted with scriptAnswer on a virtual
 * clock, a prompt on the key window answered by its buttons or by Escape, invalidate, availability
 * derived from BiometricSettings, and how KAVRO_BIOMETRY is read into settings. Every test starts
 * and ends with LAContext::reset and an empty key-window provider, so scripted answers, settings
 * and windows never reach the next test.
 */
#include "platform/services/LAContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/services/ServiceHost.h"
#include "tests/support/ControllerHarness.h"

namespace ui {
namespace {

// Holds one reply's arguments. description is set only when the reply carried an error.
struct Outcome {
    bool success = false;
    std::optional<std::string> description;
};

class LAContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LAContext::reset();
        ServiceHost::setKeyWindowProvider({});
    }
    void TearDown() override {
        LAContext::reset();
        ServiceHost::setKeyWindowProvider({});
    }

    // Returns a reply that writes into the caller's optional by reference, so outcome must outlive
    // the reply. Each test advances or settles the run loop while outcome is still in scope.
    static LAContext::Reply into(std::optional<Outcome>& outcome) {
        return [&outcome](bool success, std::optional<LAError> error) {
            outcome = Outcome{success, error ? std::optional(error->localizedDescription) : std::nullopt};
        };
    }
};

TEST_F(LAContextTest, RepliesWithThePlatformTextsForEachAnswer) {
    struct Case {
        BiometricAnswer answer;
        bool success;
        std::optional<std::string> description;
    };
    const Case cases[] = {
        {BiometricAnswer::succeed, true, std::nullopt},
        {BiometricAnswer::fail, false, "Authentication failed."},
        {BiometricAnswer::cancel, false, "Canceled by user."},
    };
    // Under the virtual clock, advance(0) runs the queued main-queue work at a known moment. The
    // real clock is restored at the end.
    RunLoop::main().useVirtualClock();
    for (const auto& c : cases) {
        // The scripted answer decides the next evaluation without any prompt: succeed gives no
        // error, fail gives "Authentication failed.", and cancel gives "Canceled by user.".
        LAContext::scriptAnswer(c.answer);
        auto context = std::make_shared<LAContext>();
        std::optional<Outcome> outcome;
        context->evaluatePolicy(LAPolicy::deviceOwnerAuthentication, "Unlock", into(outcome));
        EXPECT_FALSE(outcome);  // the reply comes later, on the main queue
        RunLoop::main().advance(0);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->success, c.success);
        EXPECT_EQ(outcome->description, c.description);
    }
    // No window and nothing scripted: as if the application had left the foreground.
    auto context = std::make_shared<LAContext>();
    std::optional<Outcome> outcome;
    context->evaluatePolicy(LAPolicy::deviceOwnerAuthentication, "Unlock", into(outcome));
    RunLoop::main().advance(0);
    EXPECT_EQ(outcome->description, "Caller moved to background.");
    RunLoop::main().useRealClock();
}

TEST_F(LAContextTest, PromptOnTheKeyWindowAnswersWithItsButtonsAndEscapeIsCancel) {
    test::ControllerHarness harness;
    // The prompt is placed on the harness window returned here.
    ServiceHost::setKeyWindowProvider([&] { return std::static_pointer_cast<View>(harness.window()); });
    struct Case {
        std::string answer;  // a button's title, or the Escape key
        std::optional<std::string> description;
    };
    const Case cases[] = {
        {"Cancel", "Canceled by user."},
        {"Succeed", std::nullopt},
        {"Escape", "Canceled by user."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto context = std::make_shared<LAContext>();
        std::optional<Outcome> outcome;
        context->evaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics, "Unlock kavro6",
                                into(outcome));
        harness.settle();
        // prompt() is non-null only while the prompt is on screen.
        ASSERT_TRUE(context->prompt());
        EXPECT_TRUE(harness.findByText("Unlock kavro6"));
        if (c.answer == "Escape") {
            // As the desktop host hands the key on.
            ASSERT_TRUE(Responder::pressKey(keyInputEscape));
        } else {
            ASSERT_TRUE(harness.tapText(c.answer));
        }
        harness.settle();
        EXPECT_FALSE(context->prompt());
        EXPECT_FALSE(harness.findByText("Unlock kavro6"));
        ASSERT_TRUE(outcome);
        // The case succeeds exactly when no description is expected, which here is only the
        // Succeed button.
        EXPECT_EQ(outcome->success, !c.description);
        EXPECT_EQ(outcome->description, c.description);
    }
}

TEST_F(LAContextTest, InvalidateClosesTheRunningPrompt) {
    test::Harness harness;
    ServiceHost::setKeyWindowProvider([&] { return std::static_pointer_cast<View>(harness.window()); });
    auto context = std::make_shared<LAContext>();
    std::optional<Outcome> outcome;
    context->evaluatePolicy(LAPolicy::deviceOwnerAuthentication, "Unlock", into(outcome));
    // Invalidating right after evaluate, before any settle, closes the pending prompt and replies
    // "Invalidate called".
    context->invalidate();
    harness.settle();
    EXPECT_FALSE(harness.findByText("Unlock"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->description, "Invalidate called");

    LAError error;
    // Once invalidated, the context refuses every policy with invalidContext.
    EXPECT_FALSE(context->canEvaluatePolicy(LAPolicy::deviceOwnerAuthentication, &error));
    EXPECT_EQ(error.code, LAErrorCode::invalidContext);
}

TEST_F(LAContextTest, AvailabilityFollowsTheSettings) {
    struct Case {
        BiometricSettings settings;
        LAPolicy policy;
        std::optional<LAErrorCode> problem;
    };
    // The biometrics policy needs a type other than none and enrolled prints. The plain owner
    // policy is satisfied by the passcode even with no biometry, and fails with passcodeNotSet
    // without one. biometryType reports the settings' type whether or not evaluation is possible.
    const Case cases[] = {
        {{.type = LABiometryType::fingerprint, .enrolled = true, .passcodeSet = true},
         LAPolicy::deviceOwnerAuthenticationWithBiometrics,
         std::nullopt},
        {{.type = LABiometryType::none, .enrolled = true, .passcodeSet = true},
         LAPolicy::deviceOwnerAuthenticationWithBiometrics,
         LAErrorCode::biometryNotAvailable},
        {{.type = LABiometryType::none, .enrolled = true, .passcodeSet = true},
         LAPolicy::deviceOwnerAuthentication,
         std::nullopt},  // the passcode
        {{.type = LABiometryType::face, .enrolled = false, .passcodeSet = true},
         LAPolicy::deviceOwnerAuthenticationWithBiometrics,
         LAErrorCode::biometryNotEnrolled},
        {{.type = LABiometryType::none, .enrolled = true, .passcodeSet = false},
         LAPolicy::deviceOwnerAuthentication,
         LAErrorCode::passcodeNotSet},
    };
    for (const auto& c : cases) {
        LAContext::setSettings(c.settings);
        LAContext context;
        LAError error;
        EXPECT_EQ(context.canEvaluatePolicy(c.policy, &error), !c.problem);
        if (c.problem) {
            EXPECT_EQ(error.code, *c.problem);
        }
        EXPECT_EQ(context.biometryType(), c.settings.type);
    }
}

TEST_F(LAContextTest, KavroBiometryChoosesTheSensorAndOnlyAskedForIsItSimulated) {
    struct Case {
        std::optional<std::string> value;
        BiometricSource source;
        LABiometryType type;
        bool passcodeSet;
    };
    // An unset variable or "fingerprint" selects the system source with no passcode. "none",
    // "simulated" and "simulated-face" select the simulated source, and only the last two set a
    // passcode. The type is checked only for the simulated source.
    const Case cases[] = {
        {std::nullopt, BiometricSource::system, LABiometryType::fingerprint, false},
        {"fingerprint", BiometricSource::system, LABiometryType::fingerprint, false},
        {"none", BiometricSource::simulated, LABiometryType::none, false},
        {"simulated", BiometricSource::simulated, LABiometryType::fingerprint, true},
        {"simulated-face", BiometricSource::simulated, LABiometryType::face, true},
    };
    // The variable's prior value is kept and put back after the loop, so other tests see the
    // environment unchanged.
    const char* before = std::getenv("KAVRO_BIOMETRY");
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("unset"));
        if (c.value)
            ::setenv("KAVRO_BIOMETRY", c.value->c_str(), 1);
        else
            ::unsetenv("KAVRO_BIOMETRY");
        const auto settings = BiometricSettings::fromEnvironment();
        EXPECT_EQ(settings.source, c.source);
        EXPECT_EQ(settings.passcodeSet, c.passcodeSet);
        if (c.source == BiometricSource::simulated) {
            EXPECT_EQ(settings.type, c.type);
        }
        // The environment never supplies a bus address.
        EXPECT_FALSE(settings.busAddress);
    }
    if (kept)
        ::setenv("KAVRO_BIOMETRY", kept->c_str(), 1);
    else
        ::unsetenv("KAVRO_BIOMETRY");
}

}  // namespace
}  // namespace ui
