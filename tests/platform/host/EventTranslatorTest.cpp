/*
 * Feeds hand-built SDL events to an EventTranslator one at a time and, after each, lets
 * HostTestWindow's harness settle before checking what the key window's views and responders
 * received. The builders at the top set only the fields each event needs and leave the rest
 * zeroed. The small view and controller classes record touches, typed text and key commands. Tests
 * cover the left button as one finger in points, wheel and drag scrolling, typed and composed
 * text, editing keys and key commands, Escape, the requests handle returns to the host, resizing,
 * and modifier mapping both ways.
 */
#include "platform/host/EventTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "tests/platform/host/HostTestWindow.h"

namespace ui::test {
namespace {

// clicks becomes the touch's tap count, as the first test checks with 2; state follows the event
// type.
SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Sets both the precise float amounts and the whole-notch integers, truncated toward zero, with
// normal direction; the tests use whole notches, so both agree.
SDL_Event wheel(int x, int y, float dx, float dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.preciseX = dx;
    e.wheel.preciseY = dy;
    e.wheel.x = static_cast<Sint32>(dx);
    e.wheel.y = static_cast<Sint32>(dy);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// Text input and editing events keep their strings in different members. strncpy copies at most
// one byte less than SDL's buffer, and the zeroed event supplies the terminator.
SDL_Event text(Uint32 type, const std::string& value) {
    SDL_Event e{};
    e.type = type;
    char* target = type == SDL_TEXTINPUT ? e.text.text : e.edit.text;
    std::strncpy(target, value.c_str(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    return e;
}

// For a size change, data1 and data2 carry the new width and height in window pixels.
SDL_Event windowEvent(Uint8 which, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// Records the touches it is given, in window coordinates.
class TouchLog : public View {
  public:
    using View::View;
    // Defaulted equality lets a whole log be compared with the expected list at once.
    struct Entry {
        TouchPhase phase;
        Point point;
        int tapCount;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::vector<Entry> entries;

    void touchesBegan(const TouchSet& t, const Event*) override { note(t); }
    void touchesMoved(const TouchSet& t, const Event*) override { note(t); }
    void touchesEnded(const TouchSet& t, const Event*) override { note(t); }
    void touchesCancelled(const TouchSet& t, const Event*) override { note(t); }

  private:
    // Appends each touch's phase, window location and tap count in the order the calls arrive.
    void note(const TouchSet& touches) {
        for (auto& t : touches) {
            entries.push_back({t->phase(), t->locationInWindow(), t->tapCount()});
        }
    }
};

// Return sends; Shift+Return is left to the text (a new line).
class ChatInput : public TextView {
  public:
    int sent = 0;
    // A command for "\r" with no modifiers. The test expects Return and keypad Enter to run it
    // instead of typing, Shift+Return to type a new line, and Control+Return to do neither.
    std::vector<KeyCommand> keyCommands() override {
        return {{"\r", keyModifierNone, [this](Responder&) { ++sent; }}};
    }
};

// Takes typed text but shows no composition.
class PlainInput : public View {
  public:
    using View::View;
    std::string typed;
    // Becomes first responder and takes text but has no marked text, so the translator is expected
    // to keep the composition itself for the host to draw.
    bool canBecomeFirstResponder() const override { return true; }
    bool showsKeyboard() const override { return true; }
    void insertText(const std::string& text) override { typed += text; }
};

// Takes no text: keys reach it as key commands.
class DigitPad : public View {
  public:
    using View::View;
    std::vector<std::string> keys;
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<KeyCommand> keyCommands() override {
        std::vector<KeyCommand> commands;
        // One command per input with no modifiers; the test expects Backspace to arrive as the
        // input "\b".
        for (const char* input : {"1", "7", "a", keyInputBackspace}) {
            commands.push_back(
                {input, keyModifierNone, [this, input](Responder&) { keys.push_back(input); }});
        }
        return commands;
    }
};

// A presented screen that closes on Escape, as the platform's sheets do.
class EscapableSheet : public ViewController {
  public:
    int escapes = 0;
    std::vector<KeyCommand> keyCommands() override {
        // Dismisses itself without animation, so the presented controller is gone by the next
        // check.
        return {{keyInputEscape, keyModifierNone, [this](Responder&) {
                     ++escapes;
                     dismiss(false);
                 }}};
    }
};

struct ReturnWatcher : TextFieldDelegate {
    int returns = 0;
    // Accepts the Return; the test only counts the call.
    bool textFieldShouldReturn(TextField&) override {
        ++returns;
        return true;
    }
};

class EventTranslatorTest : public ::testing::Test {
  protected:
    HostTestWindow host;
    EventTranslator translator;

    // Each event is followed by settle, so whatever it set off has run before the next event or
    // check.
    void send(const SDL_Event& e) {
        translator.handle(e);
        host.harness.settle();
    }
    template <class T>
    std::shared_ptr<T> focused(Rect frame) {
        auto view = std::make_shared<T>();
        view->setFrame(frame);
        host.harness.show(view);
        EXPECT_TRUE(view->becomeFirstResponder());
        host.harness.settle();
        return view;
    }
};

TEST_F(EventTranslatorTest, LeftButtonIsOneFingerInPoints) {
    using P = TouchPhase;
    struct Case {
        double scale;
        std::vector<TouchLog::Entry> expected;
    };
    // At scale 2, window pixels are halved into points: the press at (20, 30) becomes (10, 15) and
    // the lift at (50, 70) becomes (25, 35). Every entry keeps the press's tap count of 2 through
    // the moves and the end.
    for (const Case& c : std::vector<Case>{
             {1,
              {{P::began, {20, 30}, 2},
               {P::moved, {40, 60}, 2},
               {P::moved, {50, 70}, 2},
               {P::ended, {50, 70}, 2}}},
             {2,
              {{P::began, {10, 15}, 2},
               {P::moved, {20, 30}, 2},
               {P::moved, {25, 35}, 2},
               {P::ended, {25, 35}, 2}}},
         }) {
        SCOPED_TRACE(c.scale);
        auto log = std::make_shared<TouchLog>(Rect{0, 0, 390, 844});
        host.harness.show(log);
        translator.setScale(c.scale);
        send(motion(5, 5));  // no button: nothing
        send(button(SDL_MOUSEBUTTONDOWN, 20, 30, SDL_BUTTON_LEFT, 2));
        send(motion(40, 60));
        // Lifted elsewhere with no motion before: the finger moves there first.
        send(button(SDL_MOUSEBUTTONUP, 50, 70));
        send(motion(80, 80));  // after the lift: nothing
        EXPECT_EQ(log->entries, c.expected);
        EXPECT_FALSE(translator.isTouching());
        // Removed so that only the next scale's log receives touches.
        log->removeFromSuperview();
    }
}

// The right button makes no touch. A left press followed by lost focus ends as cancelled, and the
// later button-up adds nothing, so the log holds only began and cancelled.
TEST_F(EventTranslatorTest, OtherButtonsAreNoTouchesAndLostFocusCancelsTheFinger) {
    auto log = std::make_shared<TouchLog>(Rect{0, 0, 390, 844});
    host.harness.show(log);
    send(button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    send(button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(log->entries.empty());

    send(button(SDL_MOUSEBUTTONDOWN, 10, 10));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    send(button(SDL_MOUSEBUTTONUP, 10, 10));
    ASSERT_EQ(log->entries.size(), 2u);
    EXPECT_EQ(log->entries[1].phase, TouchPhase::cancelled);
    EXPECT_FALSE(translator.isTouching());
}

TEST_F(EventTranslatorTest, WheelScrollsTheNearestScrollViewThatCanMove) {
    // An outer list holding an inner one; the wheel goes to the inner one until it reaches its end.
    auto outer = std::make_shared<ScrollView>(Rect{0, 0, 390, 400});
    outer->setContentSize({390, 1000});
    auto inner = std::make_shared<ScrollView>(Rect{0, 0, 390, 200});
    inner->setContentSize({390, 260});
    outer->addSubview(inner);
    host.harness.show(outer);

    struct Step {
        int y;
        float notches;
        double innerY, outerY;
    };
    // One notch moves 40 points. The inner list's content is 260 high in a 200-high frame, so it
    // can move 60 at most: the first notch takes it to 40, the second is clamped at 60, and the
    // third finds it at its end and moves the outer list to 40. Three notches at y 300 miss the
    // inner list and move the outer one back 120, clamped at 0.
    for (const Step& s : std::vector<Step>{
             {100, -1, 40, 0},   // towards the user: the content moves up
             {100, -1, 60, 0},   // clamped at the inner end
             {100, -1, 60, 40},  // the inner one is at its end: the outer one moves
             {300, 3, 60, 0},    // below the inner one, away from the user: back to the top
         }) {
        send(wheel(100, s.y, 0, s.notches));
        EXPECT_EQ(inner->contentOffset().y, s.innerY) << s.y << " " << s.notches;
        EXPECT_EQ(outer->contentOffset().y, s.outerY) << s.y << " " << s.notches;
    }

    // A list that may not scroll passes the wheel on.
    inner->setContentOffset({0, 0});
    inner->setScrollEnabled(false);
    send(wheel(100, 100, 0, -1));
    EXPECT_EQ(inner->contentOffset().y, 0);
    EXPECT_EQ(outer->contentOffset().y, 40);
}

// The press at 300 moves up to 100 in ten steps of 20 points, a tenth of a second apart, so the
// content follows by 200 points. Held still for half a second before the lift, it is expected not
// to fling, and stays within 10 points of 200 two seconds later.
TEST_F(EventTranslatorTest, DraggingWithTheButtonScrolls) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 390, 400});
    scroll->setContentSize({390, 1000});
    scroll->addSubview(std::make_shared<View>(Rect{0, 0, 390, 1000}));
    host.harness.show(scroll);
    send(button(SDL_MOUSEBUTTONDOWN, 100, 300));
    host.harness.advance(0.1);
    for (int y = 280; y >= 100; y -= 20) {
        send(motion(100, y));
        host.harness.advance(0.1);
    }
    host.harness.advance(0.5);  // held still: no fling
    send(button(SDL_MOUSEBUTTONUP, 100, 100));
    host.harness.advance(2);
    EXPECT_NEAR(scroll->contentOffset().y, 200, 10);
}

TEST_F(EventTranslatorTest, TypedAndComposedTextReachTheFirstResponder) {
    auto field = focused<TextField>({10, 100, 300, 36});
    send(text(SDL_TEXTINPUT, "Hi "));
    // An input method composing a Korean syllable: the field shows it at its caret, nothing is
    // typed until it commits, and the editing keys are the input method's meanwhile.
    send(text(SDL_TEXTEDITING, "ㅎ"));
    send(text(SDL_TEXTEDITING, "하"));
    EXPECT_TRUE(translator.isComposing());
    EXPECT_EQ(field->editor().markedText(), "하");
    EXPECT_EQ(translator.composition(), "");  // nothing for the host to show
    send(key(SDLK_BACKSPACE));
    send(key(SDLK_LEFT));
    EXPECT_EQ(field->text(), "Hi ");
    // The commit ends the composition and is inserted at the caret. "Hi 한" is four characters, so
    // the caret sits at {4, 0} after it.
    send(text(SDL_TEXTINPUT, "한"));
    EXPECT_FALSE(translator.isComposing());
    EXPECT_EQ(field->editor().markedText(), "");
    EXPECT_EQ(field->text(), "Hi 한");
    EXPECT_EQ(field->selectedRange(), (TextRange{4, 0}));
    // Backspace is the field's again after the commit, and it removes the whole syllable.
    send(key(SDLK_BACKSPACE));
    EXPECT_EQ(field->text(), "Hi ");

    // A responder that does not show compositions leaves them to the host.
    auto plain = focused<PlainInput>({10, 200, 300, 36});
    send(text(SDL_TEXTEDITING, "ㄱ"));
    EXPECT_EQ(translator.composition(), "ㄱ");
    send(text(SDL_TEXTINPUT, "가"));
    EXPECT_EQ(translator.composition(), "");
    EXPECT_EQ(plain->typed, "가");
}

TEST_F(EventTranslatorTest, EditingKeysReachTheFirstResponder) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::string text;
        TextRange selection;
    };
    // "caret keys": Left puts the caret before c, so X gives abXc, then Home and Y give YabXc and
    // End puts it at 5. "Shift selects": two Shift+Left select bc, which Z replaces. "copy, paste,
    // undo": two pastes after End give hihihi, and undo takes the second back. "Delete and keypad
    // Enter": Delete removes a, and Enter adds nothing to the field.
    const std::vector<Case> cases = {
        // Character keys type nothing themselves: their text comes as text input.
        {"caret keys",
         {key(SDLK_a), text(SDL_TEXTINPUT, "abc"), key(SDLK_LEFT), text(SDL_TEXTINPUT, "X"), key(SDLK_HOME),
          text(SDL_TEXTINPUT, "Y"), key(SDLK_END)},
         "YabXc",
         {5, 0}},
        {"Shift selects",
         {text(SDL_TEXTINPUT, "abc"), key(SDLK_LEFT, KMOD_LSHIFT), key(SDLK_LEFT, KMOD_RSHIFT),
          text(SDL_TEXTINPUT, "Z")},
         "aZ",
         {2, 0}},
        {"Control+A and Backspace clear",
         {text(SDL_TEXTINPUT, "hello"), key(SDLK_a, KMOD_LCTRL), key(SDLK_BACKSPACE)},
         "",
         {0, 0}},
        {"copy, paste, undo",
         {text(SDL_TEXTINPUT, "hi"), key(SDLK_a, KMOD_LCTRL), key(SDLK_c, KMOD_LCTRL), key(SDLK_END),
          key(SDLK_v, KMOD_LCTRL), key(SDLK_v, KMOD_RCTRL), key(SDLK_z, KMOD_LCTRL)},
         "hihi",
         {4, 0}},
        {"redo",
         {text(SDL_TEXTINPUT, "hi"), key(SDLK_z, KMOD_LCTRL), key(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT)},
         "hi",
         {2, 0}},
        {"Delete and keypad Enter",
         {text(SDL_TEXTINPUT, "ab"), key(SDLK_HOME), key(SDLK_DELETE), key(SDLK_KP_ENTER)},
         "b",
         {0, 0}},
    };
    // Each case gets a fresh field, removed afterwards, so text and selection do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = focused<TextField>({10, 100, 300, 36});
        for (const auto& e : c.events) {
            send(e);
        }
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->selectedRange(), c.selection);
        field->removeFromSuperview();
    }
}

// A responder that takes no text gets digits, keypad digits, letters and Backspace as key commands
// with those inputs; keyInput gives an empty string for a key such as F5 with no input.
TEST_F(EventTranslatorTest, AResponderWithoutTextGetsCharacterKeysAsKeyCommands) {
    auto pad = focused<DigitPad>({10, 100, 300, 300});
    for (SDL_Keycode k : {SDLK_1, SDLK_KP_7, SDLK_a, SDLK_BACKSPACE}) {
        send(key(k));
    }
    EXPECT_EQ(pad->keys, (std::vector<std::string>{"1", "7", "a", "\b"}));
    EXPECT_EQ(EventTranslator::keyInput(SDLK_F5), "");
}

// The keyboard is reported as a hardware one and the pasteboard as connected while a translator
// lives. Destroying a second one while the first lives leaves both as they were.
TEST_F(EventTranslatorTest, WhileItLivesTheKeyboardIsAHardwareOneAndTheClipboardSdls) {
    EXPECT_TRUE(Keyboard::shared().isHardwareKeyboardAttached());
    EXPECT_TRUE(Pasteboard::general().isConnected());
    // Without a display SDL cannot reach the clipboard: the text stays in the process.
    Pasteboard::general().setString("copied");
    EXPECT_EQ(Pasteboard::general().string(), "copied");
    { EventTranslator second; }
    EXPECT_TRUE(Keyboard::shared().isHardwareKeyboardAttached());
    EXPECT_TRUE(Pasteboard::general().isConnected());
}

TEST_F(EventTranslatorTest, ReturnGoesToKeyCommandsFirstThenIsTyped) {
    auto input = focused<ChatInput>({10, 100, 300, 80});
    input->setText("hello");
    send(key(SDLK_RETURN));
    EXPECT_EQ(input->sent, 1);
    EXPECT_EQ(input->text(), "hello");
    send(key(SDLK_RETURN, KMOD_LSHIFT));
    EXPECT_EQ(input->sent, 1);
    EXPECT_EQ(input->text(), "hello\n");
    send(key(SDLK_KP_ENTER));
    EXPECT_EQ(input->sent, 2);
    // Control+Return is nobody's: nothing is typed.
    send(key(SDLK_RETURN, KMOD_LCTRL));
    EXPECT_EQ(input->text(), "hello\n");

    // A text field hands Return to its delegate's textFieldShouldReturn.
    auto watcher = std::make_shared<ReturnWatcher>();
    auto field = focused<TextField>({10, 200, 300, 36});
    field->setDelegate(watcher);
    send(key(SDLK_RETURN));
    EXPECT_EQ(watcher->returns, 1);
}

TEST_F(EventTranslatorTest, EscapeEndsEditing) {
    auto field = focused<TextField>({10, 100, 300, 36});
    ASSERT_TRUE(field->isFirstResponder());
    // Escape resigns the field and leaves no first responder at all.
    send(key(SDLK_ESCAPE));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(Responder::currentFirstResponder(), nullptr);
}

// With no first responder, Escape still reaches the key commands of the sheet in front; once the
// sheet is dismissed, a second Escape reaches no one.
TEST_F(EventTranslatorTest, EscapeReachesTheSheetInFrontThoughNothingInItEdits) {
    auto root = std::make_shared<ViewController>();
    host.window->setRootViewController(root);
    auto sheet = std::make_shared<EscapableSheet>();
    root->present(sheet, false);
    host.harness.settle();
    ASSERT_EQ(Responder::currentFirstResponder(), nullptr);
    send(key(SDLK_ESCAPE));
    EXPECT_EQ(sheet->escapes, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Nothing in front answers it now.
    send(key(SDLK_ESCAPE));
    EXPECT_EQ(sheet->escapes, 1);
}

TEST_F(EventTranslatorTest, HostRequests) {
    struct Case {
        const char* name;
        SDL_Event event;
        HostRequest expected;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event repeatedF12 = key(SDLK_F12);
    repeatedF12.key.repeat = 1;
    // handle's return tells the host what to do beyond delivering the event. A repeated F12 from a
    // held key asks for nothing, so one held press gives one snapshot.
    for (const Case& c : std::vector<Case>{
             {"quit", quit, HostRequest::quit},
             {"close", windowEvent(SDL_WINDOWEVENT_CLOSE), HostRequest::quit},
             {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), HostRequest::redraw},
             {"F12", key(SDLK_F12), HostRequest::snapshot},
             {"F12 held", repeatedF12, HostRequest::none},
             {"a letter key", key(SDLK_a), HostRequest::none},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translator.handle(c.event), c.expected);
    }
}

// Sizes arrive in window pixels and are divided by the scale: 1640 by 2360 at scale 2 is 820 by
// 1180 points. At 0.867, 711 by 1023 pixels are expected to come out at exactly 820 by 1180, and
// 867 pixels wide at 1000 points, within half a point.
TEST_F(EventTranslatorTest, ResizingTheWindowResizesTheKeyWindowInPoints) {
    translator.setScale(2);
    EXPECT_EQ(translator.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1640, 2360)), HostRequest::resized);
    host.harness.settle();
    EXPECT_EQ(host.window->bounds().size, (Size{820, 1180}));
    // Scaled down to fit a display: the window's own pixels keep its size in points.
    translator.setScale(0.867);
    translator.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 711, 1023));
    host.harness.settle();
    EXPECT_EQ(host.window->bounds().size, (Size{820, 1180}));
    translator.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 867, 1023));
    host.harness.settle();
    EXPECT_NEAR(host.window->bounds().width(), 1000, 0.5);
}

TEST_F(EventTranslatorTest, Modifiers) {
    struct Case {
        Uint16 sdl;
        unsigned expected;
    };
    // Left and right variants map to the same modifier, and Num Lock and Caps Lock map to none.
    for (const Case& c : std::vector<Case>{
             {KMOD_NONE, keyModifierNone},
             {KMOD_LSHIFT, keyModifierShift},
             {KMOD_RSHIFT | KMOD_LCTRL, keyModifierShift | keyModifierControl},
             {KMOD_RALT, keyModifierAlternate},
             {KMOD_LGUI, keyModifierCommand},
             {KMOD_NUM | KMOD_CAPS, keyModifierNone},
         }) {
        // sdlModifiers goes the other way, and the round trip must give back the same modifiers.
        EXPECT_EQ(EventTranslator::modifiers(c.sdl), c.expected) << c.sdl;
        // Back to SDL's bits (for the keys SDL never sees), the same modifiers.
        EXPECT_EQ(EventTranslator::modifiers(EventTranslator::sdlModifiers(c.expected)), c.expected) << c.sdl;
    }
}

}  // namespace
}  // namespace ui::test
