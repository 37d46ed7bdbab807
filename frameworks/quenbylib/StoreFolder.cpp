/*
 * Process-wide holder of the store in the documents folder: a settings table, and a SecretStore
 * whose key comes from StoreKey::find. ready(), called under mutex_, opens both, reopening them
 * when the documents folder has changed, and starts a key request. Its answer comes through
 * answered(), which drops it when opening_ has moved on since. Work that needs the key queues in
 * waiting_, and runWaiting runs it outside the lock once the key is in. When no key comes, the
 * request is repeated on the main run loop after a pause that doubles, and also when the
 * application becomes active or a secret is written.
 */
#include "frameworks/quenbylib/StoreFolder.h"

#include <algorithm>

#include "frameworks/quenbylib/SecretServiceKey.h"
#include "frameworks/quenbylib/StoreKey.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/Application.h"

StoreFolder& StoreFolder::shared() {
    static StoreFolder folder;
    return folder;
}

// SecretServiceKey is the default keyring, and setKeyring can replace it.
StoreFolder::StoreFolder() : keyring_(std::make_shared<SecretServiceKey>()) {
    ui::NotificationCenter::defaultCenter().addObserver(this, ui::Application::didBecomeActiveNotification,
                                                        [this](const ui::Notification&) { becameActive(); });
}

void StoreFolder::becameActive() {
    // A keyring is often unlocked from the desktop, away from the window: coming back is a time to look.
    {
        std::lock_guard lock(mutex_);
        if (ready())
            askForKey(Keyring::Prompt::never);
    }
    runWaiting();
}

void StoreFolder::askForSecrets() {
    {
        std::lock_guard lock(mutex_);
        // While a request runs a second cannot start (askForKey returns on asking_). So the wish
        // for a prompt is kept, and answered() starts a prompting request if the running one comes
        // back without a key.
        if (!ready() || secrets_->hasKey())
            return;
        if (asking_)
            promptWanted_ = true;
        else
            askForKey(Keyring::Prompt::allowed);
    }
    runWaiting();
}

void StoreFolder::reopen() {
    {
        std::lock_guard lock(mutex_);
        secrets_.reset();
        settings_.reset();
        folder_.reset();
        // Called only for its effect: it reopens the folder and starts a new key request under a
        // new opening_.
        ready();
    }
    runWaiting();
}

void StoreFolder::setKeyring(std::shared_ptr<Keyring> keyring) {
    std::lock_guard lock(mutex_);
    // A null keyring restores the default one.
    keyring_ = keyring ? std::move(keyring) : std::make_shared<SecretServiceKey>();
}

// Must be called with mutex_ held. opening_ is raised before the stores are opened, so answers
// meant for the previous folder are seen as stale. On failure folder_ keeps the new path but a
// store stays null, so every later call tries to open them again.
bool StoreFolder::ready() {
    auto folder = ui::FileManager::documentsDirectory();
    if (folder_ && *folder_ == folder && settings_ && secrets_)
        return true;
    secrets_.reset();
    settings_.reset();
    folder_ = folder;
    ++opening_;
    settings_ = KeyValueStore::open(folder / SecretStore::storeFileName, "settings");
    secrets_ = SecretStore::open(folder);
    if (!settings_ || !secrets_) {
        ui::log("quenbylib: the store in the documents folder cannot be opened");
        return false;
    }
    asking_ = false;
    promptWanted_ = false;
    pause_ = firstPause;
    if (askAgain_)
        askAgain_->invalidate();
    askAgain_.reset();
    askForKey(Keyring::Prompt::allowed);
    if (!secrets_->hasKey())
        ui::log("quenbylib: the store's secrets wait for the keyring's answer");
    return true;
}

void StoreFolder::askForKey(Keyring::Prompt prompt) {
    // At most one request runs at a time, and none once the key is in.
    if (!folder_ || !secrets_ || secrets_->hasKey() || asking_)
        return;
    if (askAgain_)
        askAgain_->invalidate();
    askAgain_.reset();
    // The callbacks carry this number so answered and movedIntoKeyring can tell that a folder was
    // opened since.
    const std::uint64_t opening = opening_;
    asking_ = true;
    auto key = StoreKey::find(
        *folder_, keyring_, prompt, secrets_->isEmpty(), secrets_->keyHome(),
        [this, opening](std::optional<StoreKey::Key> found) { answered(opening, std::move(found)); },
        [this, opening] { movedIntoKeyring(opening); });
    // A key that find returns itself is used at once, while the caller still holds mutex_.
    if (key) {
        asking_ = false;
        useKey(std::move(*key));
        // What waits for the key runs once the caller let go of the store.
        ui::RunLoop::main().async([this] { runWaiting(); });
    }
}

void StoreFolder::answered(std::uint64_t opening, std::optional<StoreKey::Key> key) {
    {
        std::lock_guard lock(mutex_);
        // A key for a folder that is no longer open (or one whose key came another way) is dropped.
        if (opening != opening_ || !secrets_)
            return;
        asking_ = false;
        if (secrets_->hasKey())
            return;
        if (key) {
            ui::log("quenbylib: the keyring handed over the store's key");
            useKey(std::move(*key));
        } else if (promptWanted_) {
            promptWanted_ = false;
            askForKey(Keyring::Prompt::allowed);
        } else {
            ui::log("quenbylib: the keyring has not handed over the store's key; it is asked again in " +
                    std::to_string(static_cast<int>(pause_)) + " s");
            askAgain_ = ui::RunLoop::main().asyncAfter(pause_, [this, opening] {
                {
                    std::lock_guard lock(mutex_);
                    if (opening == opening_)
                        askForKey(Keyring::Prompt::never);
                }
                runWaiting();
            });
            // The pause doubles after each empty answer. For a first pause of 5 s, the retries
            // wait 5, 10 and 20 s and so on, up to longestPause; useKey sets it back to
            // firstPause.
            pause_ = std::min(pause_ * 2, longestPause);
        }
    }
    // Called outside the lock, because runWaiting takes mutex_ itself.
    runWaiting();
}

void StoreFolder::useKey(StoreKey::Key key) {
    // A newly made key means the old one is gone, so whatever the file holds can never open again.
    if (key.made && !secrets_->isEmpty()) {
        ui::log("quenbylib: the store's old key is gone for good; what was sealed under it is removed");
        if (!secrets_->forgetSealed())
            ui::log("quenbylib: could not remove what was sealed under the store's old key");
    }
    // The home is noted before useKey seals the held writes, as SecretStore requires.
    secrets_->setKeyHome(key.home);
    secrets_->useKey(std::move(key.bytes));
    pause_ = firstPause;
}

void StoreFolder::movedIntoKeyring(std::uint64_t opening) {
    std::lock_guard lock(mutex_);
    if (opening != opening_ || !secrets_ || !folder_)
        return;
    // Noted first: a store whose file is gone must not take its key for one kept in a file.
    secrets_->setKeyHome(SecretStore::KeyHome::keyring);
    StoreKey::removeKeyFile(*folder_);
}

void StoreFolder::runWaiting() {
    // The queue is swapped out under the lock and run outside it, so queued work may call back
    // into StoreFolder, which locks mutex_ again. Work queued meanwhile waits for the next run.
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
    // Runs on the caller's thread, outside the lock.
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
    if (!ready())
        return false;
    const bool kept = secrets_->set(name, secret);
    // Each write made while the key is missing starts a request without a prompt, so the held
    // writes are sealed once the keyring answers. kept is false while the write is only held.
    askForKey(Keyring::Prompt::never);
    return kept;
}

bool StoreFolder::removeSecret(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (!ready())
        return false;
    const bool kept = secrets_->remove(name);
    askForKey(Keyring::Prompt::never);
    return kept;
}
