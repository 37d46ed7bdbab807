// A person with two main posts signs in as the one chosen: the second, swiped to, on the newer
// sign-in screen, the own post on the older one; the rooms shown are that post's.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"

namespace journey {
namespace {

constexpr const char* chooserTitle = "Choose the position to sign in with.";
constexpr const char* ownPost = "김민수팀장";
constexpr const char* secondPost = "김민수파트장";

bool mentionsText(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A swipe to the left across the chooser's page, starting right of the post's name.
void swipeToNextPage(KavroProgram& p, const KavroProgram::Shown& onPage) {
    const double y = onPage.midY() + 60;
    const double from = onPage.x + 250;
    ASSERT_TRUE(p.press(from, y));
    for (double x = from - 30; x >= onPage.x - 20; x -= 30)
        ASSERT_TRUE(p.move(x, y));
    ASSERT_TRUE(p.release(onPage.x - 20, y));
}

TEST_F(Journey, APersonWithTwoPostsSignsInAsTheChosenOne) {
    KavroProgram::Options options;
    options.name = "minsu";
    auto& minsu = person(options);

    // The newer screen: the chooser offers both main posts, a page each; a swipe shows the second.
    ASSERT_NO_FATAL_FAILURE(People::signInOnScreen(minsu, "minsu.kim"));
    ASSERT_TRUE(minsu.waitForText(chooserTitle)) << minsu.describe();
    auto own = minsu.waitForText(ownPost);
    ASSERT_TRUE(own) << minsu.describe();
    EXPECT_FALSE(People::shows(minsu, "겸직 정보")) << "no additional post is listed";
    ASSERT_NO_FATAL_FAILURE(swipeToNextPage(minsu, *own));
    ASSERT_TRUE(minsu.waitForText(secondPost)) << minsu.describe();
    ASSERT_TRUE(minsu.waitForNoText(ownPost)) << minsu.describe();
    minsu.picture("1-newer-chooser-second-post");
    ASSERT_TRUE(minsu.tapText(SessionSteps::signInButton)) << minsu.describe();
    ASSERT_NO_FATAL_FAILURE(People::choosePinLock(minsu, "271828"));
    // The quality team's post: its department in the own profile, its room with sangmin (홍상민).
    auto me = minsu.waitForText("김민수 님", false);
    ASSERT_TRUE(me) << minsu.describe();
    ASSERT_TRUE(minsu.tap(me->midX(), me->midY()));
    ASSERT_TRUE(minsu.waitForText([](const std::string& t) { return mentionsText(t, "품질팀"); }, false))
        << minsu.describe();
    minsu.picture("2-profile-of-the-additional-post");
    EXPECT_FALSE(
        minsu.waitForText([](const std::string& t) { return mentionsText(t, "플랫폼팀"); }, false, 0))
        << minsu.describe();
    ASSERT_TRUE(minsu.tapText("〈")) << minsu.describe();
    ASSERT_TRUE(minsu.waitForText(People::mainScreenTitle)) << minsu.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapTab(minsu, 1));
    ASSERT_TRUE(minsu.waitForText("홍상민")) << minsu.describe();
    EXPECT_FALSE(People::shows(minsu, "플랫폼팀")) << "the own post's room is not this post's";
    // The room list has its answer: the settings tab takes the next tap.
    ASSERT_TRUE(minsu.waitForText("대화방 이름 검색")) << minsu.describe();

    // Signed out, then the older screen: the own post, chosen as it is offered first.
    ASSERT_NO_FATAL_FAILURE(SessionSteps::signOutFromSettings(minsu));
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(minsu, "minsu.kim"));
    ASSERT_TRUE(minsu.tapText("화면전환")) << minsu.describe();
    ASSERT_TRUE(minsu.waitForText("minsu.kim")) << "the older screen shows the id too\n" << minsu.describe();
    ASSERT_TRUE(minsu.tapText("Password")) << minsu.describe();
    ASSERT_NO_FATAL_FAILURE(People::typeOnKeypad(minsu, People::password));
    ASSERT_TRUE(minsu.tapText("다음")) << minsu.describe();
    ASSERT_TRUE(minsu.tapText(SessionSteps::signInButton)) << minsu.describe();
    ASSERT_TRUE(minsu.waitForText(chooserTitle)) << minsu.describe();
    ASSERT_TRUE(minsu.waitForText(ownPost)) << minsu.describe();
    minsu.picture("3-older-chooser");
    ASSERT_TRUE(minsu.tapText(SessionSteps::signInButton)) << minsu.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::tapShownText(minsu, "6-digit PIN"));
    ASSERT_TRUE(minsu.waitForText(SessionSteps::pinPrompt, false)) << minsu.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::typeOlderPin(minsu, "271828"));
    ASSERT_TRUE(minsu.waitForText("Enter the 6-digit PIN again to confirm.", false)) << minsu.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::typeOlderPin(minsu, "271828"));
    ASSERT_TRUE(minsu.waitForText([](const std::string& t) { return mentionsText(t, "플랫폼팀"); }, false))
        << minsu.describe();
    EXPECT_FALSE(minsu.waitForText([](const std::string& t) { return mentionsText(t, "품질팀"); }, false, 0))
        << minsu.describe();
    minsu.picture("4-signed-in-as-own-post");
}

}  // namespace
}  // namespace journey
