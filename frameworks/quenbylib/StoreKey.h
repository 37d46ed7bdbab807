#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/quenbylib/Keyring.h"
#include "frameworks/quenbylib/SecretStore.h"

// Finds the key of a store folder without keeping the main thread waiting on the desktop's keyring.
//  - A key file beside the store holds the key. A keyring that answers takes the key over off the
//    main thread, and only once the store notes that the keyring keeps it is the file removed; a
//    keyring holding another key leaves it be.
//  - Otherwise the keyring is asked off the main thread, one question at a time, and the answer comes
//    back through the main queue.
//  - No key is made while something sealed may need the one a keyring keeps: where no keyring is on
//    the bus or it does not answer (slow, locked, restarting), a new key file is made only for a
//    store with nothing sealed, or one whose key was kept in a file that is gone. A keyring that
//    answers, with nothing locked, that it keeps no key for the folder gets a new one.
//  - A key file that is there but cannot be read is not gone: over anything sealed, no key is made.
// A new key opens nothing sealed before: the store removes what it orphans, so one is made over
// sealed secrets only when their key is gone for good.
class StoreKey {
  public:
    using Home = SecretStore::KeyHome;
    struct Key {
        std::string bytes;
        Home home = Home::unknown;
        bool made = false;  // new: nothing sealed before opens with it
    };
    // On the main queue: the key, or none while the keyring does not hand it over.
    using Answered = std::function<void(std::optional<Key> key)>;
    // On the main queue: the keyring now keeps the key file's key (see removeKeyFile).
    using Moved = std::function<void()>;

    // The key when it is known at once; otherwise none, and `answered` runs once the keyring
    // answers. `prompt` says whether the keyring may ask the person to unlock it. `sealedKeyHome`
    // is where the key of what is sealed lives. Main thread.
    static std::optional<Key> find(const std::filesystem::path& folder,
                                   const std::shared_ptr<Keyring>& keyring, Keyring::Prompt prompt,
                                   bool nothingSealed, Home sealedKeyHome, Answered answered, Moved moved);
    // After the store noted that the keyring keeps its key.
    static void removeKeyFile(const std::filesystem::path& folder);
};
