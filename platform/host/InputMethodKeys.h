#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/InputMethod.h"

namespace ui {

// The keys typed while a field has them go through the input method first, one at a time; what it
// hands back (the text it commits, what it is composing, the keys it forwards or does not take)
// reaches the field in the order the input method sent it, so "rk" then "1" types "가1" and a
// Return after a syllable sends the syllable. Main thread only.
class InputMethodKeys {
  public:
    // Where the keys end: the field with the keys.
    class Target {
      public:
        virtual ~Target() = default;
        virtual void commit(const std::string& text) = 0;
        virtual void compose(const std::string& text) = 0;
        // A key pressed, typed as it is.
        virtual void type(const KeyStroke& key) = 0;
    };

    // Seconds an input method has to answer a key before the key is typed as it is.
    static constexpr double answerPatience = 1.5;

    InputMethodKeys(std::unique_ptr<InputMethod> method, Target& target);
    ~InputMethodKeys();
    InputMethodKeys(const InputMethodKeys&) = delete;
    InputMethodKeys& operator=(const InputMethodKeys&) = delete;

    InputMethod& method() { return *method_; }
    bool isConnected() const { return method_->isConnected() && !lost_; }
    bool isActive() const { return active_; }

    // A field takes the keys (focus in), or none does any more: what was composing is dropped.
    void setActive(bool active);
    // The window has the keyboard again: the input context takes the focus back (another part of
    // the program, SDL's own glue, may have taken it).
    void windowFocused();
    // Where the field is on the screen, told only when it moved.
    void setCursorRect(int x, int y, int width, int height);
    // A key pressed or released while a field has the keys.
    void press(const KeyStroke& key);
    // Applies what the input method sent and hands it the next key; `now` in real seconds.
    void pump(double now);
    // No key is waiting for the input method.
    bool isIdle() const { return queue_.empty(); }

  private:
    struct Waiting {
        KeyStroke key;
        std::optional<std::uint64_t> asked;  // the input method's number for it, once given
        double askedAt = 0;
    };
    void apply(const InputMethodMessage& message);
    void answer(bool handled);
    void advance(double now);

    std::unique_ptr<InputMethod> method_;
    Target& target_;
    std::deque<Waiting> queue_;
    bool active_ = false;
    bool lost_ = false;
    std::optional<std::array<int, 4>> cursorRect_;
};

}  // namespace ui
