#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/InputMethod.h"

namespace ui {

class DBusInputMethod;

// The desktop's input method as it comes and goes. A thread of its own, with its own GLib main
// context, finds it (IBus by the address file its daemon writes, fcitx by its name on the session
// bus), makes an input context there and hands it to the main thread, and does so again whenever
// the input method starts again or first appears. Nothing on the main thread waits for it; until
// a context is handed over it is not connected. Main thread only, as every InputMethod.
class InputMethodWatch : public InputMethod {
  public:
    enum class Kind { ibus, fcitx };

    InputMethodWatch(Kind kind, std::string clientName);
    ~InputMethodWatch() override;
    InputMethodWatch(const InputMethodWatch&) = delete;
    InputMethodWatch& operator=(const InputMethodWatch&) = delete;

    std::string name() const override;
    bool isConnected() const override;
    void focusIn() override;
    void focusOut() override;
    void reset() override;
    void setCursorRect(int x, int y, int width, int height) override;
    std::uint64_t processKey(const KeyStroke& key) override;
    // The context's messages; Lost when it ended, Connected when a new one took its place.
    std::vector<InputMethodMessage> takeMessages() override;

  private:
    class Worker;
    // A context that ended or was replaced is closed on the worker's thread: closing waits.
    void retire();

    Kind kind_;
    std::unique_ptr<Worker> worker_;
    std::unique_ptr<DBusInputMethod> current_;
    std::vector<InputMethodMessage> outbox_;
};

}  // namespace ui
