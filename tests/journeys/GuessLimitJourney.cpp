// Five wrong guesses at the lock sign the person out for good: the sign-in screen with their id,
// and the next start asks for the password again, not for the lock; the person's files stay.

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

struct GuessLimitCase {
    const char* name;
    const char* userId;
    // Sets the lock up after the first sign-in, then makes one wrong guess at it.
    std::function<void(KavroProgram&)> chooseLock;
    const char* prompt;
    std::function<void(KavroProgram&)> guessWrong;
    const char* wrongToast;  // with the count, "(%d/5)"
};

// Names the case in test listings (and so in ctest's names) by the person.
void PrintTo(const GuessLimitCase& c, std::ostream* out) {
    *out << c.userId;
}

class GuessLimitJourney : public Journey, public ::testing::WithParamInterface<GuessLimitCase> {};

TEST_P(GuessLimitJourney, FiveWrongGuessesSignOutAndTheNextStartAsksForThePassword) {
    const GuessLimitCase& c = GetParam();
    KavroProgram::Options options;
    options.name = c.name;
    auto& first = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInOnScreen(first, c.userId));
    ASSERT_NO_FATAL_FAILURE(c.chooseLock(first));
    const auto documents = first.documents();
    first.close();
    // A file the person downloaded: the limit ends the session, not what the person keeps.
    const auto downloaded = documents / "CHATFILE" / "R-team" / "minutes.pdf";
    std::filesystem::create_directories(downloaded.parent_path());
    std::ofstream(downloaded) << "the minutes";

    options.name = std::string(c.name) + "-locked";
    options.documents = documents;
    auto& locked = person(options);
    ASSERT_TRUE(locked.waitForText(c.prompt, false)) << locked.describe();
    for (int guess = 1; guess <= 4; ++guess) {
        ASSERT_NO_FATAL_FAILURE(c.guessWrong(locked));
        const std::string toast = std::string(c.wrongToast) + " (" + std::to_string(guess) + "/5)";
        ASSERT_TRUE(locked.waitForText(toast, false)) << locked.describe();
    }
    ASSERT_NO_FATAL_FAILURE(c.guessWrong(locked));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(locked, c.userId));
    EXPECT_TRUE(
        locked.waitForText("Quick sign-in failed too many times. Sign in again with your password.", false))
        << locked.describe();
    EXPECT_FALSE(People::shows(locked, People::mainScreenTitle)) << locked.describe();
    locked.picture("1-signed-out-at-the-limit");
    EXPECT_TRUE(std::filesystem::exists(downloaded));
    locked.close();

    options.name = std::string(c.name) + "-again";
    auto& again = person(options);
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(again, c.userId));
    EXPECT_FALSE(People::shows(again, c.prompt)) << "no lock after the limit\n" << again.describe();
    again.picture("2-next-start");
    // The password opens the account again, and a new lock is chosen.
    ASSERT_NO_FATAL_FAILURE(SessionSteps::signInWithShownId(again));
    ASSERT_TRUE(again.waitForText("6-digit PIN")) << again.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Locks, GuessLimitJourney,
    ::testing::Values(GuessLimitCase{"dohyun", "dohyun.yoon",
                                     [](KavroProgram& p) { People::choosePinLock(p, "135790"); },
                                     SessionSteps::pinPrompt,
                                     [](KavroProgram& p) { People::tapPin(p, "000000"); }, "Wrong PIN."},
                      GuessLimitCase{"sujin", "sujin.jang",
                                     [](KavroProgram& p) {
                                         SessionSteps::choosePatternLock(p, {0, 3, 6, 7});
                                     },
                                     SessionSteps::patternPrompt,
                                     [](KavroProgram& p) {
                                         SessionSteps::drawPattern(p, {2, 5, 8});
                                     },
                                     "Wrong pattern."}),
    [](const ::testing::TestParamInfo<GuessLimitCase>& info) {
        return std::string(info.param.name) == "dohyun" ? "Pin" : "Pattern";
    });

}  // namespace
}  // namespace journey
