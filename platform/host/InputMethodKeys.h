#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/InputMethod.h"
#include "platform/host/KeyComposer.h"

namespace ui {

class Responder;

// The keys typed while a field has them go through the input method first, one at a time; what it
// hands back (the text it commits, what it is composing, the keys it forwards or does not take)
// reaches the field in the order the input method sent it, so "rk" then "1" types "가1" and a
// Return after a syllable sends the syllable. While no input method answers, keys are typed as they
// are, in the same order. Keys typed as they are (the input method's too) compose what dead keys
// and Compose sequences make. The input method hears that a field has the keys only while the
// window has the keyboard. Main thread only.
class InputMethodKeys {
  public:
    // Where the keys end: the field with the keys.
    class Target {
      public:
        virtual ~Target() = default;
        virtual void commit(const std::string& text) = 0;
        virtual void compose(const std::string& text) = 0;
        // What is composing is typed into the field that was composing it, wherever the keys are now.
        virtual void commitComposition() = 0;
        // A key pressed, typed as it is.
        virtual void type(const KeyStroke& key) = 0;
    };

    // Seconds an input method has to answer a key. One that does not is given up until it answers
    // again: the keys meanwhile are typed as they are.
    static constexpr double answerPatience = 1.5;

    InputMethodKeys(std::unique_ptr<InputMethod> method, Target& target);
    ~InputMethodKeys();
    InputMethodKeys(const InputMethodKeys&) = delete;
    InputMethodKeys& operator=(const InputMethodKeys&) = delete;

    InputMethod& method() { return *method_; }
    bool isConnected() const { return method_->isConnected() && !lost_; }
    bool isActive() const { return active_; }
    // Keys go to the input method: it answers (again), and none of its answers is overdue.
    bool takesKeys() const { return isConnected() && !awaitingLate_; }

    // A field takes the keys (focus in), or none does any more: what was composing is typed into
    // the field that had it.
    void setActive(bool active);
    // The window's first responder changed (or may have): the input method composes for a field
    // that takes typed text and no secret; a secret's keys (a password, a secure keypad, a PIN) are
    // typed as they are. A field that takes the keys from another starts afresh.
    void follow(const std::shared_ptr<Responder>& firstResponder);
    // Before a click acts: what is composing is typed into its field, and the input method starts
    // afresh.
    void finishComposing();
    // The window has the keyboard (again): the input context of a field with the keys takes the
    // focus.
    void windowFocused();
    // Another window has the keyboard: what is composing is typed into its field first.
    void windowUnfocused();
    bool isWindowFocused() const { return windowFocused_; }
    // Where the field is on the screen, told only when it moved.
    void setCursorRect(int x, int y, int width, int height);
    // A key pressed or released while a field has the keys.
    void press(const KeyStroke& key);
    // Applies what the input method sent and hands it the next key; `now` in real seconds.
    void pump(double now);
    // No key is waiting for the input method.
    bool isIdle() const { return queue_.empty(); }
    // When (real seconds) `pump` must run again for a key whose answer is late; none while no key
    // waits for one.
    std::optional<double> nextDeadline() const;

  private:
    struct Waiting {
        KeyStroke key;
        std::optional<std::uint64_t> asked;  // the input method's number for it, once given
        double askedAt = 0;
    };
    void apply(const InputMethodMessage& message);
    void answer(bool handled);
    // A key typed as it is, through the dead keys and Compose sequences.
    void typeAsItIs(const KeyStroke& key);
    void advance(double now);
    void giveUp();
    // Types what is composing into its field; the commit of it the next reset brings is dropped.
    void commitComposing();
    void expectResetCommit(std::string text);
    void tellField();

    std::unique_ptr<InputMethod> method_;
    Target& target_;
    std::deque<Waiting> queue_;
    KeyComposer composer_;
    bool active_ = false;
    bool windowFocused_ = false;
    std::weak_ptr<Responder> field_;  // the field the input method composes for
    bool lost_ = false;
    std::string composing_;
    std::uint64_t lastAsked_ = 0;
    // Given up on: what it sends is dropped until it answers this key.
    std::optional<std::uint64_t> awaitingLate_;
    // What it was composing while given up on.
    std::string lateComposing_;
    // Reset while composing: the commit of that text the reset brings is dropped, up to the answer
    // to a key asked after this one.
    std::optional<std::uint64_t> resetAfter_;
    std::string resetCommit_;
    std::optional<std::array<int, 4>> cursorRect_;
};

}  // namespace ui
