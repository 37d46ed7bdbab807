/*
 * Wraps two input methods and forwards to at most one of them, using_, which takeMessages chooses.
 * The preferred one takes over whenever it is connected; otherwise the first that connects is
 * used. Focus, reset, cursor and key calls go only to using_ and do nothing while neither is in
 * use. A switch shows up as a Lost message followed by a Connected one, so takeMessages must be
 * called regularly for the choice to follow the connections.
 */
#include "platform/host/FallbackInputMethod.h"

#include <iterator>
#include <utility>

namespace ui {

FallbackInputMethod::FallbackInputMethod(std::unique_ptr<InputMethod> preferred,
                                         std::unique_ptr<InputMethod> fallback)
    : preferred_(std::move(preferred)), fallback_(std::move(fallback)) {}

// Before either method is in use, the name is the preferred one's.
InputMethod* FallbackInputMethod::current() const {
    return using_ ? using_ : preferred_.get();
}

std::string FallbackInputMethod::name() const {
    return current()->name();
}

bool FallbackInputMethod::isConnected() const {
    return using_ && using_->isConnected();
}

void FallbackInputMethod::focusIn() {
    if (using_) {
        using_->focusIn();
    }
}

void FallbackInputMethod::focusOut() {
    if (using_) {
        using_->focusOut();
    }
}

void FallbackInputMethod::reset() {
    if (using_) {
        using_->reset();
    }
}

void FallbackInputMethod::setCursorRect(int x, int y, int width, int height) {
    if (using_) {
        using_->setCursorRect(x, y, width, height);
    }
}

std::uint64_t FallbackInputMethod::processKey(const KeyStroke& key) {
    if (using_) {
        return using_->processKey(key);
    }
    // With no method in use, the key gets an immediate Answer through outbox_, so whoever waits
    // for an answer still gets one.
    outbox_.emplace_back(InputMethodEvent::Answer{0, false});
    return 0;
}

std::vector<InputMethodMessage> FallbackInputMethod::takeMessages() {
    auto taken = std::exchange(outbox_, {});
    // Both methods are drained each time, so the unused one's messages are discarded rather than
    // piling up.
    auto fromPreferred = preferred_->takeMessages();
    auto fromFallback = fallback_->takeMessages();
    if (using_ == fallback_.get() && preferred_->isConnected()) {
        // The preferred one came (back): the fallback lets the field go, and its composition with it.
        taken.emplace_back(InputMethodEvent::Lost{});
        fallback_->reset();
        fallback_->focusOut();
        using_ = nullptr;
    } else if (using_) {
        auto& messages = using_ == preferred_.get() ? fromPreferred : fromFallback;
        taken.insert(taken.end(), std::make_move_iterator(messages.begin()),
                     std::make_move_iterator(messages.end()));
        if (!using_->isConnected()) {
            // It told its loss among its messages.
            using_ = nullptr;
        }
    }
    if (!using_) {
        // The preferred method is tried first, so when both are connected after a loss, it wins.
        for (InputMethod* method : {preferred_.get(), fallback_.get()}) {
            if (method->isConnected()) {
                using_ = method;
                taken.emplace_back(InputMethodEvent::Connected{});
                break;
            }
        }
    }
    return taken;
}

}  // namespace ui
