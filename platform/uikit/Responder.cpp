#include "platform/uikit/Responder.h"

#include "platform/uikit/FocusChain.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/View.h"

namespace ui {

namespace {

std::weak_ptr<Responder>& firstResponderSlot() {
    static std::weak_ptr<Responder> slot;
    return slot;
}

std::weak_ptr<Responder>& lastTextInputSlot() {
    static std::weak_ptr<Responder> slot;
    return slot;
}

// The keys leave the first responder; a text input is remembered as the last that had them.
void clearFirstResponder(Responder& responder) {
    firstResponderSlot().reset();
    if (responder.showsKeyboard()) {
        lastTextInputSlot() = responder.weak_from_this();
    }
}

bool offerKeyCommand(Responder* start, const std::string& input, unsigned modifiers) {
    for (Responder* r = start; r; r = r->nextResponder()) {
        for (auto& command : r->keyCommands()) {
            if (command.input == input && command.modifiers == modifiers && command.action) {
                command.action(*r);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

Responder::~Responder() = default;

std::shared_ptr<Responder> Responder::currentFirstResponder() {
    return firstResponderSlot().lock();
}

std::shared_ptr<Responder> Responder::lastTextInput() {
    return lastTextInputSlot().lock();
}

bool Responder::isFirstResponder() const {
    return currentFirstResponder().get() == this;
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) {
        return true;
    }
    if (!canBecomeFirstResponder()) {
        return false;
    }
    if (auto current = currentFirstResponder()) {
        // Moving between two inputs keeps the keyboard up.
        Keyboard::TransferScope transfer(Keyboard::usesOnScreenKeyboard(*this));
        if (!current->resignFirstResponder()) {
            return false;
        }
    }
    auto keep = weak_from_this().lock();
    firstResponderSlot() = weak_from_this();
    didBecomeFirstResponder();
    Keyboard::shared().responderDidBecomeFirst(*this);
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) {
        return true;
    }
    if (!canResignFirstResponder()) {
        return false;
    }
    auto keep = weak_from_this().lock();
    clearFirstResponder(*this);
    didResignFirstResponder();
    Keyboard::shared().responderDidResign(*this);
    return true;
}

void Responder::forceResignFirstResponder() {
    if (!isFirstResponder()) {
        return;
    }
    auto keep = weak_from_this().lock();
    clearFirstResponder(*this);
    didResignFirstResponder();
    Keyboard::shared().responderDidResign(*this);
}

void Responder::touchesBegan(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) {
        next->touchesBegan(touches, event);
    }
}

void Responder::touchesMoved(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) {
        next->touchesMoved(touches, event);
    }
}

void Responder::touchesEnded(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) {
        next->touchesEnded(touches, event);
    }
}

void Responder::touchesCancelled(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) {
        next->touchesCancelled(touches, event);
    }
}

bool Responder::dispatchKeyCommand(const std::string& input, unsigned modifiers) {
    auto first = currentFirstResponder();
    return offerKeyCommand(first.get(), input, modifiers);
}

bool Responder::pressKey(const std::string& input, unsigned modifiers) {
    auto first = currentFirstResponder();
    // An alert over a field that keeps the keys answers them first: Return closes the notice
    // instead of sending the field below again.
    const auto front = ModalKeys::front();
    auto firstView = std::dynamic_pointer_cast<View>(first);
    if (front.view && firstView && !firstView->isDescendantOf(front.view.get()) &&
        offerKeyCommand(front.responder.get(), input, modifiers)) {
        return true;
    }
    if (dispatchKeyCommand(input, modifiers)) {
        return true;
    }
    if (first && first->handleKeyPress(input, modifiers)) {
        return true;
    }
    // A key the first responder's chain left (or, with no first responder, any key) goes to what
    // is in front: a presented picker or sheet answers Escape even where nothing in it edits.
    if (front.responder && offerKeyCommand(front.responder.get(), input, modifiers)) {
        return true;
    }
    // An Escape nobody took goes back on the screen in front; a field holding text is left first
    // (the desktop ends its editing).
    if (input == keyInputEscape && modifiers == keyModifierNone &&
        !(first && first->showsKeyboard() && first->hasText()) && ModalKeys::escapeGoesBack()) {
        return true;
    }
    // Tab nobody took moves the keyboard on, as on any desktop.
    if (input == keyInputTab && (modifiers & ~unsigned(keyModifierShift)) == 0) {
        return FocusChain::move((modifiers & keyModifierShift) != 0);
    }
    return false;
}

bool Responder::handleKeyPress(const std::string& input, unsigned modifiers) {
    if (input == keyInputReturn && (modifiers & ~unsigned(keyModifierShift)) == 0) {
        insertText("\n");
        return true;
    }
    if (input == keyInputBackspace && modifiers == keyModifierNone) {
        deleteBackward();
        return true;
    }
    return false;
}

}  // namespace ui
