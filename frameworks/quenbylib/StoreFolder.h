#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frameworks/quenbylib/KeyValueStore.h"
#include "frameworks/quenbylib/Keyring.h"
#include "frameworks/quenbylib/SecretStore.h"
#include "frameworks/quenbylib/StoreKey.h"

namespace ui {
class Timer;
}

// The process's settings and secrets, opened in the current documents folder. Each use checks the
// folder, so a moved documents folder (another user, a test) is followed without a restart. Used
// from the main thread.
//
// Settings are there at once. The secrets' key may come later, when the desktop's keyring is asked
// (see StoreKey); until then the secrets behave as SecretStore says. A keyring that does not hand it
// over is asked again: on the next secret written, when the application becomes active, and after a
// pause that grows each time. Only an opening's first question and the person's own acts
// (askForSecrets) may have the keyring prompt them to unlock it; the others only look.
class StoreFolder {
  public:
    static StoreFolder& shared();

    // Closes and opens again, as a new run of the program would.
    void reopen();

    std::optional<std::string> getSetting(std::string_view key);
    bool setSetting(std::string_view key, std::string_view value);
    std::optional<std::string> getSecret(std::string_view name);
    // False when not kept (the key is not known yet; see SecretStore).
    bool setSecret(std::string_view name, std::string_view secret);
    bool removeSecret(std::string_view name);

    // True once the secrets' key is known, so what was sealed before reads back.
    bool secretsReady();
    // The person did something that needs the secrets (set a lock, signed in): while their key is
    // not known, the keyring is asked and may prompt them to unlock it.
    void askForSecrets();
    // Runs `work` once the secrets' key is known: now, or later from the main queue.
    void whenSecretsReady(std::function<void()> work);

    // The keyring the store asks from the next opening on: a test's own, or none for the desktop's
    // Secret Service.
    void setKeyring(std::shared_ptr<Keyring> keyring);

    // The first pause before the keyring is asked again; each later one is twice the last, up to the
    // longest.
    static constexpr double firstPause = 5;
    static constexpr double longestPause = 320;

  private:
    StoreFolder();

    // Opens for the current documents folder when it changed; false when the store is unusable.
    bool ready();
    // Asks for the key of the open folder unless it is known or a question is out. Holds mutex_.
    void askForKey(Keyring::Prompt prompt);
    void answered(std::uint64_t opening, std::optional<StoreKey::Key> key);
    void movedIntoKeyring(std::uint64_t opening);
    void becameActive();
    // Holds mutex_.
    void useKey(StoreKey::Key key);
    void runWaiting();

    std::mutex mutex_;
    std::shared_ptr<Keyring> keyring_;
    std::optional<std::filesystem::path> folder_;
    std::uint64_t opening_ = 0;  // which opening a key handed back later belongs to
    std::unique_ptr<KeyValueStore> settings_;
    std::unique_ptr<SecretStore> secrets_;
    std::vector<std::function<void()>> waiting_;
    bool asking_ = false;
    // The person asked while a question that may not prompt was out.
    bool promptWanted_ = false;
    double pause_ = firstPause;
    std::shared_ptr<ui::Timer> askAgain_;
};
