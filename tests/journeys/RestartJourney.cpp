// A restart with the session still alive asks only for the lock and shows the person's chats; a
// restart after the server ended the session says so and asks for the password.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

constexpr const char* sessionEnded = "Your session has ended. Sign in again with your password.";

TEST_F(Journey, ARestartWithALiveSessionAsksOnlyForTheLock) {
    KavroProgram::Options options;
    options.name = "seojun";
    auto& first = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(first, "seojun.oh", "246802"));
    const auto documents = first.documents();
    first.close();

    options.name = "seojun-restarted";
    options.documents = documents;
    auto& again = person(options);
    ASSERT_TRUE(again.waitForText(SessionSteps::pinPrompt)) << again.describe();
    EXPECT_FALSE(People::shows(again, SessionSteps::passwordHint));
    again.picture("1-locked-after-restart");
    ASSERT_NO_FATAL_FAILURE(People::tapPin(again, "246802"));
    ASSERT_TRUE(again.waitForText(People::mainScreenTitle)) << again.describe();
    // The person's rooms: the team's room among them.
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(again, 1));
    ASSERT_TRUE(again.waitForText("플랫폼팀")) << again.describe();
    EXPECT_FALSE(People::shows(again, sessionEnded));
    again.picture("2-chats");
}

TEST_F(Journey, ARestartAfterTheServerEndedTheSessionSaysSoAndAsksForThePassword) {
    KavroProgram::Options options;
    options.name = "dayeon";
    auto& phone = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(phone, "dayeon.ahn", "975310"));
    const auto documents = phone.documents();
    phone.close();

    // Another device signs in as dayeon: the server ends the phone's session.
    options.name = "dayeon-elsewhere";
    auto& elsewhere = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInOnScreen(elsewhere, "dayeon.ahn"));
    ASSERT_TRUE(elsewhere.waitForText("6-digit PIN")) << elsewhere.describe();
    elsewhere.close();

    options.name = "dayeon-restarted";
    options.documents = documents;
    auto& again = person(options);
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(again, "dayeon.ahn"));
    EXPECT_TRUE(again.waitForText(sessionEnded, false)) << again.describe();
    EXPECT_FALSE(People::shows(again, "다른기기에 등록된 아이디 입니다. 초기 인증으로 돌아갑니다."));
    again.picture("1-session-ended");
    EXPECT_FALSE(People::shows(again, SessionSteps::pinPrompt));
}

}  // namespace
}  // namespace journey
