#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "frameworks/quenbylib/KeyValueStore.h"
#include "frameworks/quenbylib/SecretStore.h"

// The process's settings and secrets, opened in the current documents folder. Each use checks the
// folder, so a moved documents folder (another user, a test) is followed without a restart.
class StoreFolder {
  public:
    static StoreFolder& shared();

    // Closes and opens again, as a new run of the program would.
    void reopen();

    std::optional<std::string> getSetting(std::string_view key);
    bool setSetting(std::string_view key, std::string_view value);
    std::optional<std::string> getSecret(std::string_view name);
    bool setSecret(std::string_view name, std::string_view secret);
    bool removeSecret(std::string_view name);

  private:
    // Opens for the current documents folder when it changed; false when the store is unusable.
    bool ready();

    std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
    std::unique_ptr<KeyValueStore> settings_;
    std::unique_ptr<SecretStore> secrets_;
};
