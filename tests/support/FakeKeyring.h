#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "frameworks/quenbylib/Keyring.h"

namespace testsupport {

// A desktop keyring that keeps what it is given. It may be off the bus, fail to start, not answer,
// or be locked: then it hands nothing over until the person unlocks it at a prompt, and a lookup
// that may not prompt only finds it locked. Its prompts are counted; the person dismisses them
// unless told to unlock.
class FakeKeyring : public Keyring {
  public:
    enum class Mode { answers, offTheBus, noService, noAnswer, locked };

    bool isOnTheBus() override {
        std::lock_guard lock(mutex_);
        return mode_ != Mode::offTheBus;
    }
    Lookup lookup(const std::filesystem::path& folder, Prompt prompt) override {
        std::lock_guard lock(mutex_);
        ++lookups_;
        switch (mode_) {
            case Mode::offTheBus:
            case Mode::noService:
                return {Lookup::Answer::noService, std::nullopt};
            case Mode::noAnswer:
                return {Lookup::Answer::noAnswer, std::nullopt};
            case Mode::locked:
                if (prompt == Prompt::never)
                    return {Lookup::Answer::noAnswer, std::nullopt};
                ++prompts_;
                if (!unlockOnPrompt_)
                    return {Lookup::Answer::noAnswer, std::nullopt};
                mode_ = Mode::answers;
                break;
            case Mode::answers:
                break;
        }
        auto kept = keys_.find(folder);
        if (kept == keys_.end())
            return {Lookup::Answer::noItem, std::nullopt};
        return {Lookup::Answer::found, kept->second};
    }
    bool store(const std::filesystem::path& folder, std::string_view key) override {
        std::lock_guard lock(mutex_);
        if (mode_ != Mode::answers)
            return false;
        keys_[folder] = std::string(key);
        return true;
    }

    void setMode(Mode mode) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
    }
    // What the person does at the next prompts: unlock, or dismiss them.
    void unlockOnPrompt(bool unlock) {
        std::lock_guard lock(mutex_);
        unlockOnPrompt_ = unlock;
    }
    int lookups() {
        std::lock_guard lock(mutex_);
        return lookups_;
    }
    int prompts() {
        std::lock_guard lock(mutex_);
        return prompts_;
    }
    void forget() {
        std::lock_guard lock(mutex_);
        keys_.clear();
    }

  private:
    std::mutex mutex_;
    Mode mode_ = Mode::answers;
    bool unlockOnPrompt_ = false;
    int lookups_ = 0;
    int prompts_ = 0;
    std::map<std::filesystem::path, std::string> keys_;
};

}  // namespace testsupport
