/*
 * Queues each pressed key and asks the input method about only the front one, asking the next only
 * after that answer (or giving up on it) is applied. This keeps commits, compositions and
 * forwarded keys reaching the Target in the order they were sent. `pump` drives it: it applies
 * what `takeMessages` returns, gives up on an overdue front key, then asks or types the next key.
 * `composing_` mirrors what the field shows as composing. `awaitingLate_` mutes the input method
 * after a timeout, and `resetAfter_`/`resetCommit_` drop the single commit a reset brings for text
 * already typed.
 */
#include "platform/host/InputMethodKeys.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/uikit/Responder.h"

namespace ui {

InputMethodKeys::InputMethodKeys(std::unique_ptr<InputMethod> method, Target& target)
    : method_(std::move(method)), target_(target) {}

InputMethodKeys::~InputMethodKeys() = default;

void InputMethodKeys::setActive(bool active) {
    if (active == active_) {
        return;
    }
    if (active) {
        active_ = true;
        tellField();
    } else {
        // Toolkits commit what is composing when the field loses the keys; the reset's own commit
        // of it would have no field any more.
        commitComposing();
        // A half-typed dead-key sequence is dropped rather than carried to the next field.
        composer_.reset();
        active_ = false;
        // Reset only after committing, so the commit this reset brings matches `resetCommit_` and
        // is dropped.
        method_->reset();
        method_->focusOut();
    }
}

void InputMethodKeys::follow(const std::shared_ptr<Responder>& firstResponder) {
    auto field = firstResponder && firstResponder->showsKeyboard() && !firstResponder->takesSecretText()
                     ? firstResponder
                     : nullptr;
    // Moving from field A to field B (or to none) first ends A's composing, so B's setActive(true)
    // starts afresh with focusIn; the same field again makes setActive(true) a no-op.
    if (field != field_.lock()) {
        setActive(false);
    }
    setActive(field != nullptr);
    field_ = field;
}

void InputMethodKeys::tellField() {
    // Focus while another window has the keyboard would take it from that window's field.
    if (!windowFocused_) {
        return;
    }
    method_->focusIn();
    // The rect setCursorRect kept while inactive or unfocused is told here, since setCursorRect
    // itself sends only changes.
    if (cursorRect_) {
        const auto [x, y, width, height] = *cursorRect_;
        method_->setCursorRect(x, y, width, height);
    }
}

void InputMethodKeys::finishComposing() {
    // A pending dead-key sequence is always dropped; the input method is reset only when it had
    // something composing to commit.
    composer_.reset();
    if (composing_.empty()) {
        return;
    }
    commitComposing();
    method_->reset();
}

void InputMethodKeys::windowFocused() {
    if (windowFocused_) {
        return;
    }
    windowFocused_ = true;
    if (active_) {
        tellField();
    }
}

void InputMethodKeys::windowUnfocused() {
    finishComposing();
    // focusOut only where focusIn was told, since tellField runs focusIn only with both flags set.
    if (windowFocused_ && active_) {
        method_->focusOut();
    }
    windowFocused_ = false;
}

void InputMethodKeys::commitComposing() {
    if (composing_.empty()) {
        return;
    }
    target_.commitComposition();
    // The shown text is now typed, so the same text the next reset commits must be dropped.
    expectResetCommit(std::exchange(composing_, {}));
}

void InputMethodKeys::expectResetCommit(std::string text) {
    // The match stays armed only until an answer comes to a key asked after `lastAsked_`.
    resetAfter_ = lastAsked_;
    resetCommit_ = std::move(text);
}

void InputMethodKeys::setCursorRect(int x, int y, int width, int height) {
    const std::array<int, 4> rect{x, y, width, height};
    // Kept even while inactive, so tellField can send it later.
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

std::optional<double> InputMethodKeys::nextDeadline() const {
    // Only the front key can have been asked, since advance asks one at a time; asked at 10.0
    // gives a deadline of 11.5.
    if (queue_.empty() || !queue_.front().asked) {
        return std::nullopt;
    }
    return queue_.front().askedAt + answerPatience;
}

void InputMethodKeys::pump(double now) {
    // Messages first, so an answer that already arrived counts before the front key is judged
    // overdue.
    for (const auto& message : method_->takeMessages()) {
        apply(message);
    }
    if (!queue_.empty() && queue_.front().asked && now - queue_.front().askedAt >= answerPatience) {
        giveUp();
    }
    // After giveUp, `awaitingLate_` makes advance type the rest of the queue as it is.
    advance(now);
}

void InputMethodKeys::giveUp() {
    log("input method: no answer to a key in time; keys are typed as they are until it answers");
    awaitingLate_ = queue_.front().asked;
    // It still holds what it was composing, and commits it when it is reset.
    lateComposing_ = composing_;
    // What it showed as composing stays in the field, before the key.
    commitComposing();
    // While late, apply drops every commit anyway; the expectation is set again from
    // `lateComposing_` when it answers.
    resetAfter_.reset();
    answer(false);
}

void InputMethodKeys::advance(double now) {
    while (!queue_.empty() && !queue_.front().asked) {
        // One key at a time: it returns after asking, and the loop only runs while the front is
        // unasked.
        if (active_ && isConnected() && !awaitingLate_) {
            queue_.front().asked = lastAsked_ = method_->processKey(queue_.front().key);
            queue_.front().askedAt = now;
            return;
        }
        // The field went (or the input method did, or it does not answer) before the key's turn
        // came: typed as it is.
        answer(false);
    }
}

void InputMethodKeys::answer(bool handled) {
    const KeyStroke key = queue_.front().key;
    queue_.pop_front();
    // A handled key belongs to the input method; releases are never typed.
    if (!handled && !key.release) {
        typeAsItIs(key);
    }
}

void InputMethodKeys::typeAsItIs(const KeyStroke& key) {
    // composing means the key began or continued a dead-key sequence and nothing is typed yet;
    // dropped means the sequence was cancelled or made no text.
    switch (composer_.feed(key)) {
        case KeyComposer::Outcome::pass:
            target_.type(key);
            break;
        case KeyComposer::Outcome::composed:
            target_.commit(composer_.text());
            break;
        case KeyComposer::Outcome::composing:
        case KeyComposer::Outcome::dropped:
            break;
    }
}

void InputMethodKeys::apply(const InputMethodMessage& message) {
    if (const auto* reply = std::get_if<InputMethodEvent::Answer>(&message)) {
        if (awaitingLate_) {
            // Late: the keys it answers were typed already. Once it is back it starts afresh.
            if (reply->key == *awaitingLate_) {
                log("input method: it answers again");
                awaitingLate_.reset();
                method_->reset();
                expectResetCommit(std::exchange(lateComposing_, {}));
            }
            return;
        }
        // The wait for the reset's commit ends at the answer to a key asked after the reset.
        if (resetAfter_ && reply->key > *resetAfter_) {
            resetAfter_.reset();
        }
        // An answer to a key no longer at the front (already typed on a timeout or loss) is
        // ignored.
        if (!queue_.empty() && queue_.front().asked == reply->key) {
            answer(reply->handled);
        }
    } else if (const auto* commit = std::get_if<InputMethodEvent::Commit>(&message)) {
        if (awaitingLate_) {
            // A commit while late ends what it was composing, so its reset will not bring that
            // text.
            lateComposing_.clear();
            return;
        }
        // Dropped once: the first matching commit clears `resetAfter_`.
        if (resetAfter_ && commit->text == resetCommit_) {
            // Typed into its field already.
            resetAfter_.reset();
            return;
        }
        // A commit after the field went has no field to go to.
        if (active_ && !commit->text.empty()) {
            // The commit replaces the composition, leaving nothing for commitComposing to type.
            composing_.clear();
            target_.commit(commit->text);
        }
    } else if (const auto* composition = std::get_if<InputMethodEvent::Composition>(&message)) {
        if (awaitingLate_) {
            lateComposing_ = composition->text;
        } else if (active_) {
            composing_ = composition->text;
            target_.compose(composition->text);
        }
    } else if (const auto* forwarded = std::get_if<InputMethodEvent::ForwardedKey>(&message)) {
        if (!awaitingLate_ && !forwarded->key.release) {
            typeAsItIs(forwarded->key);
        }
    } else if (std::holds_alternative<InputMethodEvent::Lost>(message)) {
        log("input method: the connection ended");
        // `lost_` makes isConnected false, so advance types queued keys as they are.
        lost_ = true;
        awaitingLate_.reset();
        commitComposing();
        resetAfter_.reset();
        // The asked key's answer will not come, so it is typed as it is.
        if (!queue_.empty() && queue_.front().asked) {
            answer(false);
        }
    } else if (std::holds_alternative<InputMethodEvent::Connected>(message)) {
        log("input method: connected");
        lost_ = false;
        awaitingLate_.reset();
        resetAfter_.reset();
        if (active_) {
            // The new context has heard no focusIn or cursor rect yet.
            tellField();
        }
    }
}

}  // namespace ui
