#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The store's key in the desktop's Secret Service (a keyring answering on the session bus, reached
// through libsecret), one item per store folder. Calls block until the service answers.
class SecretServiceKey {
  public:
    struct Lookup {
        bool answered = false;           // a Secret Service answered
        std::optional<std::string> key;  // the folder's key, when it holds one
    };

    static Lookup lookup(const std::filesystem::path& folder);
    // True when the service keeps it.
    static bool store(const std::filesystem::path& folder, std::string_view key);
};
