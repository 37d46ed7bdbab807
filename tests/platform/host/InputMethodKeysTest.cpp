#include "platform/host/InputMethodKeys.h"

#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "frameworks/securekeypad/SecureKeypadField.h"
#include "platform/host/EventTranslator.h"
#include "platform/host/XKeys.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "tests/platform/host/HostTestWindow.h"

namespace ui::test {
namespace {

namespace Event = InputMethodEvent;

// X modifier bits.
constexpr std::uint32_t kShift = 1 << 0, kControl = 1 << 2, kAlt = 1 << 3;

KeyStroke keyOf(std::uint32_t keysym, std::uint32_t state = 0) {
    KeyStroke key;
    key.keysym = keysym;
    key.keycode = 38;
    key.state = state;
    return key;
}

// An input method whose engine follows a script: for each key given to it in turn, what it sends
// back and whether it takes the key. Releases it never takes. A reset commits what it composes, as
// IBus's Hangul engine does.
class ScriptedInputMethod : public InputMethod {
  public:
    struct Reaction {
        std::vector<InputMethodMessage> sends;
        bool handled = true;
    };
    std::deque<Reaction> script;
    bool answers = true;    // answers keys at once
    bool connected = true;  // while false nothing goes out
    bool stopped = false;   // what it sends waits until it goes on
    std::vector<std::string> calls;
    std::vector<InputMethodMessage> outbox;
    std::vector<InputMethodMessage> held;
    std::string composing;
    std::uint64_t lastKey = 0;

    std::string name() const override { return "scripted"; }
    bool isConnected() const override { return connected; }
    void focusIn() override { calls.push_back("focus in"); }
    void focusOut() override { calls.push_back("focus out"); }
    void reset() override {
        calls.push_back("reset");
        if (!composing.empty()) {
            send({Event::Commit{composing}, Event::Composition{""}});
        }
    }
    void setCursorRect(int x, int y, int width, int height) override {
        calls.push_back("cursor " + std::to_string(x) + "," + std::to_string(y) + "," +
                        std::to_string(width) + "," + std::to_string(height));
    }
    std::uint64_t processKey(const KeyStroke& key) override {
        calls.push_back(std::string(key.release ? "release " : "key ") + std::to_string(key.keysym));
        const std::uint64_t number = ++lastKey;
        Reaction reaction{{}, false};
        if (!key.release && !script.empty()) {
            reaction = script.front();
            script.pop_front();
        }
        send(reaction.sends);
        if (answers) {
            send({Event::Answer{number, reaction.handled}});
        }
        return number;
    }
    void goOn() {
        stopped = false;
        send(std::exchange(held, {}));
    }
    std::vector<InputMethodMessage> takeMessages() override { return std::exchange(outbox, {}); }

  private:
    void send(const std::vector<InputMethodMessage>& messages) {
        for (const auto& message : messages) {
            if (const auto* composition = std::get_if<Event::Composition>(&message)) {
                composing = composition->text;
            } else if (std::holds_alternative<Event::Commit>(message)) {
                composing.clear();
            }
            (stopped ? held : outbox).push_back(message);
        }
    }
};

// A chat input: Return sends what it holds (and empties it); Shift+Return is a new line.
class SendingInput : public TextView {
  public:
    std::vector<std::string> sent;
    std::vector<KeyCommand> keyCommands() override {
        return {{keyInputReturn, keyModifierNone, [this](Responder&) {
                     sent.push_back(text());
                     setText("");
                 }}};
    }
};

class InputMethodKeysTest : public ::testing::Test {
  protected:
    HostTestWindow host;
    EventTranslator translator;
    std::vector<HostRequest> requests;
    InputMethodTarget target{translator, [this](HostRequest request) { requests.push_back(request); }};
    ScriptedInputMethod* method = nullptr;
    std::unique_ptr<InputMethodKeys> keys;
    std::shared_ptr<SendingInput> input = std::make_shared<SendingInput>();
    double now = 100;

    void SetUp() override {
        auto made = std::make_unique<ScriptedInputMethod>();
        method = made.get();
        keys = std::make_unique<InputMethodKeys>(std::move(made), target);
        input->setFrame({10, 700, 300, 48});
        host.harness.show(input);
        ASSERT_TRUE(input->becomeFirstResponder());
        keys->windowFocused();
        keys->setActive(true);
    }

    // Turns of the host's loop until no key waits for the input method.
    void pump() {
        for (int turn = 0; turn < 20; ++turn) {
            keys->pump(now);
            if (keys->isIdle()) {
                keys->pump(now);
                break;
            }
        }
        host.harness.settle();
    }
    // Each key pressed and released, as a keyboard does.
    void press(const std::vector<KeyStroke>& strokes) {
        for (KeyStroke key : strokes) {
            keys->press(key);
            key.release = true;
            keys->press(key);
        }
        pump();
    }
};

TEST_F(InputMethodKeysTest, WhatTheInputMethodHandsBackArrivesInItsOrder) {
    using Reaction = ScriptedInputMethod::Reaction;
    struct Case {
        const char* name;
        std::string before;
        std::vector<KeyStroke> keys;
        std::vector<Reaction> script;
        std::string text;
        std::vector<std::string> sent;
        TextRange selection;
    };
    const std::vector<Case> cases = {
        // IBus's Hangul engine takes every key in Korean mode: it commits the syllable, then
        // forwards a key it does not use.
        {"a forwarded key after the commit",
         "",
         {keyOf('r'), keyOf('k'), keyOf('1')},
         {{{Event::Composition{"ㄱ"}}},
          {{Event::Composition{"가"}}},
          {{Event::Commit{"가"}, Event::ForwardedKey{keyOf('1')}}}},
         "가1",
         {},
         {2, 0}},
        {"a forwarded Return sends the committed syllable",
         "",
         {keyOf('g'), keyOf('k'), keyOf('s'), keyOf(XK_Return)},
         {{{Event::Composition{"ㅎ"}}},
          {{Event::Composition{"하"}}},
          {{Event::Composition{"한"}}},
          {{Event::Commit{"한"}, Event::Composition{""}, Event::ForwardedKey{keyOf(XK_Return)}}}},
         "",
         {"한"},
         {0, 0}},
        // fcitx commits the syllable and leaves the Return to the program.
        {"a Return not taken after the commit",
         "",
         {keyOf('g'), keyOf(XK_Return)},
         {{{Event::Composition{"ㅎ"}}}, {{Event::Commit{"ㅎ"}}, false}},
         "",
         {"ㅎ"},
         {0, 0}},
        {"forwarded BackSpace and Left edit the field",
         "ab",
         {keyOf(XK_BackSpace), keyOf(XK_Left), keyOf('C', kShift)},
         {{{Event::ForwardedKey{keyOf(XK_BackSpace)}}}, {{Event::ForwardedKey{keyOf(XK_Left)}}}, {{}, false}},
         "Ca",
         {},
         {1, 0}},
        {"keys it does not take are typed as they are",
         "",
         {keyOf('h'), keyOf('!', kShift), keyOf(XK_KP_1), keyOf('x', kControl)},
         {{{}, false}, {{}, false}, {{}, false}, {{}, false}},
         "h!1",
         {},
         {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input->setText(c.before);
        input->sent.clear();
        method->script.assign(c.script.begin(), c.script.end());
        press(c.keys);
        EXPECT_EQ(input->text(), c.text);
        EXPECT_EQ(input->sent, c.sent);
        EXPECT_EQ(input->selectedRange(), c.selection);
        EXPECT_TRUE(method->script.empty());
        EXPECT_FALSE(translator.isComposing());
    }
}

TEST_F(InputMethodKeysTest, TheComposingTextShowsAtTheCaretUntilItIsCommitted) {
    method->script = {{{Event::Composition{"ㅎ"}}}, {{Event::Composition{"하"}}}};
    press({keyOf('g'), keyOf('k')});
    EXPECT_TRUE(translator.isComposing());
    EXPECT_EQ(input->editor().markedText(), "하");
    EXPECT_EQ(input->text(), "");
    // The field goes: what was composing is typed into it, once (the reset commits it too).
    keys->setActive(false);
    pump();
    EXPECT_EQ(input->editor().markedText(), "");
    EXPECT_EQ(input->text(), "하");
    EXPECT_FALSE(translator.isComposing());
    EXPECT_EQ(method->calls.back(), "focus out");
}

// Before a click acts, when the window loses the keyboard, and when the keys leave the field, the
// syllable being composed is typed into the field that had it, once; the next word starts clean.
TEST_F(InputMethodKeysTest, WhatIsComposingStaysInItsFieldWhateverTakesTheKeys) {
    auto other = std::make_shared<SendingInput>();
    other->setFrame({10, 600, 300, 48});
    host.harness.show(other);
    struct Case {
        const char* name;
        std::function<void()> leave;
        bool keysMoved;  // the other field has the keys afterwards
    };
    const std::vector<Case> cases = {
        {"a click", [&] { keys->finishComposing(); }, false},
        {"another window", [&] { keys->windowUnfocused(); }, false},
        {"no field", [&] { keys->setActive(false); }, false},
        {"another field",
         [&] {
             ASSERT_TRUE(other->becomeFirstResponder());
             keys->setActive(false);
             keys->setActive(true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(input->becomeFirstResponder());
        keys->setActive(true);
        input->setText("");
        other->setText("");
        method->script = {{{Event::Commit{"한"}, Event::Composition{"ㄱ"}}}, {{Event::Composition{"글"}}}};
        press({keyOf('r'), keyOf('m')});
        ASSERT_EQ(input->editor().markedText(), "글");
        c.leave();
        pump();
        EXPECT_EQ(input->text(), "한글");
        EXPECT_EQ(input->editor().markedText(), "");
        EXPECT_EQ(other->text(), "");
        EXPECT_FALSE(translator.isComposing());
        // The next word starts clean, and what it commits is typed.
        keys->windowFocused();
        keys->setActive(true);
        method->script = {{{Event::Composition{"ㅇ"}}},
                          {{Event::Commit{"아"}, Event::ForwardedKey{keyOf('1')}}}};
        press({keyOf('d'), keyOf('1')});
        EXPECT_EQ((c.keysMoved ? other : input)->text(), c.keysMoved ? "아1" : "한글아1");
    }
}

// A daemon that stops (SIGSTOP): one key waits for it, then it is given up and the keys are typed
// as they are until it answers; what it sends for the keys already typed is dropped, and it starts
// afresh, so that no text comes twice.
TEST_F(InputMethodKeysTest, AnInputMethodThatStopsAnsweringIsGivenUpUntilItAnswersAgain) {
    method->script = {{{Event::Composition{"ㅎ"}}}, {{Event::Composition{"하"}}}};
    press({keyOf('g'), keyOf('k')});
    ASSERT_EQ(input->editor().markedText(), "하");
    method->stopped = true;
    method->script = {{{Event::Composition{"한"}}}, {{Event::Commit{"한"}, Event::Composition{"ㄱ"}}}};
    const auto asked = method->calls.size();
    for (std::uint32_t letter : {'s', 'r', 'm'}) {
        keys->press(keyOf(letter));
    }
    keys->pump(now);
    ASSERT_EQ(keys->nextDeadline(), now + InputMethodKeys::answerPatience);
    keys->pump(now + 1);
    EXPECT_EQ(input->text(), "");
    // Patience runs out once: the syllable stays, the key and the ones after it are typed at once.
    now += InputMethodKeys::answerPatience;
    keys->pump(now);
    EXPECT_EQ(input->text(), "하srm");
    EXPECT_EQ(input->editor().markedText(), "");
    EXPECT_FALSE(keys->nextDeadline());
    EXPECT_EQ(method->calls.size(), asked + 1);
    // It goes on: its late Korean is dropped, and it starts afresh.
    method->goOn();
    pump();
    EXPECT_EQ(input->text(), "하srm");
    EXPECT_EQ(method->calls.back(), "reset");
    method->script = {{{Event::Composition{"ㄱ"}}}, {{Event::Composition{"가"}}}};
    press({keyOf('r'), keyOf('k')});
    keys->finishComposing();
    pump();
    EXPECT_EQ(input->text(), "하srm가");

    // Stopped while a release waits for its answer: what it composes comes back once only.
    method->script = {{{Event::Composition{"ㅎ"}}}};
    keys->press(keyOf('g'));
    pump();
    method->stopped = true;
    KeyStroke release = keyOf('g');
    release.release = true;
    keys->press(release);
    keys->press(keyOf('x'));
    keys->pump(now);
    now += InputMethodKeys::answerPatience;
    keys->pump(now);
    method->goOn();
    pump();
    EXPECT_EQ(input->text(), "하srm가ㅎx");
}

// An input method that starts again (or first starts) takes the keys from then on; until it
// answers, they are typed as they are.
TEST_F(InputMethodKeysTest, AnInputMethodThatComesBackTakesTheKeysAgain) {
    method->script = {{{Event::Composition{"ㅎ"}}}};
    press({keyOf('g')});
    method->connected = false;
    method->outbox.emplace_back(Event::Lost{});
    press({keyOf('k')});
    EXPECT_EQ(input->text(), "ㅎk");
    method->calls.clear();
    method->connected = true;
    method->outbox.emplace_back(Event::Connected{});
    method->script = {{{Event::Composition{"ㄱ"}}}};
    press({keyOf('r')});
    EXPECT_EQ(method->calls, (std::vector<std::string>{"focus in", "key 114", "release 114"}));
    EXPECT_EQ(input->editor().markedText(), "ㄱ");
}

TEST_F(InputMethodKeysTest, KeysGoOneAtATimeAndWaitForTheAnswerOnlySoLong) {
    method->answers = false;
    keys->press(keyOf('a'));
    keys->press(keyOf('b'));
    keys->pump(now);
    keys->pump(now);
    EXPECT_EQ(method->calls, (std::vector<std::string>{"focus in", "key 97"}));
    // Answered: the next key goes.
    method->outbox.emplace_back(Event::Answer{1, false});
    keys->pump(now);
    EXPECT_EQ(method->calls.back(), "key 98");
    EXPECT_EQ(input->text(), "a");
    // Unanswered for too long: typed as it is; the late answer changes nothing.
    now += InputMethodKeys::answerPatience + 0.1;
    keys->pump(now);
    EXPECT_EQ(input->text(), "ab");
    method->outbox.emplace_back(Event::Answer{2, true});
    keys->pump(now);
    EXPECT_EQ(input->text(), "ab");
    EXPECT_TRUE(keys->isIdle());
}

TEST_F(InputMethodKeysTest, KeysWaitingWhenTheInputMethodGoesAreTypedInOrder) {
    method->answers = false;
    keys->press(keyOf('x'));
    keys->press(keyOf('y'));
    keys->pump(now);
    method->connected = false;
    method->outbox.emplace_back(Event::Lost{});
    pump();
    EXPECT_FALSE(keys->isConnected());
    EXPECT_EQ(input->text(), "xy");
    EXPECT_EQ(method->calls, (std::vector<std::string>{"focus in", "key 120"}));
}

TEST_F(InputMethodKeysTest, KeysForASecretAreTypedAsTheyAreAfterTheOnesStillWaiting) {
    method->answers = false;
    keys->press(keyOf('a'));
    keys->pump(now);
    // The keys now go to a password: the input method never sees them, and they wait their turn.
    keys->setActive(false);
    keys->press(keyOf('b'));
    keys->press(keyOf('1'));
    keys->pump(now);
    EXPECT_EQ(input->text(), "");
    method->outbox.emplace_back(Event::Answer{1, false});
    pump();
    EXPECT_EQ(input->text(), "ab1");
    EXPECT_EQ(method->calls, (std::vector<std::string>{"focus in", "key 97", "reset", "focus out"}));
}

// The input method composes only for a field that takes no secret: a password and the secure
// keypad get their keys as they are, whatever the input method (here one that makes every key a
// syllable) would make of them; a plain field in turn gets what it composes.
TEST_F(InputMethodKeysTest, ASecretsKeysNeverReachTheInputMethod) {
    const std::string secureKey = "KeypadViewsKey01";
    auto password = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    password->setSecureTextEntry(true);
    auto keypad = std::make_shared<SecureKeypadField>(Rect{10, 200, 300, 40});
    keypad->setSecureKey({secureKey.begin(), secureKey.end()});
    const auto keypadText = [&] {
        std::array<char, 256> out{};
        SecureKeypadField::decrypt({secureKey.begin(), secureKey.end()}, keypad->cipherString(), out.data(),
                                   out.size());
        return std::string(out.data());
    };
    struct Case {
        const char* name;
        std::function<bool()> focus;
        std::function<std::string()> typed;
        bool composed;
    };
    const Case cases[] = {
        {"a password", [&] { return password->becomeFirstResponder(); }, [&] { return password->text(); },
         false},
        {"the secure keypad", [&] { return keypad->becomeKeypadFirstResponder(); }, keypadText, false},
        {"a chat input", [&] { return input->becomeFirstResponder(); }, [&] { return input->text(); }, true},
    };
    host.window->addSubview(password);
    host.window->addSubview(keypad);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.focus());
        keys->follow(Responder::currentFirstResponder());
        method->calls.clear();
        method->script = {{{Event::Commit{"한"}}}, {{Event::Commit{"글"}}}};
        press({keyOf('g'), keyOf('k')});
        EXPECT_EQ(c.typed(), c.composed ? "한글" : "gk");
        EXPECT_EQ(std::count(method->calls.begin(), method->calls.end(), "key 103"), c.composed ? 1 : 0);
    }
}

TEST_F(InputMethodKeysTest, TheFieldsPlaceIsToldOnlyWhenItMoved) {
    for (int turn = 0; turn < 3; ++turn) {
        keys->setCursorRect(10, 700, 300, 48);
    }
    keys->setCursorRect(10, 650, 300, 48);
    keys->setCursorRect(10, 650, 300, 48);
    EXPECT_EQ(method->calls,
              (std::vector<std::string>{"focus in", "cursor 10,700,300,48", "cursor 10,650,300,48"}));
    // A field that takes the keys again is told where it is.
    keys->setActive(false);
    keys->setActive(true);
    EXPECT_EQ(method->calls.back(), "cursor 10,650,300,48");
}

// Focus in tells the input method that our field has the keys; while another window has them it
// would take them from that window's field (and commit its syllable early).
TEST_F(InputMethodKeysTest, TheInputMethodHearsOfTheFieldOnlyWhileTheWindowHasTheKeyboard) {
    keys->windowUnfocused();
    keys->setActive(false);
    method->calls.clear();
    keys->setCursorRect(10, 700, 300, 48);
    keys->setActive(true);
    method->outbox.emplace_back(Event::Connected{});
    pump();
    EXPECT_EQ(method->calls, std::vector<std::string>{});
    keys->windowFocused();
    EXPECT_EQ(method->calls, (std::vector<std::string>{"focus in", "cursor 10,700,300,48"}));
}

// Keys typed as they are (no input method, one that does not take them, or a secret's) compose what
// dead keys and Compose sequences make, as the display's own composing does.
TEST_F(InputMethodKeysTest, DeadKeysAndComposeSequencesTypeWhatTheyCompose) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> keysyms;
        std::string typed;
    };
    const std::vector<Case> cases = {
        {"dead key and letter", {'a', XK_dead_acute, 'e', XK_dead_diaeresis, 'u', 'b'}, "aéüb"},
        {"Compose", {XK_Multi_key, XK_apostrophe, 'e', 'y'}, "éy"},
        {"Shift inside a sequence", {XK_dead_acute, XK_Shift_L, 'E'}, "É"},
        {"a dead key twice", {XK_dead_acute, XK_dead_acute, 'c'}, "´c"},
        {"a sequence that composes nothing", {'a', XK_dead_acute, 'x', 'b'}, "ab"},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"no input method", [&] { method->connected = false; }},
        {"the input method does not take them", [&] { method->script.clear(); }},
        {"a secret", [&] { keys->setActive(false); }},
    };
    for (const auto& [way, set] : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way) + ": " + c.name);
            input->setText("");
            method->connected = true;
            keys->setActive(true);
            set();
            std::vector<KeyStroke> strokes;
            for (std::uint32_t keysym : c.keysyms) {
                strokes.push_back(keyOf(keysym, keysym == 'E' ? kShift : 0));
            }
            press(strokes);
            EXPECT_EQ(input->text(), c.typed);
        }
    }
}

TEST_F(InputMethodKeysTest, TheSnapshotKeyStillTakesAPicture) {
    press({keyOf(XK_F12)});
    EXPECT_EQ(requests, std::vector<HostRequest>{HostRequest::snapshot});
}

TEST(XKeysTest, WhatAnXKeyIsToTheHost) {
    struct Case {
        std::uint32_t keysym;
        std::uint32_t state;
        std::int32_t sdlKeycode;
        unsigned modifiers;
        std::string text;
    };
    const std::vector<Case> cases = {
        {'a', 0, 'a', keyModifierNone, "a"},
        {'A', kShift, 'a', keyModifierShift, "A"},
        {'!', kShift, '!', keyModifierShift, "!"},
        {'v', kControl, 'v', keyModifierControl, ""},
        {'x', kAlt, 'x', keyModifierAlternate, ""},
        {XK_Return, 0, SDLK_RETURN, keyModifierNone, ""},
        {XK_KP_Enter, 0, SDLK_KP_ENTER, keyModifierNone, ""},
        {XK_BackSpace, 0, SDLK_BACKSPACE, keyModifierNone, ""},
        {XK_ISO_Left_Tab, kShift, SDLK_TAB, keyModifierShift, ""},
        {XK_Left, kShift, SDLK_LEFT, keyModifierShift, ""},
        {XK_KP_1, 0, SDLK_KP_1, keyModifierNone, "1"},
        {XK_F12, 0, SDLK_F12, keyModifierNone, ""},
        {XK_eacute, 0, SDLK_UNKNOWN, keyModifierNone, "é"},
        {0x1000000 + 0xD55C, 0, SDLK_UNKNOWN, keyModifierNone, "한"},  // a Unicode key symbol
        {XK_Shift_L, kShift, SDLK_UNKNOWN, keyModifierShift, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(XKeys::sdlKeycode(c.keysym), c.sdlKeycode);
        EXPECT_EQ(XKeys::modifiers(c.state), c.modifiers);
        EXPECT_EQ(XKeys::text(keyOf(c.keysym, c.state)), c.text);
    }
}

}  // namespace
}  // namespace ui::test
