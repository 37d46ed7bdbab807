#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Keyring;

// Finds the key of a store folder without keeping the main thread waiting on the desktop's keyring.
//  - A key file beside the store holds the key. A keyring that answers takes the key over off the
//    main thread, and only then is the file removed; a keyring holding another key leaves it be.
//  - With no keyring on the session bus, the key file is made, as for a store without a keyring.
//  - Otherwise the keyring is asked off the main thread, one question at a time, and the key comes
//    back through the main queue. A keyring that is slow or locked is waited for: no key is made
//    while it may hold one. Only a store with nothing sealed yet gets a key file in its place.
class StoreKey {
  public:
    using Found = std::function<void(std::string key)>;

    // The key when it is known at once; otherwise none, and `found` runs on the main queue once the
    // keyring hands it over (never, when the keyring does not answer). Main thread.
    static std::optional<std::string> find(const std::filesystem::path& folder,
                                           const std::shared_ptr<Keyring>& keyring, bool nothingSealed,
                                           Found found);
};
