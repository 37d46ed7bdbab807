#include "frameworks/quenbylib/StoreFolder.h"

#include "frameworks/quenbylib/SecretServiceKey.h"
#include "frameworks/quenbylib/StoreKey.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

StoreFolder& StoreFolder::shared() {
    static StoreFolder folder;
    return folder;
}

StoreFolder::StoreFolder() : keyring_(std::make_shared<SecretServiceKey>()) {}

void StoreFolder::reopen() {
    {
        std::lock_guard lock(mutex_);
        secrets_.reset();
        settings_.reset();
        folder_.reset();
        ready();
    }
    runWaiting();
}

void StoreFolder::setKeyring(std::shared_ptr<Keyring> keyring) {
    std::lock_guard lock(mutex_);
    keyring_ = keyring ? std::move(keyring) : std::make_shared<SecretServiceKey>();
}

bool StoreFolder::ready() {
    auto folder = ui::FileManager::documentsDirectory();
    if (folder_ && *folder_ == folder && settings_ && secrets_)
        return true;
    secrets_.reset();
    settings_.reset();
    folder_ = folder;
    const std::uint64_t opening = ++opening_;
    settings_ = KeyValueStore::open(folder / SecretStore::storeFileName, "settings");
    secrets_ = SecretStore::open(folder);
    if (!settings_ || !secrets_) {
        ui::log("quenbylib: the store in the documents folder cannot be opened");
        return false;
    }
    auto key = StoreKey::find(folder, keyring_, secrets_->isEmpty(),
                              [this, opening](std::string found) { keyFound(opening, std::move(found)); });
    if (key)
        secrets_->useKey(std::move(*key));
    else
        ui::log("quenbylib: the store's secrets wait for the keyring's answer");
    return true;
}

void StoreFolder::keyFound(std::uint64_t opening, std::string key) {
    {
        std::lock_guard lock(mutex_);
        // A key for a folder that is no longer open (or one whose key came another way) is dropped.
        if (opening != opening_ || !secrets_ || secrets_->hasKey())
            return;
        secrets_->useKey(std::move(key));
    }
    runWaiting();
}

void StoreFolder::runWaiting() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        if (!secrets_ || !secrets_->hasKey())
            return;
        due.swap(waiting_);
    }
    for (auto& work : due)
        work();
}

bool StoreFolder::secretsReady() {
    std::lock_guard lock(mutex_);
    return ready() && secrets_->hasKey();
}

void StoreFolder::whenSecretsReady(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (!ready() || !secrets_->hasKey()) {
            waiting_.push_back(std::move(work));
            return;
        }
    }
    work();
}

std::optional<std::string> StoreFolder::getSetting(std::string_view key) {
    std::lock_guard lock(mutex_);
    return ready() ? settings_->get(key) : std::nullopt;
}

bool StoreFolder::setSetting(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    return ready() && settings_->set(key, value);
}

std::optional<std::string> StoreFolder::getSecret(std::string_view name) {
    std::lock_guard lock(mutex_);
    return ready() ? secrets_->get(name) : std::nullopt;
}

bool StoreFolder::setSecret(std::string_view name, std::string_view secret) {
    std::lock_guard lock(mutex_);
    return ready() && secrets_->set(name, secret);
}

bool StoreFolder::removeSecret(std::string_view name) {
    std::lock_guard lock(mutex_);
    return ready() && secrets_->remove(name);
}
