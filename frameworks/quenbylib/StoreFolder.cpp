#include "frameworks/quenbylib/StoreFolder.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

StoreFolder& StoreFolder::shared() {
    static StoreFolder folder;
    return folder;
}

void StoreFolder::reopen() {
    std::lock_guard lock(mutex_);
    secrets_.reset();
    settings_.reset();
    folder_.reset();
    ready();
}

bool StoreFolder::ready() {
    auto folder = ui::FileManager::documentsDirectory();
    if (folder_ && *folder_ == folder && settings_ && secrets_)
        return true;
    secrets_.reset();
    settings_.reset();
    folder_ = folder;
    settings_ = KeyValueStore::open(folder / SecretStore::storeFileName, "settings");
    secrets_ = SecretStore::open(folder);
    if (!settings_ || !secrets_)
        ui::log("quenbylib: the store in the documents folder cannot be opened");
    return settings_ && secrets_;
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
