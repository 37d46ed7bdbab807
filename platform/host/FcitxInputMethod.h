#pragma once

#include <memory>
#include <string>

#include "platform/host/DBusInputMethod.h"

namespace ui {

// An input context of fcitx 5, on the session bus.
class FcitxInputMethod : public DBusInputMethod {
  public:
    // An input context for `clientName`; none when fcitx does not answer on the session bus.
    static std::unique_ptr<InputMethod> connect(const std::string& clientName);

    std::string name() const override { return "fcitx"; }
    void setCursorRect(int x, int y, int width, int height) override;
    std::uint64_t processKey(const KeyStroke& key) override;

  private:
    FcitxInputMethod(GDBusConnection* connection, const std::string& path);
};

}  // namespace ui
