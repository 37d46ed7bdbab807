/*
 * Tests the fingerprint client against one fprintd mock shared by the whole suite, started once in
 * SetUpTestSuite and reset before each test so no devices or call logs carry over. Each test adds
 * readers and enrolled prints through the mock, runs a verification on the main run loop, and
 * checks both the outcome and the exact sequence of methods the client called on the reader, which
 * shows whether the reader was claimed, stopped and released.
 */
#include "platform/services/FprintdClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/platform/services/FprintdMock.h"

namespace ui {
namespace {

using ReaderOutcome = FprintdClient::Outcome;
using Availability = FprintdClient::Availability;

class FprintdClientTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        mock = new test::FprintdMock;
        // A failed start is recorded rather than asserted here, so every test reports it through
        // SetUp with the mock's error.
        started = mock->start();
    }
    static void TearDownTestSuite() {
        delete mock;
        mock = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started) << mock->error();
        // An earlier test may have left the main run loop on a virtual clock; the verification
        // waits here turn it in real time.
        RunLoop::main().useRealClock();
        mock->reset();
    }

    // A reader holding one enrolled finger.
    static std::string enrolledReader() {
        const auto device = mock->addDevice();
        // One enrolled print is what makes a verification possible on this reader.
        mock->setEnrolledFingers(device, {"right-index-finger"});
        return device;
    }

    // Runs the main run loop until the verification's answer has come.
    static std::optional<ReaderOutcome> outcomeOf(FprintdClient& client) {
        std::optional<ReaderOutcome> outcome;
        client.verify([&outcome](ReaderOutcome o) { outcome = o; });
        // 1500 turns of 0.02 seconds, about 30 seconds when each turn waits its full slice, before
        // giving up with no outcome.
        for (int i = 0; i < 1500 && !outcome; ++i)
            RunLoop::main().runOnce(0.02);
        return outcome;
    }

    static bool called(const std::string& device, const std::string& method) {
        const auto calls = mock->calls(device);
        return std::find(calls.begin(), calls.end(), method) != calls.end();
    }

    static inline test::FprintdMock* mock = nullptr;
    static inline bool started = false;
};

TEST_F(FprintdClientTest, AvailabilityIsWhatTheServiceHas) {
    // An address whose socket does not exist counts as no service, as does a reachable bus where
    // nobody owns the fprintd name.
    EXPECT_EQ(FprintdClient("unix:path=/nonexistent/kavro-bus").availability(), Availability::noService);
    test::FprintdMock emptyBus;
    ASSERT_TRUE(emptyBus.start(false)) << emptyBus.error();
    EXPECT_EQ(FprintdClient(emptyBus.address()).availability(), Availability::noService);

    FprintdClient client(mock->address());
    // The same client is asked again after each change, so availability is read from the service
    // each time, not fixed when the client was made.
    EXPECT_EQ(client.availability(), Availability::noDevice);
    const auto device = mock->addDevice();
    EXPECT_EQ(client.availability(), Availability::notEnrolled);
    mock->setEnrolledFingers(device, {"left-thumb"});
    EXPECT_EQ(client.availability(), Availability::available);
}

TEST_F(FprintdClientTest, AVerificationEndsWithTheReadersVerdictAndReleasesTheReader) {
    struct Case {
        std::vector<std::string> statuses;
        ReaderOutcome outcome;
    };
    // Each case lists the statuses the mock reports in order; retry statuses such as a short swipe
    // do not end the verification, so the last one decides the outcome.
    const Case cases[] = {
        {{"verify-match"}, ReaderOutcome::match},
        {{"verify-no-match"}, ReaderOutcome::noMatch},
        {{"verify-retry-scan", "verify-swipe-too-short", "verify-match"}, ReaderOutcome::match},
        {{"verify-disconnected"}, ReaderOutcome::unavailable},
        {{"verify-unknown-error"}, ReaderOutcome::unavailable},
    };
    for (const auto& c : cases) {
        // The trace names each case by its final status.
        SCOPED_TRACE(c.statuses.back());
        mock->reset();
        const auto device = enrolledReader();
        mock->setVerifyResults(device, c.statuses);
        FprintdClient client(mock->address());
        EXPECT_EQ(outcomeOf(client), c.outcome);
        // Whatever the verdict, the client stops the verification and releases the reader, in this
        // order.
        EXPECT_EQ(mock->calls(device),
                  (std::vector<std::string>{"Claim", "VerifyStart", "VerifyStop", "Release"}));
    }
}

TEST_F(FprintdClientTest, CancellingWhileTheReaderWaitsStopsAndReleasesIt) {
    const auto device = enrolledReader();  // no verdict: it waits for a finger
    FprintdClient client(mock->address());
    std::optional<ReaderOutcome> outcome;
    client.verify([&outcome](ReaderOutcome o) { outcome = o; });
    // Cancel is sent only once the reader is really waiting, so the stop path after VerifyStart is
    // exercised.
    ASSERT_TRUE(test::FprintdMock::waitFor([&] { return called(device, "VerifyStart"); }));
    client.cancel();
    for (int i = 0; i < 1500 && !outcome; ++i)
        RunLoop::main().runOnce(0.02);
    // A cancelled verification still reports through its callback, as cancelled.
    EXPECT_EQ(outcome, ReaderOutcome::cancelled);
    EXPECT_EQ(mock->calls(device),
              (std::vector<std::string>{"Claim", "VerifyStart", "VerifyStop", "Release"}));

    // Released: the next verification claims it again.
    mock->setVerifyResults(device, {"verify-match"});
    EXPECT_EQ(outcomeOf(client), ReaderOutcome::match);
}

TEST_F(FprintdClientTest, AReaderThatCannotBeUsedIsUnavailable) {
    FprintdClient client(mock->address());
    // With no reader at all, the verification ends as unavailable.
    EXPECT_EQ(outcomeOf(client), ReaderOutcome::unavailable) << "no reader";
    const auto device = mock->addDevice();
    EXPECT_EQ(outcomeOf(client), ReaderOutcome::unavailable) << "no prints";
    // A reader without prints is still released, but no VerifyStop is sent for it.
    EXPECT_FALSE(called(device, "VerifyStop"));
    EXPECT_TRUE(called(device, "Release"));
}

}  // namespace
}  // namespace ui
