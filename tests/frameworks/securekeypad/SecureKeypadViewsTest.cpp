/*
 * Drives the secure keypad through a harness that shows views, taps keys by title, types on a
 * simulated hardware keyboard and dumps the shown text, then checks that the typed text never
 * appears in the dump or the cipher string and is recovered only by decrypting the cipher with the
 * same key bytes. Recorder logs each delegate callback by name, so a test can compare the whole
 * order of calls. FieldFixture builds fields wired to that recorder and key. The full-screen
 * controller is tested through KeypadScreen, which decrypts the cipher and dismisses the
 * controller on each finish callback.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frameworks/securekeypad/SecureKeypadField.h"
#include "frameworks/securekeypad/SecureKeypadViewController.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Pasteboard.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;

namespace {

// Built fresh on each call from one fixed string, so the fixture's fields and decrypted() always
// use identical key bytes.
std::vector<std::uint8_t> keyBytes() {
    const std::string key = "KeypadViewsKey01";
    return {key.begin(), key.end()};
}

// What the screens do with the cipher data: the local decryption into a 256-byte buffer.
std::string decrypted(const std::string& cipher) {
    // Zero-filled so that out.data() reads as a C string ending after the decrypted text, as long
    // as decrypt leaves a zero byte within the 256.
    std::array<char, 256> out{};
    SecureKeypadField::decrypt(keyBytes(), cipher, out.data(), out.size());
    return out.data();
}

// Looks each title up on the keypad's current page, then taps it. ASSERT_TRUE returns from this
// helper only, so a caller keeps running after a missing key; the failure message names the title.
void tapKeys(ControllerHarness& h, const SecureKeypadView& keypad, const std::vector<std::string>& titles) {
    for (const auto& title : titles) {
        auto key = keypad.keyWithTitle(title);
        ASSERT_TRUE(key) << title;
        ASSERT_TRUE(h.tap(key)) << title;
    }
}

// "aB3!x" as a person types it: shift for the capital, the symbols page for "!".
const std::vector<std::string> typingOf_aB3x = {
    "a", SecureKeypadView::shiftTitle,   "B", SecureKeypadView::shiftTitle,
    "3", SecureKeypadView::symbolsTitle, "!", SecureKeypadView::lettersTitle,
    "x"};

// answer is what secureKeypadFieldShouldReturn returns. onWillBegin lets a test act on the field
// from inside the will-begin callback.
struct Recorder : SecureKeypadFieldDelegate {
    std::vector<std::string> calls;
    bool answer = true;
    std::function<void(SecureKeypadField&)> onWillBegin;

    void secureKeypadFieldWillBeginEditing(SecureKeypadField& f) override {
        calls.push_back("willBegin");
        if (onWillBegin) {
            onWillBegin(f);
        }
    }
    void secureKeypadFieldDidBeginEditing(SecureKeypadField&) override { calls.push_back("didBegin"); }
    void secureKeypadFieldWillEndEditing(SecureKeypadField&) override { calls.push_back("willEnd"); }
    void secureKeypadFieldDidEndEditing(SecureKeypadField&) override { calls.push_back("didEnd"); }
    // Records the call before answering, so a refused return still shows up in calls.
    bool secureKeypadFieldShouldReturn(SecureKeypadField&) override {
        calls.push_back("return");
        return answer;
    }
    void secureKeypadFieldTouched(SecureKeypadField&) override { calls.push_back("touched"); }
};

struct FieldFixture {
    ControllerHarness h;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Depends on h and recorder being declared above it: members initialise in declaration order,
    // and make uses both.
    std::shared_ptr<SecureKeypadField> field = make(100);

    // The defaults build the password field, a letter keypad taking 0 to 20 characters. Every
    // field shares the one recorder, so calls from several fields land in one list.
    std::shared_ptr<SecureKeypadField> make(double y, int type = SecureKeypadField::letterKeypad,
                                            int max = 20, int min = 0) {
        auto f = std::make_shared<SecureKeypadField>(Rect{60, y, 300, 35});
        f->setDelegate(recorder);
        f->setSecureKey(keyBytes());
        f->setHint("비밀번호를 입력해주세요.", Font::systemFont(15));
        f->setKeypadType(type, max, min);
        h.show(f);
        return f;
    }
    // Compares the keypad's window with the harness window, so a keypad taken out of the view tree
    // reads as closed.
    bool keypadOnScreen(const SecureKeypadField& f) { return f.keypad()->window() == h.window(); }
};

}  // namespace

TEST(SecureKeypadField, TypedTextIsOnlyCipherDataShownAsDots) {
    FieldFixture f;
    ASSERT_TRUE(f.h.tap(f.field));
    ASSERT_TRUE(f.field->isEditing());
    ASSERT_TRUE(f.keypadOnScreen(*f.field));
    // At the bottom of the window, as high as the screens leave room for.
    EXPECT_EQ(f.field->keypad()->frame(), (Rect{0, 844 - 244, 390, 244}));

    // Nine taps give five characters: the shift and page keys add nothing, so inputLength reads 5.
    tapKeys(f.h, *f.field->keypad(), typingOf_aB3x);
    EXPECT_EQ(f.field->inputLength(), 5u);
    EXPECT_NE(f.h.findByText("●●●●●"), nullptr);
    EXPECT_EQ(f.h.dump().find("aB3!x"), std::string::npos);
    EXPECT_EQ(f.field->cipherString().find("aB3!x"), std::string::npos);

    tapKeys(f.h, *f.field->keypad(), {SecureKeypadView::defaultCompletionTitle});
    // Gives the harness a step to run before the checks on editing and the window.
    f.h.advance(1);
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_FALSE(f.keypadOnScreen(*f.field));
    // "return" comes before "willEnd" and "didEnd": the recorder answers true, so the completion
    // key ends editing.
    EXPECT_EQ(f.recorder->calls,
              (std::vector<std::string>{"touched", "willBegin", "didBegin", "return", "willEnd", "didEnd"}));
    EXPECT_EQ(decrypted(f.field->cipherString()), "aB3!x");
    // Deleting and typing on: still only dots, and the cipher follows.
    f.field->becomeKeypadFirstResponder();
    // Two deletes take "!x" off "aB3!x" and "7" follows, giving "aB37"; editing a second time
    // keeps the earlier input.
    tapKeys(f.h, *f.field->keypad(), {SecureKeypadView::deleteTitle, SecureKeypadView::deleteTitle, "7"});
    EXPECT_EQ(decrypted(f.field->cipherString()), "aB37");
    EXPECT_EQ(f.h.dump().find("aB37"), std::string::npos);
}

TEST(SecureKeypadField, LengthsAndKeypadTypesBindTheInput) {
    struct Case {
        int type, max, min;
        std::vector<std::string> keys;
        std::size_t typed;
        bool doneCloses;
        double height;
    };
    // typed is what inputLength should read after the keys. The digit field stops at 8 when 9 are
    // tapped, and the letter field at 4 of 5. doneCloses is false while fewer than min are typed
    // (7 of 8).
    for (const auto& c : std::vector<Case>{
             // The birth date: digits, exactly 8.
             {SecureKeypadField::digitKeypad, 8, 8, {"1", "9", "9", "0", "0", "1", "0"}, 7, false, 211},
             {SecureKeypadField::digitKeypad,
              8,
              8,
              {"1", "9", "9", "0", "0", "1", "0", "1", "5"},
              8,
              true,
              211},
             // The password: letters, at most 20 (here 4), may be empty.
             {SecureKeypadField::letterKeypad, 4, 0, {"q", "w", "e", "r", "t"}, 4, true, 244},
             {SecureKeypadField::letterKeypad, 20, 0, {}, 0, true, 244},
         }) {
        // Names each case by its key count, which differs in every case (7, 9, 5, 0).
        SCOPED_TRACE(c.keys.size());
        FieldFixture f;
        auto field = f.make(200, c.type, c.max, c.min);
        ASSERT_TRUE(field->becomeKeypadFirstResponder());
        // The expected height depends on the layout: 211 for the digit keypad, 244 for the letter
        // one.
        EXPECT_EQ(field->keypad()->frame().height(), c.height);
        // A "q" key exists only on the letter layout, which shows which layout was built.
        EXPECT_EQ(field->keypad()->keyWithTitle("q") != nullptr, c.type == SecureKeypadField::letterKeypad);
        tapKeys(f.h, *field->keypad(), c.keys);
        EXPECT_EQ(field->inputLength(), c.typed);
        tapKeys(f.h, *field->keypad(), {SecureKeypadView::defaultCompletionTitle});
        EXPECT_EQ(field->isEditing(), !c.doneCloses);
    }
}

TEST(SecureKeypadField, OpensEvenWhenTheScreenResignsItFromWillBeginAndOnlyOneKeypadIsOpen) {
    FieldFixture f;
    // As the sign-in screen does: dismiss every keyboard when a field begins.
    f.recorder->onWillBegin = [](SecureKeypadField& field) { field.resignKeypadFirstResponder(); };
    // Made after the callback is set, so each willBegin resigns the very field that is beginning.
    auto second = f.make(150);
    ASSERT_TRUE(f.field->becomeKeypadFirstResponder());
    EXPECT_TRUE(f.field->isEditing());

    // Tapping the second field must end editing in the first and take its keypad off screen.
    ASSERT_TRUE(f.h.tap(second));
    f.h.advance(1);
    EXPECT_TRUE(second->isEditing());
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_FALSE(f.keypadOnScreen(*f.field));

    // A screen that answers no to the completion key keeps the keypad open.
    f.recorder->answer = false;
    // With answer false, shouldReturn refuses, so the completion key leaves editing on.
    tapKeys(f.h, *second->keypad(), {"k", SecureKeypadView::defaultCompletionTitle});
    EXPECT_TRUE(second->isEditing());

    // The field leaving the window takes its keypad along.
    second->removeFromSuperview();
    f.h.settle();
    EXPECT_FALSE(second->isEditing());
    EXPECT_FALSE(f.keypadOnScreen(*second));
}

TEST(SecureKeypadField, AHardwareKeyboardTypesOnTheKeypad) {
    FieldFixture f;
    // Seeds the pasteboard so the paste and copy checks below have a known value.
    Pasteboard::general().setString("pasted");
    ASSERT_TRUE(f.h.tap(f.field));
    ASSERT_TRUE(f.field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());  // the keypad is its own keyboard
    // Characters the keypad has go in, whatever page it shows; others are dropped.
    ASSERT_TRUE(f.h.type("a B3!한~x"));
    // Control-V must not paste: the count stays 5, not 11.
    f.h.pressKey("v", keyModifierControl);
    EXPECT_EQ(f.field->inputLength(), 5u);
    // Typing "!" from the hardware keyboard must not leave the keypad on its symbols page.
    EXPECT_EQ(f.field->keypad()->showsSymbols(), false);
    EXPECT_EQ(f.h.dump().find("aB3!x"), std::string::npos);
    // Backspace removes "x" and "y" replaces it, so the cipher decrypts to "aB3!y".
    ASSERT_TRUE(f.h.backspace());
    ASSERT_TRUE(f.h.type("y"));
    // Nothing is copied out.
    f.h.pressKey("a", keyModifierControl);
    f.h.pressKey("c", keyModifierControl);
    EXPECT_EQ(Pasteboard::general().string(), "pasted");
    // Return is the completion key.
    f.recorder->calls.clear();
    ASSERT_TRUE(f.h.pressReturn());
    // Return goes straight to shouldReturn: no touched or begin calls are logged after the clear.
    EXPECT_EQ(f.recorder->calls, (std::vector<std::string>{"return", "willEnd", "didEnd"}));
    EXPECT_FALSE(f.field->isFirstResponder());
    EXPECT_EQ(decrypted(f.field->cipherString()), "aB3!y");

    // Ending the editing in the window (Escape on the desktop) closes the keypad.
    ASSERT_TRUE(f.field->becomeKeypadFirstResponder());
    ASSERT_TRUE(f.field->isFirstResponder());
    // Ending editing on the window must also close the keypad, not only the field's own resign.
    f.h.window()->endEditing(true);
    f.h.advance(1);
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_FALSE(f.keypadOnScreen(*f.field));

    // A digit keypad takes digits only.
    auto date = f.make(200, SecureKeypadField::digitKeypad, 8, 8);
    ASSERT_TRUE(date->becomeKeypadFirstResponder());
    ASSERT_TRUE(f.h.type("19a9b0"));
    // Of "19a9b0", only the four digits count.
    EXPECT_EQ(date->inputLength(), 4u);
    Pasteboard::general().setString("");
}

TEST(SecureKeypadField, WithoutASecureKeyNothingIsTyped) {
    ControllerHarness h;
    auto field = std::make_shared<SecureKeypadField>(Rect{20, 100, 300, 35});
    h.show(field);
    ASSERT_TRUE(field->becomeKeypadFirstResponder());
    tapKeys(h, *field->keypad(), {"a", "b"});
    EXPECT_EQ(field->inputLength(), 0u);
    EXPECT_EQ(field->cipherString(), "");
}

namespace {

// A sign-in screen with a full-screen keypad, doing what the screens do on the finish callback.
class KeypadScreen : public ViewController, public SecureKeypadViewControllerDelegate {
  public:
    // Assigned by the test after construction, because the controller is built with the screen as
    // its argument.
    std::shared_ptr<SecureKeypadViewController> keypad;
    std::vector<int> finishes;
    std::string plain;

    void open(int type, int max) {
        keypad->setHint("비밀번호", Font::named("Helvetica", 14));
        SecureKeypadOptions options;
        options.showsDeleteAllKey = true;
        keypad->setOptions(options);
        keypad->setupKeyboard(type, max, 0);
        present(keypad, true);
    }
    // Decrypts with the controller's own secureKey, so it also checks that the controller kept the
    // key it was given.
    void secureInputFinish(int inputLength) override {
        finishes.push_back(inputLength);
        std::array<char, 256> out{};
        SecureKeypadViewController::decrypt(keypad->secureKey(), keypad->cipherString(), out.data(),
                                            out.size());
        plain = out.data();
        keypad->dismiss(true);
    }
};

}  // namespace

TEST(SecureKeypadViewController, DoneHandsOverCipherDataThatDecryptsToTheTypedText) {
    ControllerHarness h;
    auto screen = std::make_shared<KeypadScreen>();
    h.show(std::static_pointer_cast<ViewController>(screen));
    // The controller, its delegate and its key are all set before the first open.
    screen->keypad = std::make_shared<SecureKeypadViewController>(screen);
    screen->keypad->setDelegate(std::static_pointer_cast<SecureKeypadViewControllerDelegate>(screen));
    screen->keypad->setSecureKey(keyBytes());

    screen->open(SecureKeypadViewController::letterKeypad, 20);
    h.finishTransitions();
    ASSERT_EQ(screen->presentedViewController(), screen->keypad);
    // The reference is kept across later opens, so the same keypad view must outlive each dismiss
    // and take the new layout.
    auto& keys = *screen->keypad->keypad();
    tapKeys(h, keys, typingOf_aB3x);
    EXPECT_EQ(screen->keypad->inputView()->shownText(), "●●●●●");
    EXPECT_EQ(h.dump().find("aB3!x"), std::string::npos);
    tapKeys(h, keys, {SecureKeypadView::defaultCompletionTitle});
    h.finishTransitions();
    // One finish, with 5: of the nine taps, four are shift and page keys.
    EXPECT_EQ(screen->finishes, (std::vector{5}));
    EXPECT_EQ(screen->plain, "aB3!x");
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // The phone keypad: digits, starting empty; cancel keeps the finished input.
    screen->open(SecureKeypadViewController::digitKeypad, 16);
    h.finishTransitions();
    // After reopening, the input starts empty, so the hint shows instead of dots.
    EXPECT_EQ(screen->keypad->inputView()->shownText(), "비밀번호");
    EXPECT_EQ(keys.keyWithTitle("a"), nullptr);
    tapKeys(h, keys, {"0", "1", "0", SecureKeypadView::cancelTitle});
    h.finishTransitions();
    // Cancel still calls secureInputFinish, but with the last finished input: 5 again, and plain
    // stays "aB3!x" rather than "010".
    EXPECT_EQ(screen->finishes, (std::vector{5, 5}));
    EXPECT_EQ(screen->plain, "aB3!x");

    // Typed, cleared and finished empty: an empty string.
    screen->open(SecureKeypadViewController::digitKeypad, 16);
    h.finishTransitions();
    tapKeys(h, keys,
            {"0", "1", "0", SecureKeypadView::deleteAllTitle, SecureKeypadView::defaultCompletionTitle});
    h.finishTransitions();
    EXPECT_EQ(screen->finishes, (std::vector{5, 5, 0}));
    EXPECT_EQ(screen->plain, "");

    // A hardware keyboard: the keys as taps, Return completes and Escape cancels.
    screen->open(SecureKeypadViewController::letterKeypad, 20);
    h.finishTransitions();
    ASSERT_TRUE(screen->keypad->isFirstResponder());
    // The backspace drops "#", leaving five characters, so Return finishes with 5 and plain
    // "Pw0rd".
    ASSERT_TRUE(h.type("Pw0rd#"));
    ASSERT_TRUE(h.backspace());
    EXPECT_EQ(screen->keypad->inputView()->shownText(), "●●●●●");
    ASSERT_TRUE(h.pressReturn());
    h.finishTransitions();
    EXPECT_EQ(screen->plain, "Pw0rd");
    EXPECT_FALSE(screen->keypad->isFirstResponder());
    screen->open(SecureKeypadViewController::letterKeypad, 20);
    h.finishTransitions();
    ASSERT_TRUE(h.type("zz"));
    // Escape acts like the cancel key: a finish with the last finished length, 5 from "Pw0rd", and
    // plain unchanged.
    ASSERT_TRUE(h.pressKey(keyInputEscape));
    h.finishTransitions();
    EXPECT_EQ(screen->finishes, (std::vector{5, 5, 0, 5, 5}));
    EXPECT_EQ(screen->plain, "Pw0rd");
}
