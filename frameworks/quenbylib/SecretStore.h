#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frameworks/quenbylib/KeyValueStore.h"

// Secrets (PIN, pattern, saved credentials, shared keychain items) sealed with AES-256-GCM before
// they reach the store's file. The key is 32 random bytes made once per store folder and kept in the
// desktop's Secret Service, so a copy of the folder alone opens nothing. Where no Secret Service
// answers, the key is kept in its own file beside the store, readable by the user only (0600); see
// StoreKey.
//
// The key may come later than the store opens (a slow or locked keyring). Until it does, what was
// sealed before reads as absent, and what is written or removed is held in memory and sealed once
// the key comes: nothing is sealed under a key that is not the store's. Such a write is not kept
// yet, and says so (false).
class SecretStore {
  public:
    // Where the key of what is sealed lives; unknown for stores from before it was noted.
    enum class KeyHome { unknown, keyring, file };

    // The store's file in `folder`, without its key yet. None when it cannot be opened.
    static std::unique_ptr<SecretStore> open(const std::filesystem::path& folder);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    bool hasKey() const { return key_.has_value(); }
    // True when nothing was ever sealed in the file.
    bool isEmpty();
    // Seals what was written while the key was not known.
    void useKey(std::string key);
    KeyHome keyHome();
    // Noted before anything is sealed under the key it names.
    void setKeyHome(KeyHome home);
    // Removes what was sealed under a key that is gone for good: it can never open again.
    bool forgetSealed();

    // None when never written, or when the sealed value does not open (another key, tampering).
    std::optional<std::string> get(std::string_view name);
    // False when not kept: without the key the change is only held until the key comes.
    bool set(std::string_view name, std::string_view secret);
    bool remove(std::string_view name);

    static constexpr const char* keyFileName = "quenbylib.key";
    static constexpr const char* storeFileName = "quenbylib.sqlite";

  private:
    SecretStore(std::unique_ptr<KeyValueStore> items, std::unique_ptr<KeyValueStore> home);

    std::optional<std::string> key_;
    std::unique_ptr<KeyValueStore> items_;
    std::unique_ptr<KeyValueStore> home_;
    // Written (a value) or removed (none) while the key was not known.
    std::map<std::string, std::optional<std::string>, std::less<>> unsealed_;
};
