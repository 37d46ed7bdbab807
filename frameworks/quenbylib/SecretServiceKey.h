#pragma once

#include "frameworks/quenbylib/Keyring.h"

// The store's key in the desktop's Secret Service (a keyring answering on the session bus, reached
// through libsecret), one item per store folder. Calls block until the service answers.
class SecretServiceKey : public Keyring {
  public:
    bool isOnTheBus() override;
    Lookup lookup(const std::filesystem::path& folder, Prompt prompt) override;
    bool store(const std::filesystem::path& folder, std::string_view key) override;
};
