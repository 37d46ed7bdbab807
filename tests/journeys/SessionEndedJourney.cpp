// A person whose desktop reads Korean signs in; the same id signs in on another device, so the server
// ends this session. The sign-in screen comes back with the notice in Korean, not the server's words.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/SessionSteps.h"
#include "tests/tools/devserver/TestClient.h"

namespace journey {
namespace {

// The Korean interface's texts on the way.
constexpr const char* idPlaceholder = "아이디";
constexpr const char* pinChoice = "비밀번호 6자리";
constexpr const char* pinPrompt = "비밀번호 6자리를 입력해 주세요.";
constexpr const char* pinConfirm = "확인을 위해 비밀번호 6자리를 한 번 더 입력해 주세요.";
constexpr const char* signedOutElsewhere = "다른 기기에서 같은 아이디로 로그인하여 로그아웃되었습니다.";

TEST_F(Journey, InKoreanASessionEndedElsewhereShowsTheKoreanNotice) {
    KavroProgram::Options options;
    options.name = "hyunwoo";
    options.environment = {{"LC_ALL", "ko_KR.UTF-8"}};
    auto& p = person(options);
    ASSERT_TRUE(p.tapText(idPlaceholder)) << p.describe();
    ASSERT_TRUE(p.type("hyunwoo.kang"));
    ASSERT_TRUE(p.tapText(SessionSteps::passwordHint)) << p.describe();
    ASSERT_NO_FATAL_FAILURE(People::typeOnKeypad(p, People::password));
    ASSERT_TRUE(p.tapText("완료")) << p.describe();
    ASSERT_TRUE(p.tapText(pinChoice)) << p.describe();
    ASSERT_TRUE(p.waitForText(pinPrompt)) << p.describe();
    ASSERT_NO_FATAL_FAILURE(People::tapPin(p, "271828"));
    ASSERT_TRUE(p.waitForText(pinConfirm)) << p.describe();
    ASSERT_NO_FATAL_FAILURE(People::tapPin(p, "271828"));
    ASSERT_TRUE(p.waitForText(People::mainScreenTitle)) << p.describe();
    p.picture("1-signed-in");

    // The same id signs in on another device.
    TestClient elsewhere(static_cast<std::uint16_t>(sharedServer().port()), sharedServer().trustAnchor());
    ASSERT_EQ(elsewhere.login("hyunwoo.kang", People::password).resultCode, "svok");

    ASSERT_TRUE(p.waitForText(signedOutElsewhere, false)) << p.describe();
    p.picture("2-signed-out-elsewhere");
    EXPECT_FALSE(p.waitForText(
        [](const std::string& t) { return t.find("another connection logged in") != std::string::npos; },
        false, 0))
        << p.describe();
    ASSERT_NO_FATAL_FAILURE(SessionSteps::waitForSignInWithId(p, "hyunwoo.kang"));
}

}  // namespace
}  // namespace journey
