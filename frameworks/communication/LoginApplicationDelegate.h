#pragma once

#include <optional>
#include <string>

// The application's side of the session (LoginManager::setLaDelegate). Called on the main thread.
class LoginApplicationDelegate {
  public:
    virtual ~LoginApplicationDelegate() = default;

    // A sign-in action succeeded, or a lost connection's session was resumed; the session is signed in.
    virtual void onLogined() = 0;
    // The session ended from the server's side (another connection took it, or it cannot be
    // resumed); LoginManager::lastErrorMessage holds the server's message when it gave one.
    virtual void onLogout() = 0;
    virtual void onLogoutWithAlert() = 0;
    // The server asks for the password to be entered again; the session is not signed in.
    virtual void setCheckLogin() = 0;
    // The server demands a newer application: where to get it and its version.
    virtual void onShouldUpgrade(const std::optional<std::string>& upgradeUrl,
                                 const std::optional<std::string>& appVersion) = 0;
};
