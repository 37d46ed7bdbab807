#pragma once

#include <optional>
#include <string>

// Items shared with other applications of the company (the device-management agent). A desktop
// has no keychain: they are kept sealed in the framework's secret store.
class Util {
  public:
    // The text stored under `name` ("KC_ZEVERU_SHARED_DATA"), absent when none.
    static std::optional<std::string> loadKeyChainData(const std::string& name);
    // Written by the sharing application's side (the agent client).
    static void saveKeyChainData(const std::string& name, const std::string& value);
};
