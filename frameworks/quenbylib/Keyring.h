#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The desktop's keyring as the store sees it: one item per store folder holding the folder's key.
// `lookup` and `store` may wait on the keyring as long as it takes (a slow service, an unlock
// prompt): they are called off the main thread. They may be called from several threads.
class Keyring {
  public:
    // Whether a lookup may ask the person to unlock the keyring. Its prompt takes the keyboard from
    // whatever they are doing, so only the launch and their own acts that need the key allow it.
    enum class Prompt { never, allowed };

    struct Lookup {
        enum class Answer {
            noService,  // nothing on the session bus answers for the keyring
            found,      // the folder's key
            noItem,     // the keyring, every collection open, keeps nothing for the folder: no key
            noAnswer,   // a keyring is there but did not tell (a collection locked, or it failed)
        };
        Answer answer = Answer::noService;
        std::optional<std::string> key;
    };

    virtual ~Keyring() = default;

    // Whether a keyring is on the session bus (running or startable). Quick: asks the bus only.
    virtual bool isOnTheBus() = 0;
    // Shows at most one prompt, and none with Prompt::never.
    virtual Lookup lookup(const std::filesystem::path& folder, Prompt prompt) = 0;
    // True when the keyring keeps it. Called after a lookup found every collection open.
    virtual bool store(const std::filesystem::path& folder, std::string_view key) = 0;
};
