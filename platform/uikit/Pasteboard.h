#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ui {

// The general pasteboard: plain text that editing copies and pastes. On its own it keeps the text in
// the process (tests need no display); a host with a desktop clipboard connects it, so that copy and
// paste reach other programs. Main thread only.
class Pasteboard {
  public:
    // The desktop clipboard: `read` answers none when it holds no text.
    struct Clipboard {
        std::function<std::optional<std::string>()> read;
        std::function<void(const std::string&)> write;
    };

    static Pasteboard& general();

    std::optional<std::string> string() const;
    void setString(const std::string& text);
    bool hasStrings() const { return string().has_value(); }

    // Until disconnected, the text goes to and comes from the clipboard.
    void connect(Clipboard clipboard);
    void disconnect() { clipboard_ = {}; }
    const Clipboard& clipboard() const { return clipboard_; }
    bool isConnected() const { return clipboard_.read && clipboard_.write; }

  private:
    Pasteboard() = default;

    std::optional<std::string> local_;
    Clipboard clipboard_;
};

}  // namespace ui
