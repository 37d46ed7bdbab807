#pragma once

#include <memory>
#include <string>

#include "platform/host/DBusInputMethod.h"

namespace ui {

// An input context of fcitx 5, on the session bus.
class FcitxInputMethod : public DBusInputMethod {
  public:
    // The name fcitx serves its input contexts under on the session bus.
    static const char* const service;
    // An input context for `clientName` on the session bus at `address`; none when fcitx does not
    // answer. Waits for fcitx: never on the main thread.
    static std::unique_ptr<DBusInputMethod> connect(const std::string& clientName, const std::string& address,
                                                    GCancellable* cancellable);

    std::string name() const override { return "fcitx"; }
    void setCursorRect(int x, int y, int width, int height) override;
    std::uint64_t processKey(const KeyStroke& key) override;

  private:
    FcitxInputMethod(GDBusConnection* connection, const std::string& path);
};

}  // namespace ui
