#pragma once

#include <optional>
#include <string>

// What both settings screens do to sign the user out: the stored push token is cleared at the
// server first, then the sign-out goes out and, without waiting for its answer, every screen
// closes and the application signs out, so the sign-in screen follows. A desktop has no home
// screen to be suspended to; the server ends the session on the sign-out request. No stored
// credential or setting is cleared here.
class SettingsLogout {
  public:
    // "APNSPushKey" when it holds text; none when it is missing or empty.
    static std::optional<std::string> storedPushToken();
    // The JSON body of the device registration with this token ("" clears it), device type "2".
    static std::optional<std::string> mobileInfoBody(const std::string& deviceToken);
    // The overlay goes whatever its count, the presented chains are dismissed and the application
    // delegate signs out (AppDelegate::onLogout): the connection closes and the start screen asks
    // for a sign-in. The sign-out frame already handed to the framework is still written: the close
    // flushes queued frames first.
    static void closeAllAndSignOut();
};
