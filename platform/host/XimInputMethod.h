#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/InputMethod.h"

namespace ui {

// An input method that reaches X programs only through XIM (uim-xim, kime, nimf, fcitx 4), for one
// window. Xlib's XIM waits for the server in places (opening, every key it takes, a reset), and a
// server that hangs holds whoever waits: a thread of its own does all of it on a connection to the
// display of its own, and the main thread only posts to it and takes what it handed back. The server
// is opened when it answers and again whenever it comes back after it went; until then it is not
// connected. Keys the server takes are answered once they are handed over, after what it sent back
// by then; its commits, composition and keys handed back come in the order it sent them. Main
// thread only, as every InputMethod.
class XimInputMethod : public InputMethod {
  public:
    // The XIM server this desktop names for its programs (XMODIFIERS' "@im=NAME", else the first the
    // display lists), unless it is IBus or fcitx (spoken to over D-Bus) or the display has none.
    // Reads the display's root window.
    static std::optional<std::string> serverName(const std::string& display);
    // Xlib's XIM speaks the locale's character set: the character type becomes the environment's
    // where it is UTF-8, else a UTF-8 one that exists; the rest of the locale is left alone. False
    // when Xlib takes no UTF-8 locale.
    static bool useUtf8CharacterType();

    // The server named `server` on `display`, for the X window `window`.
    XimInputMethod(std::string display, std::string server, unsigned long window);
    ~XimInputMethod() override;
    XimInputMethod(const XimInputMethod&) = delete;
    XimInputMethod& operator=(const XimInputMethod&) = delete;

    std::string name() const override { return "xim"; }
    bool isConnected() const override { return connected_; }
    void focusIn() override;
    void focusOut() override;
    // Its composition comes back as a Commit.
    void reset() override;
    void setCursorRect(int x, int y, int width, int height) override;
    std::uint64_t processKey(const KeyStroke& key) override;
    std::vector<InputMethodMessage> takeMessages() override;

  private:
    class Worker;
    struct Channel;

    std::shared_ptr<Channel> channel_;
    std::uint64_t lastKey_ = 0;
    bool connected_ = false;
};

}  // namespace ui
