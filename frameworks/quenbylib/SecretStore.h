#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frameworks/quenbylib/KeyValueStore.h"

// Secrets (PIN, pattern, saved credentials, shared keychain items) sealed with AES-256-GCM before
// they reach the store's file. The key is 32 random bytes made once per store folder and kept in the
// desktop's Secret Service, so a copy of the folder alone opens nothing. Where no Secret Service
// answers, the key is kept in its own file beside the store, readable by the user only (0600).
class SecretStore {
  public:
    // The key file and the store in `folder`. None when either cannot be opened or made.
    static std::unique_ptr<SecretStore> open(const std::filesystem::path& folder);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    // None when never written, or when the sealed value does not open (another key, tampering).
    std::optional<std::string> get(std::string_view name);
    bool set(std::string_view name, std::string_view secret);
    bool remove(std::string_view name);

    static constexpr const char* keyFileName = "quenbylib.key";
    static constexpr const char* storeFileName = "quenbylib.sqlite";

  private:
    SecretStore(std::string key, std::unique_ptr<KeyValueStore> items);

    std::string key_;
    std::unique_ptr<KeyValueStore> items_;
};
