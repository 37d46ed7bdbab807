#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/DBusInputMethod.h"

namespace ui {

// An input context of the IBus daemon, on its own bus.
class IBusInputMethod : public DBusInputMethod {
  public:
    using Environment = std::function<std::string(const char* name)>;

    // The file the daemon writes its address to, found as IBus finds it: IBUS_ADDRESS_FILE, else
    // <config>/ibus/bus/<machine>-<host>-<display>, where the display is WAYLAND_DISPLAY's name
    // where there is one, else DISPLAY's number.
    static std::filesystem::path addressFile(const Environment& environment, const std::string& machineId);
    static std::filesystem::path addressFile();
    // The daemon's bus: IBUS_ADDRESS, else the address file's, while the daemon that wrote it lives.
    static std::optional<std::string> address();
    // An input context for `clientName` on the daemon at `address`; none when it does not answer.
    // Waits for the daemon: never on the main thread.
    static std::unique_ptr<DBusInputMethod> connect(const std::string& clientName, const std::string& address,
                                                    GCancellable* cancellable);

    std::string name() const override { return "ibus"; }
    void setCursorRect(int x, int y, int width, int height) override;
    std::uint64_t processKey(const KeyStroke& key) override;

  private:
    IBusInputMethod(GDBusConnection* connection, const std::string& path);
};

}  // namespace ui
