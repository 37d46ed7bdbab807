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
    struct Lookup {
        enum class Answer {
            noService,  // nothing on the session bus answers for the keyring
            found,      // the folder's key
            noItem,     // the keyring answered, and it keeps nothing for the folder
            noAnswer,   // a keyring is there but did not tell (locked, or it failed)
        };
        Answer answer = Answer::noService;
        std::optional<std::string> key;
    };

    virtual ~Keyring() = default;

    // Whether a keyring is on the session bus (running or startable). Quick: asks the bus only.
    virtual bool isOnTheBus() = 0;
    virtual Lookup lookup(const std::filesystem::path& folder) = 0;
    // True when the keyring keeps it.
    virtual bool store(const std::filesystem::path& folder, std::string_view key) = 0;
};
