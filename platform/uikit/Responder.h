#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Event.h"

namespace ui {

enum KeyModifier : unsigned {
    keyModifierNone = 0,
    keyModifierShift = 1,
    keyModifierControl = 2,
    keyModifierAlternate = 4,
    keyModifierCommand = 8,
};

// Hardware keys other than characters, as key commands name them.
inline constexpr const char* keyInputReturn = "\r";
inline constexpr const char* keyInputBackspace = "\b";
inline constexpr const char* keyInputDelete = "\x7f";
inline constexpr const char* keyInputTab = "\t";
inline constexpr const char* keyInputEscape = "UIKeyInputEscape";
inline constexpr const char* keyInputLeftArrow = "UIKeyInputLeftArrow";
inline constexpr const char* keyInputRightArrow = "UIKeyInputRightArrow";
inline constexpr const char* keyInputUpArrow = "UIKeyInputUpArrow";
inline constexpr const char* keyInputDownArrow = "UIKeyInputDownArrow";
inline constexpr const char* keyInputHome = "UIKeyInputHome";
inline constexpr const char* keyInputEnd = "UIKeyInputEnd";
inline constexpr const char* keyInputPageUp = "UIKeyInputPageUp";
inline constexpr const char* keyInputPageDown = "UIKeyInputPageDown";

class Responder;

// A hardware key combination a responder handles itself (e.g. Return and Shift+Return in a chat
// input). The action gets the responder that offered the command.
struct KeyCommand {
    std::string input;  // "\r" for Return
    unsigned modifiers = keyModifierNone;
    std::function<void(Responder&)> action;
};

// Something that takes part in event handling: views, and later controllers and the application.
// Touches a responder does not handle go to its next responder. One responder at a time is the first
// responder: it receives typed text and key commands first.
class Responder : public std::enable_shared_from_this<Responder> {
  public:
    Responder() = default;
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // Views answer their controller or superview; the rest of the chain comes with the controllers
    // and the application object.
    virtual Responder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Resigns the current first responder first; false when either refuses.
    virtual bool becomeFirstResponder();
    // True when this responder is not (or no longer) the first responder.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns without asking canResignFirstResponder (a forced end of editing).
    void forceResignFirstResponder();
    // The process has one screen, so one first responder at a time.
    static std::shared_ptr<Responder> currentFirstResponder();
    // The text input (a responder that shows the keyboard) that last gave up the keys, while it lives.
    static std::shared_ptr<Responder> lastTextInput();

    // Default: pass the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);

    // Made afresh on each call, as the owner's state may change what it offers.
    virtual std::vector<KeyCommand> keyCommands() { return {}; }
    // Offers the key to the first responder and then along its chain; false when nobody took it.
    static bool dispatchKeyCommand(const std::string& input, unsigned modifiers);
    // A hardware key (a character, or one of the keyInput names): the key commands of the chain
    // first, then the first responder's own handling, then the key commands of what is in front of
    // the key window (a presented screen, alert or sheet, a popup: ModalKeys::front). False when
    // nobody took it.
    static bool pressKey(const std::string& input, unsigned modifiers = keyModifierNone);
    // What the first responder does with a key no key command took. The default: Return types a
    // line break (with Shift too) and Backspace deletes backward; other keys are not taken.
    virtual bool handleKeyPress(const std::string& input, unsigned modifiers);

    // Typed text and deletion reach the first responder through these; the default ignores them.
    virtual void insertText(const std::string& text) {}
    virtual void deleteBackward() {}
    virtual bool hasText() const { return false; }
    // An input method's composition: text not typed yet, to be shown at the caret until the input
    // method commits it through insertText (the empty text ends it). True when the responder took
    // care of it (shows it, or hides it on purpose); else the host shows it.
    virtual bool setMarkedText(const std::string& text) { return false; }

    // A responder that owns a view (a view controller) hears of that view's moves into and out of
    // a window and of its layout passes (View::setOwningResponder).
    virtual void ownedViewWillMoveToWindow(View* window) {}
    virtual void ownedViewDidMoveToWindow() {}
    virtual void ownedViewWillLayoutSubviews() {}
    virtual void ownedViewDidLayoutSubviews() {}

    // Whether being the first responder takes the keyboard: text inputs answer true. The desktop
    // then turns text input on, and on a phone the on-screen keyboard comes up, unless the
    // responder brings its own keypad.
    virtual bool showsKeyboard() const { return false; }
    // Takes typed text but shows a keypad of its own (a secure keypad, a PIN pad): the on-screen
    // keyboard stays down and posts nothing for it.
    virtual bool hasOwnKeypad() const { return false; }
    // What is typed into it is a secret: the desktop's input method never sees its keys, which are
    // typed as they are (a password typed with Korean switched on is still the password).
    virtual bool takesSecretText() const { return false; }

    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

  protected:
    // Called after the change of first responder has taken place.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace ui
