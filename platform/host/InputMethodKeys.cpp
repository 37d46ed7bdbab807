#include "platform/host/InputMethodKeys.h"

#include <utility>

#include "platform/foundation/Log.h"

namespace ui {

InputMethodKeys::InputMethodKeys(std::unique_ptr<InputMethod> method, Target& target)
    : method_(std::move(method)), target_(target) {}

InputMethodKeys::~InputMethodKeys() = default;

void InputMethodKeys::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    if (active) {
        method_->focusIn();
        if (cursorRect_) {
            const auto [x, y, width, height] = *cursorRect_;
            method_->setCursorRect(x, y, width, height);
        }
    } else {
        method_->reset();
        method_->focusOut();
        target_.compose("");
    }
}

void InputMethodKeys::windowFocused() {
    if (active_) {
        method_->focusIn();
    }
}

void InputMethodKeys::setCursorRect(int x, int y, int width, int height) {
    const std::array<int, 4> rect{x, y, width, height};
    if (cursorRect_ == rect) {
        return;
    }
    cursorRect_ = rect;
    if (active_) {
        method_->setCursorRect(x, y, width, height);
    }
}

void InputMethodKeys::press(const KeyStroke& key) {
    queue_.push_back({key, std::nullopt, 0});
}

void InputMethodKeys::pump(double now) {
    for (const auto& message : method_->takeMessages()) {
        apply(message);
    }
    if (!queue_.empty() && queue_.front().asked && now - queue_.front().askedAt > answerPatience) {
        log("input method: no answer to a key in time; typed as it is");
        answer(false);
    }
    advance(now);
}

void InputMethodKeys::advance(double now) {
    while (!queue_.empty() && !queue_.front().asked) {
        if (active_ && isConnected()) {
            queue_.front().asked = method_->processKey(queue_.front().key);
            queue_.front().askedAt = now;
            return;
        }
        // The field went (or the input method did) before the key's turn came: typed as it is.
        answer(false);
    }
}

void InputMethodKeys::answer(bool handled) {
    const KeyStroke key = queue_.front().key;
    queue_.pop_front();
    if (!handled && !key.release) {
        target_.type(key);
    }
}

void InputMethodKeys::apply(const InputMethodMessage& message) {
    if (const auto* commit = std::get_if<InputMethodEvent::Commit>(&message)) {
        // A commit after the field went (the reset's) has no field to go to.
        if (active_ && !commit->text.empty()) {
            target_.commit(commit->text);
        }
    } else if (const auto* composition = std::get_if<InputMethodEvent::Composition>(&message)) {
        if (active_) {
            target_.compose(composition->text);
        }
    } else if (const auto* forwarded = std::get_if<InputMethodEvent::ForwardedKey>(&message)) {
        if (!forwarded->key.release) {
            target_.type(forwarded->key);
        }
    } else if (const auto* reply = std::get_if<InputMethodEvent::Answer>(&message)) {
        // An answer that came after its patience ran out was taken as "not handled" already.
        if (!queue_.empty() && queue_.front().asked == reply->key) {
            answer(reply->handled);
        }
    } else if (std::holds_alternative<InputMethodEvent::Lost>(message)) {
        log("input method: the connection ended");
        lost_ = true;
        if (!queue_.empty() && queue_.front().asked) {
            answer(false);
        }
        target_.compose("");
    }
}

}  // namespace ui
