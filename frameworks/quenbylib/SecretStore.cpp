/*
 * Seals each secret with the store's key through AesGcm before it reaches the `secrets` table, and
 * keeps one note, where that key lives, in a second table, `secrets_key`, of the same file. Until
 * useKey is called, set and remove only fill the in-memory map unsealed_ and report false. useKey
 * then replays that map through set and remove, which now go to the file. Plaintext copies the
 * object holds are wiped with OPENSSL_cleanse when they are replaced or destroyed.
 */
#include "frameworks/quenbylib/SecretStore.h"

#include <openssl/crypto.h>

#include "frameworks/quenbylib/AesGcm.h"
#include "platform/foundation/Log.h"

namespace {

void wipe(std::string& text) {
    OPENSSL_cleanse(text.data(), text.size());
}

}  // namespace

std::unique_ptr<SecretStore> SecretStore::open(const std::filesystem::path& folder) {
    auto items = KeyValueStore::open(folder / storeFileName, "secrets");
    auto home = KeyValueStore::open(folder / storeFileName, "secrets_key");
    if (!items || !home)
        return nullptr;
    return std::unique_ptr<SecretStore>(new SecretStore(std::move(items), std::move(home)));
}

SecretStore::SecretStore(std::unique_ptr<KeyValueStore> items, std::unique_ptr<KeyValueStore> home)
    : items_(std::move(items)), home_(std::move(home)) {}

// Whatever is still in unsealed_ here was never sealed, so it is lost with the object, and the log
// says so.
SecretStore::~SecretStore() {
    if (key_)
        wipe(*key_);
    for (auto& [name, secret] : unsealed_)
        if (secret)
            wipe(*secret);
    if (!unsealed_.empty())
        ui::log("quenbylib: the store's key never came; secrets written meanwhile were not kept");
}

bool SecretStore::isEmpty() {
    return items_->isEmpty();
}

SecretStore::KeyHome SecretStore::keyHome() {
    const auto home = home_->get("home");
    // Any other stored word, or no note at all, reads as unknown.
    return home == "keyring" ? KeyHome::keyring : home == "file" ? KeyHome::file : KeyHome::unknown;
}

void SecretStore::setKeyHome(KeyHome home) {
    // Unknown removes the note instead of storing a third word, so a later keyHome reads unknown
    // again.
    if (home == KeyHome::unknown ? !home_->remove("home")
                                 : !home_->set("home", home == KeyHome::keyring ? "keyring" : "file"))
        ui::log("quenbylib: could not note where the store's key is kept");
}

bool SecretStore::forgetSealed() {
    return items_->clear();
}

void SecretStore::useKey(std::string key) {
    key_ = std::move(key);
    // Taken out and emptied before the replay so the destructor does not report these entries as
    // lost. clear() is needed because a moved-from map is valid but its contents are unspecified.
    auto unsealed = std::move(unsealed_);
    unsealed_.clear();
    for (auto& [name, secret] : unsealed) {
        // A held removal (none) becomes a removal from the file. For example, set("pin") followed
        // by remove("pin") before the key came leaves one entry holding none, so only remove runs.
        if (!(secret ? set(name, *secret) : remove(name)))
            ui::log("quenbylib: could not seal a secret written before the store's key came");
        if (secret)
            wipe(*secret);
    }
}

std::optional<std::string> SecretStore::get(std::string_view name) {
    if (!key_) {
        auto written = unsealed_.find(name);
        // Without the key, only what this object was given since it opened is visible: a held
        // removal reads as none, and anything sealed in the file reads as absent.
        return written != unsealed_.end() ? written->second : std::nullopt;
    }
    auto sealed = items_->get(name);
    if (!sealed)
        return std::nullopt;
    // The item's name is the associated data: a sealed PIN copied over the pattern does not open.
    return AesGcm::open(*key_, *sealed, name);
}

bool SecretStore::set(std::string_view name, std::string_view secret) {
    if (!key_) {
        // A later write of the same name replaces the held one, so only the last write or removal
        // for each name is replayed.
        auto& held = unsealed_[std::string(name)];
        if (held)
            wipe(*held);
        held = std::string(secret);
        return false;
    }
    auto sealed = AesGcm::seal(*key_, secret, name);
    return sealed && items_->set(name, *sealed);
}

bool SecretStore::remove(std::string_view name) {
    if (!key_) {
        auto& held = unsealed_[std::string(name)];
        if (held)
            wipe(*held);
        held.reset();
        return false;
    }
    return items_->remove(name);
}
