// Korean typed as a Korean employee on Linux types it: through the desktop's input method (IBus or
// fcitx 5 with their Hangul engines and their XIM servers beside them, or uim's XIM server with
// byeoru, at their default settings, in the ko_KR.UTF-8 locale) on the display's keyboard. What the
// person types is what the colleague gets: Return or a click on 전송 sends the syllable being
// composed, BackSpace and the arrows edit, a key typed after a syllable comes after it, a click
// elsewhere keeps the syllable in its field and acts after the keys typed before it, and an input
// method that restarts, starts late or hangs for a while (at the program's start too) loses and
// doubles nothing. In the input method's Latin mode, dead keys and Compose type what they compose.

#include <unistd.h>

#include <random>

#include "tests/journeys/Journey.h"
#include "tests/journeys/People.h"
#include "tests/journeys/RoomSteps.h"
#include "tests/journeys/SessionSteps.h"
#include "tests/journeys/WireColleague.h"
#include "tests/support/InputMethodDesktop.h"

namespace journey {
namespace {

using testsupport::InputMethodDesktop;

class KoreanOnTheDesktopKeyboard : public Journey {
  protected:
    void TearDown() override {
        // A daemon a journey left stopped goes on, so that it can end.
        desktop_.continueInputMethod();
        Journey::TearDown();
        desktop_.bus.stop();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // The desktop with its input method (or without, the session starting it later), its keyboard
    // `layout` as setxkbmap's arguments (none: the US one).
    void startDesktop(InputMethodDesktop::Engine engine, bool withInputMethod = true,
                      const std::vector<std::string>& layout = {}) {
        home_ = std::filesystem::temp_directory_path() / ("kavro-desktop-" + std::to_string(::getpid()) +
                                                          "-" + std::to_string(std::random_device{}()));
        ASSERT_TRUE(desktop_.start(engine, home_, withInputMethod)) << desktop_.error();
        if (!layout.empty()) {
            ASSERT_TRUE(desktop_.keyboardLayout(layout)) << desktop_.error();
        }
    }
    void startProgram() {
        KavroProgram::Options options;
        options.name = "jiwoo";
        options.environment = desktop_.environment();
        jiwoo_ = &person(options);
    }
    // With the field that has the keys.
    void switchToKorean() {
        ASSERT_TRUE(desktop_.focus("Kavro"));
        ASSERT_TRUE(desktop_.switchToKorean());
        // A server that composes in its own window shows the program nothing until it commits: the
        // words typed next tell.
        if (!composesInTheField())
            return;
        // Korean is on once a letter composes.
        ASSERT_TRUE(desktop_.type("g"));
        ASSERT_TRUE(composes("ㅎ"));
        ASSERT_TRUE(desktop_.keys({"BackSpace"}));
        ASSERT_TRUE(composes(""));
    }

    // After a start again: fcitx 5 as IBus takes its names on the bus in steps, and a connection
    // made in between ends at once, taking the switch key with it; the person presses it again.
    void switchToKoreanOnceSettled() {
        if (!composesInTheField())
            return switchToKorean();
        ASSERT_TRUE(desktop_.focus("Kavro"));
        for (int tries = 0; tries < 3; ++tries) {
            ASSERT_TRUE(desktop_.switchToKorean());
            ASSERT_TRUE(desktop_.type("g"));
            const bool on = jiwoo_->waitUntil([&] { return jiwoo_->state()->composition == "ㅎ"; }, 5);
            ASSERT_TRUE(desktop_.keys({"BackSpace"}));
            if (on) {
                ASSERT_TRUE(composes(""));
                return;
            }
        }
        FAIL() << "Korean did not come on: " << jiwoo_->log();
    }

    // How the person starts typing: Korean switched on, the input method in its Latin mode, or
    // before the session starts the input method.
    enum class Typing { korean, latin, beforeTheInputMethod };

    // The person in the room of two with the colleague, on the desktop, the field with the keys.
    void startTyping(InputMethodDesktop::Engine engine, Typing typing = Typing::korean,
                     const std::vector<std::string>& layout = {}) {
        ASSERT_NO_FATAL_FAILURE(startDesktop(engine, typing != Typing::beforeTheInputMethod, layout));
        colleague_ = std::make_unique<WireColleague>("jiwoo.han");
        ASSERT_TRUE(colleague_->signedIn);
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_NO_FATAL_FAILURE(People::signInWithPinLock(*jiwoo_, "jiwoo.han", "102938"));
        ASSERT_NO_FATAL_FAILURE(People::openRoom(*jiwoo_, WireColleague::name));
        ASSERT_NO_FATAL_FAILURE(RoomSteps::tapField(*jiwoo_));
        if (typing == Typing::korean) {
            ASSERT_NO_FATAL_FAILURE(switchToKorean());
        }
    }

    // Whether the input method shows its composition in the program's field (all but an XIM server
    // that offers no style for it, as fcitx 5's at its defaults).
    bool composesInTheField() { return saidTimes("(composing in its own window)") == 0; }
    // The syllable composing, where the field shows it.
    bool composing(const std::string& syllable) { return !composesInTheField() || composes(syllable); }
    bool composes(const std::string& syllable) {
        return jiwoo_->waitUntil([&] { return jiwoo_->state()->composition == syllable; });
    }
    bool fieldShows(const std::string& text) {
        return jiwoo_->waitUntil([&] { return RoomSteps::fieldText(*jiwoo_) == text; });
    }
    // Return sends: the colleague gets exactly the text, and the field empties.
    void sends(const std::string& text) {
        ASSERT_TRUE(desktop_.keys({"Return"}));
        ASSERT_EQ(colleague_->nextHeard().value_or("(nothing)"), text);
        EXPECT_TRUE(fieldShows("")) << jiwoo_->describe();
    }

    void typeAndSend() {
        // A word: Return sends the syllable still composing with it.
        ASSERT_TRUE(desktop_.type("gksrmf"));
        ASSERT_TRUE(composes("글")) << jiwoo_->describe();
        jiwoo_->picture("1-composing");
        ASSERT_NO_FATAL_FAILURE(sends("한글"));

        // BackSpace while composing takes the last letter back.
        ASSERT_TRUE(desktop_.type("dkssud"));
        ASSERT_TRUE(composes("녕"));
        ASSERT_TRUE(desktop_.keys({"BackSpace"}));
        ASSERT_TRUE(composes("녀"));
        ASSERT_NO_FATAL_FAILURE(sends("안녀"));

        // A digit after a syllable comes after it; BackSpace with nothing composing erases.
        ASSERT_TRUE(desktop_.type("rk1"));
        ASSERT_TRUE(fieldShows("가1")) << jiwoo_->describe();
        ASSERT_TRUE(desktop_.keys({"BackSpace"}));
        ASSERT_TRUE(fieldShows("가")) << jiwoo_->describe();
        ASSERT_TRUE(desktop_.type("1"));
        ASSERT_TRUE(fieldShows("가1")) << jiwoo_->describe();
        jiwoo_->picture("2-digit-after-the-syllable");
        ASSERT_NO_FATAL_FAILURE(sends("가1"));

        // Left moves the caret: the next syllable goes before the one typed first.
        ASSERT_TRUE(desktop_.type("dk"));
        ASSERT_TRUE(composes("아"));
        ASSERT_TRUE(desktop_.keys({"Left"}));
        ASSERT_TRUE(desktop_.type("rk"));
        ASSERT_TRUE(composes("가"));
        ASSERT_NO_FATAL_FAILURE(sends("가아"));
        jiwoo_->picture("3-sent");
    }

    // A real click (the X pointer) at a point of the window.
    void click(double x, double y) {
        const double scale = desktop_.windowWidth("Kavro") / jiwoo_->state()->width;
        ASSERT_GT(scale, 0);
        ASSERT_TRUE(desktop_.click("Kavro", x, y, scale));
    }
    // Times the program said this on its console.
    std::size_t saidTimes(const std::string& line) {
        std::size_t count = 0;
        const std::string log = jiwoo_->log();
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }
    // Times the program reached an input method.
    std::size_t connections() { return saidTimes("input method: connected"); }

    // A click on 전송 sends the syllable still composing with the word; the next message starts
    // clean. A click on the list keeps the syllable in the field.
    void clickWhileComposing() {
        ASSERT_TRUE(desktop_.type("gksrmf"));
        ASSERT_TRUE(composes("글")) << jiwoo_->describe();
        auto send = jiwoo_->waitForText("전송");
        ASSERT_TRUE(send) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(click(send->midX(), send->midY()));
        ASSERT_EQ(colleague_->nextHeard().value_or("(nothing)"), "한글");
        EXPECT_TRUE(fieldShows("")) << jiwoo_->describe();
        ASSERT_TRUE(composes(""));
        ASSERT_TRUE(desktop_.type("dkssud"));
        ASSERT_TRUE(composes("녕")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(sends("안녕"));

        ASSERT_TRUE(desktop_.type("gksrmf"));
        ASSERT_TRUE(composes("글")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(click(jiwoo_->state()->width / 2, jiwoo_->state()->height / 2));
        ASSERT_TRUE(fieldShows("한글")) << jiwoo_->describe();
        jiwoo_->picture("4-after-a-click-on-the-list");
        ASSERT_NO_FATAL_FAILURE(click(send->x - 80, send->midY()));
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return jiwoo_->state()->textInput; })) << jiwoo_->describe();
        ASSERT_TRUE(desktop_.type("rk"));
        ASSERT_TRUE(composes("가")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(sends("한글가"));
    }

    // The input method stops answering (SIGSTOP) while a word is typed: the keys come as they are
    // after one wait, nothing comes twice when it goes on, and Korean types again.
    void inputMethodHangs() {
        ASSERT_TRUE(desktop_.type("gks"));
        ASSERT_TRUE(composes("한")) << jiwoo_->describe();
        ASSERT_TRUE(desktop_.stopInputMethod()) << desktop_.error();
        ASSERT_TRUE(desktop_.type("rmf"));
        const bool typed = fieldShows("한rmf");
        ASSERT_TRUE(desktop_.continueInputMethod()) << desktop_.error();
        ASSERT_TRUE(typed) << jiwoo_->describe();
        // Once it answers the key it was given, it takes the keys again.
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return saidTimes("input method: it answers again") > 0; }))
            << jiwoo_->log();
        ASSERT_TRUE(desktop_.type("dkssud"));
        ASSERT_TRUE(composes("녕")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(sends("한rmf안녕"));
    }

    // The input method stops while a syllable is composing; a key typed and a click on 전송 right
    // after it: the click waits for the key, so the message is all that was typed, and the next
    // message starts clean once the input method goes on.
    void clickAfterAKeyTheInputMethodHolds() {
        ASSERT_TRUE(desktop_.type("tpdy"));
        ASSERT_TRUE(composes("요")) << jiwoo_->describe();
        auto send = jiwoo_->waitForText("전송");
        ASSERT_TRUE(send) << jiwoo_->describe();
        const double scale = desktop_.windowWidth("Kavro") / jiwoo_->state()->width;
        ASSERT_TRUE(desktop_.stopInputMethod()) << desktop_.error();
        ASSERT_TRUE(desktop_.type("x"));
        ASSERT_TRUE(desktop_.click("Kavro", send->midX(), send->midY(), scale));
        const auto heard = colleague_->nextHeard();
        ASSERT_TRUE(desktop_.continueInputMethod()) << desktop_.error();
        ASSERT_EQ(heard.value_or("(nothing)"), "세요x");
        EXPECT_TRUE(fieldShows("")) << jiwoo_->describe();
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return saidTimes("input method: it answers again") > 0; }))
            << jiwoo_->log();
        ASSERT_TRUE(desktop_.type("dkssud"));
        ASSERT_TRUE(composes("녕")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(sends("안녕"));
    }

    // US international with Compose on the right Alt, the input method in its Latin mode: dead keys
    // and a Compose sequence type their accented letters, and the message sends them. The US layout
    // after.
    void deadKeysAndCompose() {
        ASSERT_TRUE(desktop_.keyboardLayout({"-layout", "us", "-variant", "intl", "-option", "compose:ralt"}))
            << desktop_.error();
        ASSERT_TRUE(desktop_.keys(
            {"e", "dead_acute", "e", "u", "dead_diaeresis", "u", "x", "Multi_key", "apostrophe", "e", "y"}));
        ASSERT_TRUE(fieldShows("eéuüxéy")) << jiwoo_->describe();
        jiwoo_->picture("dead-keys-and-compose");
        ASSERT_NO_FATAL_FAILURE(sends("eéuüxéy"));
        ASSERT_TRUE(desktop_.keyboardLayout({"-layout", "us", "-variant", "", "-option", ""}))
            << desktop_.error();
    }
    // In the input method's Latin mode, once the program reached it: the dead keys, then Korean
    // switched on.
    void deadKeysThenKorean() {
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return connections() > 0; })) << jiwoo_->log();
        ASSERT_TRUE(desktop_.focus("Kavro"));
        ASSERT_NO_FATAL_FAILURE(deadKeysAndCompose());
        ASSERT_NO_FATAL_FAILURE(switchToKorean());
    }

    // The input method restarts (an update, `ibus restart`, `fcitx5 -r`): Korean types again.
    void inputMethodRestarts() {
        const auto before = connections();
        ASSERT_TRUE(desktop_.restartInputMethod()) << desktop_.error();
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return connections() > before; })) << jiwoo_->log();
        ASSERT_NO_FATAL_FAILURE(switchToKorean());
        ASSERT_TRUE(desktop_.type("gksrmf"));
        ASSERT_TRUE(composes("글")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(sends("한글"));
    }

    // No input method yet: keys type as they are; once it starts, Korean.
    void inputMethodStartsLater() {
        ASSERT_TRUE(desktop_.focus("Kavro"));
        ASSERT_TRUE(desktop_.type("rk1"));
        ASSERT_TRUE(fieldShows("rk1")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(sends("rk1"));
        ASSERT_TRUE(desktop_.startInputMethod()) << desktop_.error();
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return connections() > 0; })) << jiwoo_->log();
        ASSERT_NO_FATAL_FAILURE(switchToKorean());
        ASSERT_TRUE(desktop_.type("gksrmf"));
        ASSERT_TRUE(composes("글")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(sends("한글"));
    }

    // The input method hangs (stopped) when the program starts: the window comes as it does without
    // one, keys type as they are, and Korean types once it goes on.
    void startedBesideAHungInputMethod(InputMethodDesktop::Engine engine) {
        ASSERT_NO_FATAL_FAILURE(startDesktop(engine));
        ASSERT_TRUE(desktop_.stopInputMethod()) << desktop_.error();
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(jiwoo_->waitForText("User ID", true, 20)) << jiwoo_->describe();
        ASSERT_TRUE(jiwoo_->tapText("User ID")) << jiwoo_->describe();
        ASSERT_TRUE(desktop_.focus("Kavro"));
        ASSERT_TRUE(desktop_.type("jiwoo"));
        EXPECT_TRUE(jiwoo_->waitForText("jiwoo")) << jiwoo_->describe();
        jiwoo_->picture("1-typed-while-it-hangs");
        ASSERT_TRUE(desktop_.continueInputMethod()) << desktop_.error();
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return connections() > 0; })) << jiwoo_->log();
        ASSERT_NO_FATAL_FAILURE(switchToKorean());
        ASSERT_TRUE(desktop_.type("gks"));
        ASSERT_TRUE(composes("한")) << jiwoo_->describe();
        ASSERT_TRUE(desktop_.keys({"Tab"}));
        EXPECT_TRUE(jiwoo_->waitForText("jiwoo한")) << jiwoo_->describe();
        jiwoo_->picture("2-korean-once-it-goes-on");
    }

    // The person in the older room of two with the colleague, on the desktop, Korean on in its field.
    void startTypingInTheOlderRoom(InputMethodDesktop::Engine engine) {
        ASSERT_NO_FATAL_FAILURE(startDesktop(engine));
        colleague_ = std::make_unique<WireColleague>("jiwoo.han");
        ASSERT_TRUE(colleague_->signedIn);
        ASSERT_TRUE(colleague_->say("안녕하세요"));
        ASSERT_TRUE(colleague_->hears("안녕하세요"));
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_NO_FATAL_FAILURE(
            SessionSteps::signInOlderWithPinLock(*jiwoo_, "jiwoo.han", "246135", "한지우"));
        ASSERT_TRUE(jiwoo_->tapText("Communication")) << jiwoo_->describe();
        ASSERT_TRUE(jiwoo_->tapText("Chats")) << jiwoo_->describe();
        // The list has its answer and the busy overlay is gone once the tabs take taps again.
        ASSERT_TRUE(jiwoo_->waitForText("안녕하세요", false)) << jiwoo_->describe();
        ASSERT_TRUE(jiwoo_->waitForText("Chats")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(SessionSteps::tapShownText(*jiwoo_, WireColleague::name));
        auto field = jiwoo_->waitForText(RoomSteps::olderInputHint, false);
        ASSERT_TRUE(field) << jiwoo_->describe();
        olderField_ = *field;
        ASSERT_TRUE(jiwoo_->tap(field->midX(), field->midY()));
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return jiwoo_->state()->textInput; })) << jiwoo_->describe();
        ASSERT_TRUE(jiwoo_->waitUntil([&] { return connections() > 0; })) << jiwoo_->log();
        ASSERT_NO_FATAL_FAILURE(switchToKorean());
    }
    // The text in the older room's field: on its row, between its hint's left and the send button.
    std::string olderFieldText() {
        const double sendButton = jiwoo_->state()->width - 50;
        for (const auto& shown : jiwoo_->texts())
            if (shown.y < olderField_.y + olderField_.height && shown.y + shown.height > olderField_.y &&
                shown.x >= olderField_.x - 20 && shown.x + shown.width <= sendButton &&
                shown.text != RoomSteps::olderInputHint && shown.text != "☺")
                return shown.text;
        return "";
    }
    bool olderFieldShows(const std::string& text) {
        return jiwoo_->waitUntil([&] { return olderFieldText() == text; });
    }
    // Letters and Return at this pace: the colleague gets exactly the text.
    void sendsTyped(const std::string& letters, const std::string& text, int delay = 40) {
        ASSERT_TRUE(desktop_.typeThenKey(letters, "Return", delay));
        ASSERT_EQ(colleague_->nextHeard().value_or("(nothing)"), text);
    }

    InputMethodDesktop desktop_;
    std::filesystem::path home_;
    std::unique_ptr<WireColleague> colleague_;
    KavroProgram* jiwoo_ = nullptr;
    KavroProgram::Shown olderField_;
};

TEST_F(KoreanOnTheDesktopKeyboard, IBusWithItsHangulEngine) {
    ASSERT_NO_FATAL_FAILURE(startTyping(InputMethodDesktop::Engine::ibus, Typing::latin));
    ASSERT_NO_FATAL_FAILURE(deadKeysThenKorean());
    ASSERT_NO_FATAL_FAILURE(typeAndSend());
    ASSERT_NO_FATAL_FAILURE(clickWhileComposing());
    ASSERT_NO_FATAL_FAILURE(inputMethodHangs());
    ASSERT_NO_FATAL_FAILURE(clickAfterAKeyTheInputMethodHolds());
    ASSERT_NO_FATAL_FAILURE(inputMethodRestarts());
}

TEST_F(KoreanOnTheDesktopKeyboard, FcitxWithItsHangulEngine) {
    ASSERT_NO_FATAL_FAILURE(startTyping(InputMethodDesktop::Engine::fcitx, Typing::latin));
    ASSERT_NO_FATAL_FAILURE(deadKeysThenKorean());
    ASSERT_NO_FATAL_FAILURE(typeAndSend());
    ASSERT_NO_FATAL_FAILURE(clickWhileComposing());
    ASSERT_NO_FATAL_FAILURE(inputMethodHangs());
    ASSERT_NO_FATAL_FAILURE(clickAfterAKeyTheInputMethodHolds());
    ASSERT_NO_FATAL_FAILURE(inputMethodRestarts());
}

// uim speaks to X programs only through XIM: Latin typed as it is (dead keys and Compose too), then
// Korean composed in the field, sent by Return and by a click on 전송, and kept by a click elsewhere,
// as with IBus.
TEST_F(KoreanOnTheDesktopKeyboard, UimWithByeoruThroughXim) {
    ASSERT_NO_FATAL_FAILURE(startTyping(InputMethodDesktop::Engine::uim, Typing::latin));
    ASSERT_TRUE(jiwoo_->waitUntil([&] { return connections() > 0; })) << jiwoo_->log();
    ASSERT_TRUE(desktop_.focus("Kavro"));
    ASSERT_TRUE(desktop_.type("ab"));
    ASSERT_TRUE(fieldShows("ab")) << jiwoo_->describe();
    ASSERT_NO_FATAL_FAILURE(sends("ab"));
    // The keys uim hands back type the keyboard's layout of now: German swaps y and z.
    ASSERT_TRUE(desktop_.keyboardLayout({"de"})) << desktop_.error();
    ASSERT_TRUE(desktop_.type("zy"));
    ASSERT_TRUE(fieldShows("zy")) << jiwoo_->describe();
    ASSERT_NO_FATAL_FAILURE(sends("zy"));
    ASSERT_NO_FATAL_FAILURE(deadKeysAndCompose());
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    ASSERT_NO_FATAL_FAILURE(typeAndSend());
    ASSERT_NO_FATAL_FAILURE(clickWhileComposing());
    ASSERT_NO_FATAL_FAILURE(inputMethodHangs());
    ASSERT_NO_FATAL_FAILURE(clickAfterAKeyTheInputMethodHolds());
}

// Each XIM server (uim's own, nabi on IMdkit, IBus's and fcitx 5's, each named by XMODIFIERS) and
// each daemon on the D-Bus path (IBus, fcitx 5, and fcitx 5 answering as IBus), one program start
// each, in the older room: words arrive whole and in order, twenty at 15 ms a key too; a click on
// the send button sends the syllable composing; the server killed while a key waits on it keeps the
// syllable, and Korean types once it is started again; and the server lives on.
struct Server {
    InputMethodDesktop::Engine engine;
    const char* name;
};

void PrintTo(const Server& server, std::ostream* out) {
    *out << server.name;
}

class KoreanThroughEachServer : public KoreanOnTheDesktopKeyboard,
                                public ::testing::WithParamInterface<Server> {};

TEST_P(KoreanThroughEachServer, InTheOlderRoom) {
    ASSERT_NO_FATAL_FAILURE(startTypingInTheOlderRoom(GetParam().engine));
    ASSERT_NO_FATAL_FAILURE(sendsTyped("gksrmf", "한글"));
    ASSERT_NO_FATAL_FAILURE(sendsTyped("rk1", "가1"));

    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(desktop_.typeThenKey("gksrmf", "Return", 15));
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(colleague_->nextHeard().value_or("(nothing)"), "한글") << "message " << i;
    jiwoo_->picture("1-twenty-words");

    // A server that composes in its own window (fcitx 5's XIM at its defaults) gives nothing back
    // when reset, to any XIM program: the click can send only what it committed.
    if (composesInTheField()) {
        ASSERT_TRUE(desktop_.type("gksrmf"));
        ASSERT_TRUE(composing("글")) << jiwoo_->describe();
        ASSERT_NO_FATAL_FAILURE(click(jiwoo_->state()->width - 25, olderField_.midY()));
        ASSERT_EQ(colleague_->nextHeard().value_or("(nothing)"), "한글");
        EXPECT_TRUE(composes("")) << jiwoo_->describe();
    }

    // Killed while a key waits on it, a syllable composing: the field keeps it, unless the server
    // showed it in its own window, which it takes with it.
    ASSERT_TRUE(desktop_.type("dkssud"));
    ASSERT_TRUE(composing("녕")) << jiwoo_->describe();
    const std::string kept = composesInTheField() ? "안녕rk" : "안rk";
    const auto before = connections();
    ASSERT_TRUE(desktop_.stopInputMethod()) << desktop_.error();
    ASSERT_TRUE(desktop_.type("rk"));
    ASSERT_TRUE(desktop_.killInputMethod()) << desktop_.error();
    EXPECT_TRUE(olderFieldShows(kept)) << jiwoo_->describe();
    jiwoo_->picture("2-killed-while-a-key-waits");
    ASSERT_TRUE(desktop_.startInputMethod()) << desktop_.error();
    ASSERT_TRUE(jiwoo_->waitUntil([&] { return connections() > before; })) << jiwoo_->log();
    ASSERT_NO_FATAL_FAILURE(switchToKoreanOnceSettled());
    ASSERT_NO_FATAL_FAILURE(sendsTyped("gksrmf", kept + "한글"));
    jiwoo_->picture("3-korean-after-a-start-again");
    EXPECT_TRUE(desktop_.isRunning()) << "the input method ended";
}

INSTANTIATE_TEST_SUITE_P(KoreanOnTheDesktopKeyboard, KoreanThroughEachServer,
                         ::testing::Values(Server{InputMethodDesktop::Engine::uim, "uim"},
                                           Server{InputMethodDesktop::Engine::nabi, "nabi"},
                                           Server{InputMethodDesktop::Engine::ibusXim, "ibusXim"},
                                           Server{InputMethodDesktop::Engine::fcitxXim, "fcitxXim"},
                                           Server{InputMethodDesktop::Engine::ibus, "ibus"},
                                           Server{InputMethodDesktop::Engine::fcitx, "fcitx"},
                                           Server{InputMethodDesktop::Engine::fcitxAsIBus, "fcitxAsIBus"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A Korean person who chose uim on a desktop that starts IBus whatever was chosen (GNOME), in a
// Korean session: the program takes the input method the desktop names, as GTK and Qt programs do.
TEST_F(KoreanOnTheDesktopKeyboard, UimNamedBesideARunningIBus) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(InputMethodDesktop::Engine::uim));
    ASSERT_TRUE(desktop_.startIBusBeside()) << desktop_.error();
    KavroProgram::Options options;
    options.name = "jiwoo";
    options.environment = desktop_.environment();
    options.environment.emplace_back("LANG", InputMethodDesktop::locale);
    options.unset = {"LC_ALL", "LC_CTYPE"};
    jiwoo_ = &person(options);
    ASSERT_TRUE(jiwoo_->tapText("아이디")) << jiwoo_->describe();
    ASSERT_TRUE(jiwoo_->waitUntil([&] { return connections() > 0; })) << jiwoo_->log();
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    ASSERT_TRUE(desktop_.type("gksrmfrk1"));
    EXPECT_TRUE(jiwoo_->waitForText("한글가1")) << jiwoo_->describe();
    jiwoo_->picture("uim-beside-ibus");
}

// A desktop whose IBus daemon hangs (stopped) when the program starts: the window comes as it does
// without one, keys type as they are, and Korean types once the daemon goes on.
TEST_F(KoreanOnTheDesktopKeyboard, AProgramStartedBesideAHungIBusOpensAndTypes) {
    ASSERT_NO_FATAL_FAILURE(startedBesideAHungInputMethod(InputMethodDesktop::Engine::ibus));
}

// The same beside uim's XIM server, stopped.
TEST_F(KoreanOnTheDesktopKeyboard, AProgramStartedBesideAHungUimOpensAndTypes) {
    ASSERT_NO_FATAL_FAILURE(startedBesideAHungInputMethod(InputMethodDesktop::Engine::uim));
}

TEST_F(KoreanOnTheDesktopKeyboard, IBusStartedAfterTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startTyping(InputMethodDesktop::Engine::ibus, Typing::beforeTheInputMethod));
    ASSERT_NO_FATAL_FAILURE(inputMethodStartsLater());
}

TEST_F(KoreanOnTheDesktopKeyboard, FcitxStartedAfterTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startTyping(InputMethodDesktop::Engine::fcitx, Typing::beforeTheInputMethod));
    ASSERT_NO_FATAL_FAILURE(inputMethodStartsLater());
}

// Korean left on from the id: the password is still typed as its keys, and signs in.
TEST_F(KoreanOnTheDesktopKeyboard, APasswordTypedWithKoreanOnIsThePassword) {
    ASSERT_NO_FATAL_FAILURE(startDesktop(InputMethodDesktop::Engine::ibus));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(jiwoo_->tapText("User ID")) << jiwoo_->describe();
    ASSERT_TRUE(jiwoo_->type("jiwoo.han"));
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    ASSERT_TRUE(jiwoo_->tapText("비밀번호를 입력해주세요.")) << jiwoo_->describe();
    ASSERT_TRUE(desktop_.type(People::password));
    ASSERT_TRUE(desktop_.keys({"Return"}));
    EXPECT_TRUE(jiwoo_->waitForText("6-digit PIN")) << jiwoo_->describe();
    jiwoo_->picture("signed-in-with-korean-on");
}

}  // namespace
}  // namespace journey
