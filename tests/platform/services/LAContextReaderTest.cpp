/*
 * Runs LAContext against the fprintd mock on its private bus. The suite starts the mock once. Each
 * test resets the mock and LAContext, points BiometricSettings at the mock's address, and supplies
 * the harness window as the key window so prompts can appear. Replies come from the reader's own
 * thread through the main queue, so evaluate() keeps settling the harness until its callback has
 * set a flag. The tests cover a missing bus, a missing reader and a reader with no prints, and
 * then a reader that decides the outcome while its prompt offers only Cancel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/services/LAContext.h"
#include "platform/services/ServiceHost.h"
#include "tests/platform/services/FprintdMock.h"
#include "tests/support/Harness.h"

namespace ui {
namespace {

// LAContext on the machine's own reader, here the fprintd mock on its private bus.
class LAContextReaderTest : public ::testing::Test {
  protected:
    // The mock lives for the whole suite. started is asserted in every SetUp, so a failed start
    // reports mock->error() in each test.
    static void SetUpTestSuite() {
        mock = new test::FprintdMock;
        started = mock->start();
    }
    static void TearDownTestSuite() {
        delete mock;
        mock = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started) << mock->error();
        mock->reset();
        // The mock is reset before LAContext's settings are set again, so no device or enrolled
        // finger carries over from an earlier test.
        LAContext::reset();
        LAContext::setSettings(BiometricSettings::system(mock->address()));
        // The provider captures this, so TearDown clears it before the harness is destroyed with
        // the fixture.
        ServiceHost::setKeyWindowProvider(
            [this] { return std::static_pointer_cast<View>(harness.window()); });
    }
    void TearDown() override {
        LAContext::reset();
        ServiceHost::setKeyWindowProvider({});
    }

    // Evaluates and runs the main run loop until the reply has come.
    std::optional<std::string> evaluate(LAContext& context, LAPolicy policy) {
        bool replied = false;
        std::optional<std::string> failure;
        // On success failure stays nullopt. On failure it takes the error's description, or a
        // fixed text when no error came.
        context.evaluatePolicy(policy, "Unlock kavro6", [&](bool success, std::optional<LAError> error) {
            replied = true;
            if (!success)
                failure = error ? error->localizedDescription : "failed without an error";
        });
        waitForReply(replied);
        EXPECT_TRUE(replied);
        return failure;
    }

    // The reader answers from a thread of its own, through the main queue.
    void waitForReply(const bool& replied) {
        // Polls at most 1500 rounds, with a 20 ms sleep each, which is about 30 s. Every round
        // settles the harness so that queued main-queue work, including the reply, can run.
        for (int i = 0; i < 1500 && !replied; ++i) {
            harness.settle();
            if (!replied)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    test::Harness harness;
    // These inline statics are shared by every test in the suite.
    static inline test::FprintdMock* mock = nullptr;
    static inline bool started = false;
};

TEST_F(LAContextReaderTest, WithoutAReaderOrPrintsTheDeviceOffersNoBiometricsAndNoPrompt) {
    struct Case {
        const char* name;
        std::optional<std::string> busAddress;
        bool reader;
        LAErrorCode biometrics;
        LABiometryType type;
    };
    // "no bus" points at a socket path that does not exist. A nullopt address falls back to the
    // mock's own through value_or. With no reader the type is none, but a reader with no prints
    // still reports fingerprint while answering biometryNotEnrolled.
    const Case cases[] = {
        {"no bus", "unix:path=/nonexistent/kavro-bus", false, LAErrorCode::biometryNotAvailable,
         LABiometryType::none},
        {"no reader", std::nullopt, false, LAErrorCode::biometryNotAvailable, LABiometryType::none},
        {"no prints", std::nullopt, true, LAErrorCode::biometryNotEnrolled, LABiometryType::fingerprint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mock->reset();
        if (c.reader)
            mock->addDevice();
        LAContext::setSettings(BiometricSettings::system(c.busAddress.value_or(mock->address())));
        auto context = std::make_shared<LAContext>();
        LAError error;
        EXPECT_FALSE(context->canEvaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics, &error));
        EXPECT_EQ(error.code, c.biometrics);
        EXPECT_EQ(context->biometryType(), c.type);
        // No device passcode stands in on the desktop.
        EXPECT_FALSE(context->canEvaluatePolicy(LAPolicy::deviceOwnerAuthentication, &error));
        EXPECT_EQ(error.code, LAErrorCode::passcodeNotSet);
        // Evaluating the passcode policy fails with this text and shows no prompt.
        EXPECT_EQ(evaluate(*context, LAPolicy::deviceOwnerAuthentication), "Passcode not set.");
        EXPECT_FALSE(context->prompt());
    }
}

TEST_F(LAContextReaderTest, TheReaderDecidesAndItsPromptOnlyCancels) {
    // Adds one device with one enrolled finger, which makes the biometrics policy available.
    const auto device = mock->addDevice();
    mock->setEnrolledFingers(device, {"right-index-finger"});
    auto context = std::make_shared<LAContext>();
    EXPECT_TRUE(context->canEvaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics));
    EXPECT_EQ(context->biometryType(), LABiometryType::fingerprint);

    // Waiting for a finger: the prompt can only be cancelled, and cancelling frees the reader.
    std::optional<std::string> failure;
    bool replied = false;
    context->evaluatePolicy(LAPolicy::deviceOwnerAuthentication, "Unlock kavro6",
                            [&](bool success, std::optional<LAError> error) {
                                replied = true;
                                failure = success ? std::nullopt : std::optional(error->localizedDescription);
                            });
    // Settling lets the prompt appear. Unlike the scripted prompt, it has no Succeed or Fail
    // buttons.
    harness.settle();
    ASSERT_TRUE(context->prompt());
    EXPECT_TRUE(harness.findByText("Cancel"));
    EXPECT_FALSE(harness.findByText("Succeed"));
    EXPECT_FALSE(harness.findByText("Fail"));
    // The screenshot is written under the build folder's screens directory.
    const auto screens = testsupport::DevServerProcess::buildFolder() / "screens";
    std::filesystem::create_directories(screens);
    ASSERT_TRUE(harness.snapshot()->writePng(screens / "services_fingerprint_reader.png"));
    ASSERT_TRUE(harness.tapText("Cancel"));
    harness.settle();
    EXPECT_TRUE(replied);
    EXPECT_EQ(failure, "Canceled by user.");
    EXPECT_FALSE(context->prompt());
    // Waits until the mock's last recorded call on the device is Release, which shows that
    // cancelling freed the reader.
    ASSERT_TRUE(test::FprintdMock::waitFor([&] {
        const auto calls = mock->calls(device);
        return !calls.empty() && calls.back() == "Release";
    }));

    struct Case {
        const char* status;
        std::optional<std::string> failure;
    };
    // Each verify status the reader reports maps to one reply: a match succeeds, no match gives
    // "Authentication failed.", and a disconnect gives the not-available text. A fresh context is
    // used per case, and no prompt remains afterwards.
    for (const auto& c :
         {Case{"verify-match", std::nullopt}, Case{"verify-no-match", "Authentication failed."},
          Case{"verify-disconnected", "Biometry is not available on this device."}}) {
        SCOPED_TRACE(c.status);
        mock->setVerifyResults(device, {c.status});
        auto next = std::make_shared<LAContext>();
        EXPECT_EQ(evaluate(*next, LAPolicy::deviceOwnerAuthenticationWithBiometrics), c.failure);
        EXPECT_FALSE(next->prompt());
    }
}

}  // namespace
}  // namespace ui
