#pragma once

#include <optional>
#include <string>

// What both settings screens do to sign the user out: the stored push token is cleared at the
// server first, then the sign-out goes out and, without waiting for its answer, every screen
// closes and the application goes to the background.
class SettingsLogout {
  public:
    // "APNSPushKey" when it holds text; none when it is missing or empty.
    static std::optional<std::string> storedPushToken();
    // The JSON body of the device registration with this token ("" clears it), device type "2".
    static std::optional<std::string> mobileInfoBody(const std::string& deviceToken);
    // The overlay goes whatever its count, the presented chains are dismissed, the start
    // navigation is popped by one, the due lock screen (or the start navigation) becomes the
    // window's root, and the application is suspended.
    static void closeAllAndSuspend();
    // The platform's suspend action: the application leaves the foreground. The sign-out frame
    // already handed to the framework is still written: its close flushes queued frames first.
    static void suspendApplication();
};
