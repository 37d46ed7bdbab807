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

    // Default: pass the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);

    // Made afresh on each call, as the owner's state may change what it offers.
    virtual std::vector<KeyCommand> keyCommands() { return {}; }
    // Offers the key to the first responder and then along its chain; false when nobody took it.
    static bool dispatchKeyCommand(const std::string& input, unsigned modifiers);

    // Typed text and deletion reach the first responder through these; the default ignores them.
    virtual void insertText(const std::string& text) {}
    virtual void deleteBackward() {}
    virtual bool hasText() const { return false; }

    // A responder that owns a view (a view controller) hears of that view's moves into and out of
    // a window and of its layout passes (View::setOwningResponder).
    virtual void ownedViewWillMoveToWindow(View* window) {}
    virtual void ownedViewDidMoveToWindow() {}
    virtual void ownedViewWillLayoutSubviews() {}
    virtual void ownedViewDidLayoutSubviews() {}

    // Whether being the first responder brings up the keyboard (text inputs answer true).
    virtual bool showsKeyboard() const { return false; }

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
