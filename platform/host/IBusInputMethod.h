#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/DBusInputMethod.h"

namespace ui {

// An input context of the IBus daemon, on its own bus.
class IBusInputMethod : public DBusInputMethod {
  public:
    // The daemon's bus: IBUS_ADDRESS, else the file the daemon writes for this display.
    static std::optional<std::string> address();
    // An input context for `clientName`; none when no daemon answers.
    static std::unique_ptr<InputMethod> connect(const std::string& clientName);

    std::string name() const override { return "ibus"; }
    void setCursorRect(int x, int y, int width, int height) override;
    std::uint64_t processKey(const KeyStroke& key) override;

  private:
    IBusInputMethod(GDBusConnection* connection, const std::string& path);
};

}  // namespace ui
