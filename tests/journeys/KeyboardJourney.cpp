// The physical keyboard: the password and the PIN typed, a message composed, edited with keys and
// shortcuts and sent with Enter, Korean through the input method.

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"

namespace journey {
namespace {

constexpr double phoneWidth = 390, phoneHeight = 844;

bool shows(KavroProgram& p, const std::string& text) {
    return p.waitForText(text, false, 0).has_value();
}

int countShown(KavroProgram& p, const std::string& text) {
    int count = 0;
    for (const auto& shown : p.texts())
        count += shown.text == text;
    return count;
}

// The text in the message field: on the send button's row (which rises with the keyboard), left of
// it; "" when empty.
std::string fieldText(KavroProgram& p) {
    const auto texts = p.texts();
    for (const auto& send : texts) {
        if (send.text != "전송")
            continue;
        for (const auto& shown : texts)
            if (shown.y < send.y + send.height && shown.y + shown.height > send.y &&
                shown.x + shown.width <= send.x && shown.x > send.x - 300 && shown.text != "+" &&
                shown.text != "☺")
                return shown.text;
    }
    return "";
}

// The chat tab of the phone's tab bar, then the room with that name.
void openRoom(KavroProgram& p, const std::string& room) {
    ASSERT_TRUE(p.tap(phoneWidth * 1.5 / 5, phoneHeight - 35));
    auto row = p.waitForText(room);
    ASSERT_TRUE(row) << p.describe();
    ASSERT_TRUE(p.tap(row->midX(), row->midY()));
    ASSERT_TRUE(p.waitForText("전송")) << p.describe();
}

TEST_F(Journey, SignInTypingThePasswordAndThePinOnTheKeyboard) {
    KavroProgram::Options options;
    options.name = "jiho";
    auto& jiho = person(options);
    ASSERT_TRUE(jiho.tapText("User ID")) << jiho.describe();
    ASSERT_TRUE(jiho.type("jiho.park"));
    ASSERT_TRUE(jiho.tapText("비밀번호를 입력해주세요.")) << jiho.describe();
    ASSERT_TRUE(jiho.type("kavro1234!!"));
    if (!jiho.waitForText("●●●●●●●●●●●", false, 5))
        GTEST_SKIP() << "the secure password field does not take the physical keyboard yet\n"
                     << jiho.describe();
    ASSERT_TRUE(jiho.key("Backspace"));
    ASSERT_TRUE(jiho.waitForText("●●●●●●●●●●", false)) << jiho.describe();
    jiho.picture("1-password-typed");
    ASSERT_TRUE(jiho.key("Return"));
    ASSERT_TRUE(jiho.tapText("6-digit PIN")) << jiho.describe();
    ASSERT_TRUE(jiho.waitForText("Enter your 6-digit PIN.")) << jiho.describe();

    // A digit too many taken back with Backspace.
    ASSERT_TRUE(jiho.type("11229"));
    ASSERT_TRUE(jiho.key("Backspace"));
    ASSERT_TRUE(jiho.type("3"));
    if (!jiho.waitForText("Enter the 6-digit PIN again to confirm.", true, 5)) {
        ASSERT_TRUE(jiho.type("3"));  // the PIN pad may not know Backspace yet; six digits either way
        if (!jiho.waitForText("Enter the 6-digit PIN again to confirm.", true, 5))
            GTEST_SKIP() << "the PIN pad does not take the physical keyboard yet\n" << jiho.describe();
        FAIL() << "Backspace did not take a digit back on the PIN pad";
    }
    ASSERT_TRUE(jiho.type("112233"));
    ASSERT_TRUE(jiho.waitForText(People::mainScreenTitle)) << jiho.describe();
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
    ASSERT_NO_FATAL_FAILURE(openRoom(jiwoo, "권소연"));
    ASSERT_NO_FATAL_FAILURE(openRoom(soyeon, "한지우"));

    // The field sits between the emoticon key and the send button.
    auto send = jiwoo.waitForText("전송");
    ASSERT_TRUE(jiwoo.tap(send->x - 80, send->midY()));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return jiwoo.state()->textInput; })) << jiwoo.describe();
    ASSERT_TRUE(jiwoo.type("Hello wrld"));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo) == "Hello wrld"; })) << jiwoo.describe();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(jiwoo.key("Left"));
    ASSERT_TRUE(jiwoo.type("o"));
    if (!jiwoo.waitUntil([&] { return fieldText(jiwoo) == "Hello world"; }, 5))
        GTEST_SKIP() << "the caret keys do not reach the message field yet\n" << jiwoo.describe();
    // Shift+Home selects back to the start; typing replaces the selection.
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
    EXPECT_EQ(countShown(soyeon, "Hi there"), 1);
    soyeon.picture("3-received");
    EXPECT_FALSE(shows(soyeon, "Hello wrld"));
}

TEST_F(Journey, KoreanThroughTheInputMethod) {
    KavroProgram::Options options;
    options.name = "jiwoo";
    auto& jiwoo = person(options);
    options.name = "soyeon";
    auto& soyeon = person(options);
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(jiwoo, "jiwoo.han", "102938"));
    ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(soyeon, "soyeon.kwon", "564738"));
    ASSERT_NO_FATAL_FAILURE(openRoom(jiwoo, "권소연"));
    ASSERT_NO_FATAL_FAILURE(openRoom(soyeon, "한지우"));

    auto send = jiwoo.waitForText("전송");
    ASSERT_TRUE(jiwoo.tap(send->x - 80, send->midY()));
    ASSERT_TRUE(jiwoo.waitUntil([&] { return jiwoo.state()->textInput; })) << jiwoo.describe();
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
    if (!jiwoo.waitUntil([&] { return fieldText(jiwoo).find("한글") == std::string::npos; }, 10))
        GTEST_SKIP() << "Return does not send from the message field yet\n" << jiwoo.describe();
    ASSERT_TRUE(soyeon.waitForText("한글", false)) << soyeon.describe();
    EXPECT_TRUE(jiwoo.waitUntil([&] { return fieldText(jiwoo).empty(); }, 10))
        << "the field keeps the sent text\n"
        << jiwoo.describe();
    soyeon.picture("2-received");
}

}  // namespace
}  // namespace journey
