#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/InputMethod.h"

namespace ui {

// Two ways to the desktop's input method, the first preferred: the first while it answers (IBus or
// fcitx over D-Bus), else the second (the display's XIM), never both at once, so that nothing is
// typed twice. Taking over from the other is a loss of the one and a new connection. Main thread
// only, as every InputMethod.
class FallbackInputMethod : public InputMethod {
  public:
    FallbackInputMethod(std::unique_ptr<InputMethod> preferred, std::unique_ptr<InputMethod> fallback);

    std::string name() const override;
    bool isConnected() const override;
    void focusIn() override;
    void focusOut() override;
    void reset() override;
    void setCursorRect(int x, int y, int width, int height) override;
    std::uint64_t processKey(const KeyStroke& key) override;
    // The messages of the one in use; the other's are dropped.
    std::vector<InputMethodMessage> takeMessages() override;

  private:
    InputMethod* current() const;

    std::unique_ptr<InputMethod> preferred_;
    std::unique_ptr<InputMethod> fallback_;
    InputMethod* using_ = nullptr;
    std::vector<InputMethodMessage> outbox_;
};

}  // namespace ui
