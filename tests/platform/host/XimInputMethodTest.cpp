#include "platform/host/XimInputMethod.h"

// Before Xlib, whose None macro is a name of GoogleTest's.
#include <gtest/gtest.h>
// clang-format off
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/InputMethodKeys.h"
#include "tests/support/InputMethodDesktop.h"

namespace ui::test {
namespace {

using testsupport::InputMethodDesktop;

// A field as the window's is: what is committed, what is composing, and Return sends the line.
class Field : public InputMethodKeys::Target {
  public:
    void commit(const std::string& text) override {
        composition.clear();
        line += text;
    }
    void compose(const std::string& text) override { composition = text; }
    void commitComposition() override { line += std::exchange(composition, {}); }
    void type(const KeyStroke& key) override {
        if (key.keysym == XK_Return) {
            sent.push_back(std::exchange(line, {}));
        } else if (key.keysym == XK_BackSpace && !line.empty()) {
            line.pop_back();
        } else if (key.keysym >= 0x20 && key.keysym < 0x7f) {
            line += static_cast<char>(key.keysym);
        }
    }
    std::string line;
    std::string composition;
    std::vector<std::string> sent;
};

// An XIM server (uim's with byeoru, unless a test names another) on a display of its own, and a window
// of this test's that types through it, key after key as fast as the server answers.
class XimInputMethodTest : public ::testing::Test {
  protected:
    virtual InputMethodDesktop::Engine engine() const { return InputMethodDesktop::Engine::uim; }

    void SetUp() override {
        home_ = std::filesystem::temp_directory_path() /
                ("kavro-xim-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        ASSERT_TRUE(desktop_.start(engine(), home_)) << desktop_.error();
        for (const auto& [name, value] : desktop_.environment()) {
            if (name == "DISPLAY") {
                displayName_ = value;
            }
        }
        display_ = XOpenDisplay(displayName_.c_str());
        ASSERT_NE(display_, nullptr);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
        XMapWindow(display_, window_);
        XSync(display_, False);
        ASSERT_TRUE(XimInputMethod::useUtf8CharacterType());
        ASSERT_NO_FATAL_FAILURE(connect());
    }
    // The window's keys go through the server, once it answered.
    void connect() {
        keys_ = std::make_unique<InputMethodKeys>(
            std::make_unique<XimInputMethod>(displayName_, desktop_.serverName(), window_,
                                             [this](const KeyStroke& key) {
                                                 return static_cast<std::uint32_t>(XkbKeycodeToKeysym(
                                                     display_, static_cast<KeyCode>(key.keycode), 0,
                                                     key.state & ShiftMask ? 1 : 0));
                                             }),
            field_);
        keys_->windowFocused();
        keys_->setActive(true);
        ASSERT_TRUE(until([&] { return keys_->isConnected(); }))
            << desktop_.serverName() << " never answered";
    }
    void TearDown() override {
        desktop_.continueInputMethod();
        keys_.reset();
        if (display_) {
            XCloseDisplay(display_);
        }
        desktop_.bus.stop();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // Pumps the keys (on a clock of the test's: `late` moves it past the input method's patience)
    // until `done`; false after ten seconds.
    bool until(const std::function<bool()>& done, bool late = false) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            clock_ += late ? InputMethodKeys::answerPatience : 0.001;
            keys_->pump(clock_);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Keys pressed and let go, as xdotool names them ("shift+space", "ctrl+space"), without waiting
    // between them.
    void press(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            const auto plus = name.find('+');
            const std::string modifier = plus == std::string::npos ? "" : name.substr(0, plus);
            const KeySym symbol =
                XStringToKeysym(name.substr(plus == std::string::npos ? 0 : plus + 1).c_str());
            KeyStroke key;
            key.keysym = static_cast<std::uint32_t>(symbol);
            key.keycode = XKeysymToKeycode(display_, symbol);
            key.state = modifier == "shift" ? ShiftMask : modifier == "ctrl" ? ControlMask : 0;
            keys_->press(key);
            key.release = true;
            keys_->press(key);
        }
    }
    // Keys pressed as a person types them, one every 15 ms.
    void typeAtPace(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            press({name});
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
            until([&] { return std::chrono::steady_clock::now() >= next; });
        }
    }
    void type(const std::string& letters) {
        for (char letter : letters) {
            press({std::string(1, letter)});
        }
    }
    bool answered() {
        return until([&] { return keys_->isIdle(); });
    }
    // Korean on, seen by a syllable it commits (a server may compose in a window of its own); the
    // line is left as it was.
    void switchToKorean() {
        const std::string line = field_.line;
        press({desktop_.switchToKoreanKey(), "r", "k", "1"});
        ASSERT_TRUE(until([&] { return keys_->isIdle() && field_.line == line + "가1"; }))
            << "Korean did not come on: " << field_.line;
        field_.line = line;
    }

    InputMethodDesktop desktop_;
    std::filesystem::path home_;
    std::string displayName_;
    Display* display_ = nullptr;
    unsigned long window_ = 0;
    Field field_;
    std::unique_ptr<InputMethodKeys> keys_;
    double clock_ = 0;
};

// A word and Return, twenty times with no pause: each Return sends its whole word. uim hands the
// Return back before it commits the syllable the Return ends, and commits only once it has its
// replies; the syllable still comes first.
TEST_F(XimInputMethodTest, ReturnSendsTheSyllableItEndsEveryTime) {
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    for (int i = 0; i < 20; ++i) {
        type("gksrmf");
        press({"Return"});
    }
    type("rk1");
    press({"Return"});
    ASSERT_TRUE(answered());
    std::vector<std::string> expected(20, "한글");
    expected.push_back("가1");
    EXPECT_EQ(field_.sent, expected);
    EXPECT_EQ(field_.line, "");
    EXPECT_EQ(field_.composition, "");
}

// Killed while a key waits on it, and started again: Korean types again.
TEST_F(XimInputMethodTest, AServerKilledWhileAKeyWaitsIsTakenAgainWhenItStartsAgain) {
    ASSERT_TRUE(desktop_.stopInputMethod()) << desktop_.error();
    type("x");
    ASSERT_TRUE(until([&] { return field_.line == "x"; }, true)) << "the key waited for the hung server";
    ASSERT_TRUE(desktop_.killInputMethod()) << desktop_.error();
    ASSERT_TRUE(until([&] { return !keys_->isConnected(); }));
    ASSERT_TRUE(desktop_.startInputMethod()) << desktop_.error();
    ASSERT_TRUE(until([&] { return keys_->isConnected(); })) << "the server started again was not taken";
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    type("rk");
    press({"Return"});
    ASSERT_TRUE(answered());
    EXPECT_EQ(field_.sent, std::vector<std::string>{"x가"});
}

// Stopped while a syllable composes and keys are typed, then going on: the keys came as they are
// after the syllable, nothing is typed twice, and Korean types again.
TEST_F(XimInputMethodTest, AServerThatGoesOnAfterAHangTypesNothingTwice) {
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    type("gks");
    ASSERT_TRUE(until([&] { return keys_->isIdle() && field_.composition == "한"; }));
    ASSERT_TRUE(desktop_.stopInputMethod()) << desktop_.error();
    type("dkssud");
    ASSERT_TRUE(until([&] { return keys_->isIdle(); }, true));
    EXPECT_EQ(field_.line, "한dkssud");
    ASSERT_TRUE(desktop_.continueInputMethod()) << desktop_.error();
    // Once it answered the key it was given, Korean composes again.
    ASSERT_TRUE(until([&] { return keys_->takesKeys(); }));
    type("rk");
    press({"Return"});
    ASSERT_TRUE(answered());
    EXPECT_EQ(field_.sent, std::vector<std::string>{"한dkssud가"});
}

// The same in its Latin mode, where it hands every key back: no letter comes twice.
TEST_F(XimInputMethodTest, InItsLatinModeAServerThatGoesOnAfterAHangTypesNoLetterTwice) {
    type("ab");
    ASSERT_TRUE(answered());
    ASSERT_TRUE(desktop_.stopInputMethod()) << desktop_.error();
    type("cde");
    ASSERT_TRUE(until([&] { return keys_->isIdle(); }, true));
    ASSERT_TRUE(desktop_.continueInputMethod()) << desktop_.error();
    ASSERT_TRUE(until([&] { return keys_->takesKeys(); }));
    type("fg");
    press({"Return"});
    ASSERT_TRUE(answered());
    EXPECT_EQ(field_.sent, std::vector<std::string>{"abcdefg"});
}

// Each family of XIM servers, as its users start it: IMdkit's (nabi), IBus's and fcitx 5's own, and
// uim's. One server start carries the checks of a person's day with it.
struct Server {
    InputMethodDesktop::Engine engine;
    const char* name;
    // Its composition shows in the window's field (else in a window of its own, gone with it).
    bool composesInTheField;
};

class XimServersTest : public XimInputMethodTest, public ::testing::WithParamInterface<Server> {
  protected:
    InputMethodDesktop::Engine engine() const override { return GetParam().engine; }
};

TEST_P(XimServersTest, KoreanTypesThroughTheServerWhicheverFamilyItIs) {
    // Korean on, twenty words each sent whole by its Return at a person's pace, then 가1.
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    std::vector<std::string> word{"g", "k", "s", "r", "m", "f", "Return"};
    for (int i = 0; i < 20; ++i) {
        typeAtPace(word);
    }
    typeAtPace({"r", "k", "1", "Return"});
    ASSERT_TRUE(answered());
    std::vector<std::string> expected(20, "한글");
    expected.push_back("가1");
    EXPECT_EQ(field_.sent, expected);

    // Off and on again by its own key: a server that stops asking for keys is turned on again.
    press({desktop_.switchToKoreanKey(), "a"});
    ASSERT_TRUE(answered());
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    type("gks");
    press({"Return"});
    ASSERT_TRUE(answered());
    EXPECT_EQ(field_.sent.back(), "a한");

    // Killed while a key waits on it, with a syllable composing: the syllable stays, the keys come
    // as they are.
    type("dkssud");
    ASSERT_TRUE(until([&] {
        return keys_->isIdle() && field_.line == "안" &&
               (!GetParam().composesInTheField || field_.composition == "녕");
    }));
    ASSERT_TRUE(desktop_.stopInputMethod()) << desktop_.error();
    type("r");
    keys_->pump(clock_);
    ASSERT_TRUE(desktop_.killInputMethod()) << desktop_.error();
    ASSERT_TRUE(until([&] { return !keys_->isConnected() && keys_->isIdle(); }));
    type("k");
    press({"Return"});
    ASSERT_TRUE(answered());
    EXPECT_EQ(field_.sent.back(), GetParam().composesInTheField ? "안녕rk" : "안rk");

    // Started again, it is taken again and types Korean.
    ASSERT_TRUE(desktop_.startInputMethod()) << desktop_.error();
    ASSERT_TRUE(until([&] { return keys_->isConnected(); })) << "the server started again was not taken";
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    type("rmf");
    press({"Return"});
    ASSERT_TRUE(answered());
    EXPECT_EQ(field_.sent.back(), "글");

    // The program quits, and the next one still finds the server.
    keys_.reset();
    ASSERT_NO_FATAL_FAILURE(connect());
    EXPECT_TRUE(desktop_.isRunning()) << desktop_.serverName() << " ended";
}

INSTANTIATE_TEST_SUITE_P(Families, XimServersTest,
                         ::testing::Values(Server{InputMethodDesktop::Engine::uim, "uim", true},
                                           Server{InputMethodDesktop::Engine::nabi, "nabi", true},
                                           Server{InputMethodDesktop::Engine::ibusXim, "ibusXim", true},
                                           // In its own window unless set to compose on the spot.
                                           Server{InputMethodDesktop::Engine::fcitxXim, "fcitxXim", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui::test
