// The physical keyboard: the password and the PIN typed, a message composed, edited with keys and
// shortcuts and sent with Enter, Korean through the input method.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/RoomSteps.h"

namespace journey {
namespace {

int countShown(KavroProgram& p, const std::string& text) {
    int count = 0;
    for (const auto& shown : p.texts())
        count += shown.text == text;
    return count;
}

std::string fieldText(KavroProgram& p) {
    return RoomSteps::fieldText(p);
}

TEST_F(Journey, SignInTypingThePasswordAndThePinOnTheKeyboard) {
    KavroProgram::Options options;
    options.name = "jiho";
    auto& jiho = person(options);
    ASSERT_TRUE(jiho.tapText("User ID")) << jiho.describe();
    ASSERT_TRUE(jiho.type("jiho.park"));
    ASSERT_TRUE(jiho.tapText("비밀번호를 입력해주세요.")) << jiho.describe();
    ASSERT_TRUE(jiho.type("kavro1234!!"));
    ASSERT_TRUE(jiho.waitForText("●●●●●●●●●●●", false)) << jiho.describe();
    ASSERT_TRUE(jiho.key("Backspace"));
    ASSERT_TRUE(jiho.waitForText("●●●●●●●●●●", false)) << jiho.describe();
    jiho.picture("1-password-typed");
    ASSERT_TRUE(jiho.key("Return"));
    ASSERT_TRUE(jiho.tapText("6-digit PIN")) << jiho.describe();
    ASSERT_TRUE(jiho.waitForText("Enter your 6-digit PIN.")) << jiho.describe();

    // The pad takes keys once it has appeared.
    ASSERT_TRUE(jiho.waitUntil([&] { return jiho.state()->textInput; })) << jiho.describe();
    // A wrong digit taken back with Backspace.
    ASSERT_TRUE(jiho.type("11229"));
    ASSERT_TRUE(jiho.key("Backspace"));
    ASSERT_TRUE(jiho.type("33"));
    ASSERT_TRUE(jiho.waitForText("Enter the 6-digit PIN again to confirm.")) << jiho.describe();
    ASSERT_TRUE(jiho.type("112233"));
    ASSERT_TRUE(jiho.waitForText(People::mainScreenTitle)) << jiho.describe();
    jiho.picture("2-signed-in");
}

TEST_F(Journey, TabMovesFromTheIdToThePasswordAndBack) {
    KavroProgram::Options options;
    options.name = "jiho";
    auto& jiho = person(options);
    // The id takes the keys as soon as the sign-in screen shows: no click first.
    ASSERT_TRUE(jiho.waitForText("User ID")) << jiho.describe();
    ASSERT_TRUE(jiho.waitUntil([&] { return jiho.state()->textInput; })) << jiho.describe();
    ASSERT_TRUE(jiho.type("jiho.park"));
    ASSERT_TRUE(jiho.waitForText("jiho.park")) << jiho.describe();
    ASSERT_TRUE(jiho.key("Tab"));
    // The password field has the keys now: its keypad is up, and the id stays as typed.
    ASSERT_TRUE(jiho.waitForText("완료")) << jiho.describe();
    ASSERT_TRUE(jiho.type(People::password));
    ASSERT_TRUE(jiho.waitForText("●●●●●●●●●●", false)) << jiho.describe();
    EXPECT_TRUE(People::shows(jiho, "jiho.park")) << jiho.describe();
    EXPECT_FALSE(People::shows(jiho, People::password)) << "the password in clear";
    jiho.picture("1-tabbed-to-the-password");

    // Shift+Tab goes back to the id (the keypad goes down), Tab forward again keeps the password.
    ASSERT_TRUE(jiho.key("Tab", KavroProgram::shift));
    ASSERT_TRUE(jiho.waitUntil([&] { return !People::shows(jiho, "완료"); })) << jiho.describe();
    ASSERT_TRUE(jiho.type("x"));
    ASSERT_TRUE(jiho.waitForText("jiho.parkx")) << jiho.describe();
    ASSERT_TRUE(jiho.key("Backspace"));
    ASSERT_TRUE(jiho.key("Tab"));
    ASSERT_TRUE(jiho.waitForText("완료")) << jiho.describe();
    ASSERT_TRUE(jiho.key("Return"));
    ASSERT_TRUE(jiho.waitForText("6-digit PIN")) << jiho.describe();
    jiho.picture("2-signed-in");
}

TEST_F(Journey, ComposeEditWithKeysAndShortcutsSendWithEnterOnce) {
    KavroProgram::Options options;
    options.name = "jiwoo";
    auto& jiwoo = person(options);
    options.name = "soyeon";
    auto& soyeon = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "102938"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(soyeon, "soyeon.kwon", "564738"));
    ASSERT_NO_FATAL_FAILURE(People::openRoom(jiwoo, "권소연"));
    ASSERT_NO_FATAL_FAILURE(People::openRoom(soyeon, "한지우"));

    // The field sits between the emoticon key and the send button.
    ASSERT_NO_FATAL_FAILURE(RoomSteps::tapField(jiwoo));
    ASSERT_TRUE(jiwoo.type("Hello wrld"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "Hello wrld"; })) << jiwoo.describe();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(jiwoo.key("Left"));
    ASSERT_TRUE(jiwoo.type("o"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "Hello world"; })) << jiwoo.describe();
    // End, then Shift+Home selects the whole line; typing replaces the selection.
    ASSERT_TRUE(jiwoo.key("End"));
    ASSERT_TRUE(jiwoo.key("Home", KavroProgram::shift));
    ASSERT_TRUE(jiwoo.type("Hi"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "Hi"; })) << jiwoo.describe();
    // Select all, cut, paste.
    ASSERT_TRUE(jiwoo.type(" there"));
    ASSERT_TRUE(jiwoo.key("A", KavroProgram::control));
    ASSERT_TRUE(jiwoo.key("X", KavroProgram::control));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo).empty(); })) << jiwoo.describe();
    ASSERT_TRUE(jiwoo.key("V", KavroProgram::control));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "Hi there"; })) << jiwoo.describe();
    jiwoo.picture("1-composed");

    ASSERT_TRUE(jiwoo.key("Return"));
    // Sent once: the field empties and the room shows the message once.
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo).empty(); })) << jiwoo.describe();
    ASSERT_TRUE(jiwoo.waitUntil([&] { return countShown(jiwoo, "Hi there") == 1; })) << jiwoo.describe();
    ASSERT_TRUE(jiwoo.key("Return"));
    ASSERT_TRUE(jiwoo.type("."));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "."; })) << jiwoo.describe();
    EXPECT_EQ(countShown(jiwoo, "Hi there"), 1) << "Return on an empty field sends nothing";
    jiwoo.picture("2-sent");

    // The other person receives it once.
    ASSERT_TRUE(soyeon.waitForText("Hi there", false)) << soyeon.describe();
    EXPECT_EQ(countShown(soyeon, "Hi there"), 1) << soyeon.describe();
    soyeon.picture("3-received");
    EXPECT_FALSE(People::shows(soyeon, "Hello wrld"));
}

TEST_F(Journey, KoreanThroughTheInputMethod) {
    KavroProgram::Options options;
    options.name = "jiwoo";
    auto& jiwoo = person(options);
    options.name = "soyeon";
    auto& soyeon = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "102938"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(soyeon, "soyeon.kwon", "564738"));
    ASSERT_NO_FATAL_FAILURE(People::openRoom(jiwoo, "권소연"));
    ASSERT_NO_FATAL_FAILURE(People::openRoom(soyeon, "한지우"));

    ASSERT_NO_FATAL_FAILURE(RoomSteps::tapField(jiwoo));
    // The input method builds each syllable from its letters, then commits it.
    for (const char* step : {"ㅎ", "하", "한"})
        ASSERT_TRUE(jiwoo.compose(step));
    EXPECT_EQ(jiwoo.state()->composition, "한");
    jiwoo.picture("1-composing");
    ASSERT_TRUE(jiwoo.commit("한"));
    for (const char* step : {"ㄱ", "그", "글"})
        ASSERT_TRUE(jiwoo.compose(step));
    ASSERT_TRUE(jiwoo.commit("글"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "한글"; })) << jiwoo.describe();
    EXPECT_EQ(jiwoo.state()->composition, "");

    ASSERT_TRUE(jiwoo.key("Return"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo).find("한글") == std::string::npos; }))
        << jiwoo.describe();
    ASSERT_TRUE(soyeon.waitForText("한글", false)) << soyeon.describe();
    EXPECT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo).empty(); }, 10))
        << "the field keeps the sent text\n"
        << jiwoo.describe();
    soyeon.picture("2-received");
}

// The emoticon keypad stands where a phone's keyboard would; on a desktop the person goes on typing
// on the keyboard while it is up.
TEST_F(Journey, TypingWhileTheEmoticonKeypadIsUp) {
    KavroProgram::Options options;
    options.name = "jiwoo";
    auto& jiwoo = person(options);
    options.name = "soyeon";
    auto& soyeon = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "102938"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(soyeon, "soyeon.kwon", "564738"));
    ASSERT_NO_FATAL_FAILURE(People::openRoom(jiwoo, "권소연"));
    ASSERT_NO_FATAL_FAILURE(People::openRoom(soyeon, "한지우"));

    ASSERT_TRUE(jiwoo.tapText("☺")) << jiwoo.describe();
    // The keypad's first row of emoticons, under its menu, below the send button's row.
    auto send = jiwoo.waitForText("전송");
    ASSERT_TRUE(send) << jiwoo.describe();
    for (double x : {30.0, 111.0})
        ASSERT_TRUE(jiwoo.tap(x, send->midY() + 95));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "\uFFFC\uFFFC"; })) << jiwoo.describe();
    ASSERT_TRUE(jiwoo.waitUntil([&] { return jiwoo.state()->textInput; })) << jiwoo.describe();
    ASSERT_TRUE(jiwoo.type(" text x"));
    ASSERT_TRUE(jiwoo.key("Backspace"));
    for (const char* step : {"ㅎ", "하", "한"})
        ASSERT_TRUE(jiwoo.compose(step));
    ASSERT_TRUE(jiwoo.commit("한"));
    for (const char* step : {"ㄱ", "그", "글"})
        ASSERT_TRUE(jiwoo.compose(step));
    ASSERT_TRUE(jiwoo.commit("글"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "\uFFFC\uFFFC text 한글"; }))
        << jiwoo.describe();
    jiwoo.picture("1-typed-with-the-keypad-up");

    ASSERT_TRUE(jiwoo.key("Return"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo).empty(); })) << jiwoo.describe();
    // The colleague gets the emoticons and the text in one message.
    ASSERT_TRUE(soyeon.waitForText([](const std::string& t) { return t == "\uFFFC\uFFFC text 한글"; }, false))
        << soyeon.describe();
    soyeon.picture("2-received");
}

}  // namespace
}  // namespace journey
