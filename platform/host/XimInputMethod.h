#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/InputMethod.h"

namespace ui {

// An input method that reaches X programs only through XIM (uim-xim, kime, nimf, fcitx 4), for one
// window. A thread of its own speaks to the server (XimConnection) on a connection to the display of
// its own, and the main thread only posts to it and takes what it handed back; errors on that
// connection are logged and survived. The server is connected when it answers and again whenever it
// comes back or is replaced; until then it is not connected. A key is answered once its whole
// outcome came back, before it: its commits, its composition, and its own copy handed back last.
// Main thread only, as every InputMethod.
class XimInputMethod : public InputMethod {
  public:
    // The server's compound text is read through Xlib's converters, which take the locale's
    // character set: the character type becomes the environment's where it is UTF-8, else a UTF-8
    // one that exists; the rest of the locale is left alone. False when Xlib takes no UTF-8 locale.
    static bool useUtf8CharacterType();

    // The key symbol of a key handed back, by its code and state, as the window's own keys are.
    using KeyLookup = std::function<std::uint32_t(const KeyStroke&)>;

    // The server named `server` on `display`, for the X window `window`.
    XimInputMethod(std::string display, std::string server, unsigned long window, KeyLookup lookUp);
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
    KeyLookup lookUp_;
    std::uint64_t lastKey_ = 0;
    bool connected_ = false;
};

}  // namespace ui
