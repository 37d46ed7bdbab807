#include "frameworks/quenbylib/StoreKey.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "frameworks/quenbylib/AesGcm.h"
#include "frameworks/quenbylib/Keyring.h"
#include "frameworks/quenbylib/SecretStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

using Answer = Keyring::Lookup::Answer;

void wipeKey(std::string& key) {
    OPENSSL_cleanse(key.data(), key.size());
}

// What the key file beside the store holds. A file that is there but cannot be read now (its
// rights, the disk) is not gone: what was sealed may still need its key.
struct KeyFile {
    enum class State { read, gone, unreadable };
    State state = State::gone;
    std::string key;
};

KeyFile readKey(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {errno == ENOENT ? KeyFile::State::gone : KeyFile::State::unreadable, {}};
    // Older copies may have been made with a looser mode.
    ::fchmod(fd, 0600);
    std::string key(AesGcm::keySize + 1, '\0');
    std::size_t got = 0;
    bool failed = false;
    while (got < key.size()) {
        ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        failed = n < 0;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed || got != AesGcm::keySize) {
        wipeKey(key);
        // A whole file of another length holds no key of ours.
        return {failed ? KeyFile::State::unreadable : KeyFile::State::gone, {}};
    }
    key.resize(AesGcm::keySize);
    return {KeyFile::State::read, std::move(key)};
}

// A new key, written to a temporary file opened 0600 from the start and renamed into place.
std::optional<std::string> makeKey(const std::filesystem::path& file) {
    auto key = AesGcm::randomBytes(AesGcm::keySize);
    if (!key)
        return std::nullopt;
    std::filesystem::path temporary = file;
    temporary += ".new";
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return std::nullopt;
    bool ok = ::write(fd, key->data(), key->size()) == static_cast<ssize_t>(key->size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return key;
}

// One question to the keyring at a time: two lookups of one folder never both make a key.
std::mutex& keyringTurn() {
    static auto* turn = new std::mutex;  // never destroyed: a lookup may still wait at exit
    return *turn;
}

using Key = StoreKey::Key;
using Home = StoreKey::Home;

std::optional<Key> newKeyFile(const std::filesystem::path& folder) {
    auto key = makeKey(folder / SecretStore::keyFileName);
    if (!key)
        return std::nullopt;
    return Key{std::move(*key), Home::file, true};
}

// Without a keyring's answer a new key may only be made where nothing sealed could need one it keeps.
bool mayMakeKey(bool nothingSealed, Home sealedKeyHome) {
    return nothingSealed || sealedKeyHome == Home::file;
}

// Off the main thread: the key file's key handed to a keyring that answers.
void moveIntoKeyring(const std::filesystem::path& folder, const std::shared_ptr<Keyring>& keyring,
                     Keyring::Prompt prompt, std::string key, StoreKey::Moved moved) {
    std::lock_guard turn(keyringTurn());
    auto kept = keyring->lookup(folder, prompt);
    if (kept.answer == Answer::noItem && keyring->store(folder, key))
        kept = {Answer::found, key};
    if (kept.answer == Answer::found && kept.key == key)
        ui::RunLoop::main().async(std::move(moved));
    else if (kept.answer == Answer::found)
        ui::log(
            "quenbylib: the keyring holds another key for the store; the key file beside it stays in use");
    if (kept.key)
        wipeKey(*kept.key);
    wipeKey(key);
}

// Off the main thread: the key the keyring keeps, or a new one. None while it does not answer and
// something sealed may need the key it holds.
std::optional<Key> askKeyring(const std::filesystem::path& folder, const std::shared_ptr<Keyring>& keyring,
                              Keyring::Prompt prompt, bool nothingSealed, Home sealedKeyHome) {
    std::lock_guard turn(keyringTurn());
    auto kept = keyring->lookup(folder, prompt);
    if (kept.answer == Answer::found && kept.key && kept.key->size() == AesGcm::keySize)
        return Key{std::move(*kept.key), Home::keyring, false};
    if (kept.key)
        wipeKey(*kept.key);
    switch (kept.answer) {
        case Answer::found:  // an item holding no key of ours is replaced
        case Answer::noItem: {
            // The keyring keeps no key that anything sealed could need.
            auto key = AesGcm::randomBytes(AesGcm::keySize);
            if (key && keyring->store(folder, *key))
                return Key{std::move(*key), Home::keyring, true};
            if (key)
                wipeKey(*key);
            ui::log(
                "quenbylib: the keyring cannot keep the store's key; it is kept in a file beside the store");
            return newKeyFile(folder);
        }
        case Answer::noService:
        case Answer::noAnswer:
            break;
    }
    if (mayMakeKey(nothingSealed, sealedKeyHome)) {
        ui::log(
            "quenbylib: the keyring does not answer and no key it may keep is needed; the store's key is "
            "kept in a file beside it, readable by the user only");
        return newKeyFile(folder);
    }
    ui::log("quenbylib: the keyring does not answer; the store's secrets stay sealed until it does");
    return std::nullopt;
}

}  // namespace

std::optional<Key> StoreKey::find(const std::filesystem::path& folder,
                                  const std::shared_ptr<Keyring>& keyring, Keyring::Prompt prompt,
                                  bool nothingSealed, Home sealedKeyHome, Answered answered, Moved moved) {
    auto file = readKey(folder / SecretStore::keyFileName);
    if (file.state == KeyFile::State::read) {
        if (keyring->isOnTheBus())
            std::thread(moveIntoKeyring, folder, keyring, prompt, file.key, std::move(moved)).detach();
        return Key{std::move(file.key), Home::file, false};
    }
    if (file.state == KeyFile::State::unreadable) {
        // Its key may be what the sealed secrets need; a new key replaces the file only over nothing.
        if (nothingSealed)
            if (auto key = newKeyFile(folder))
                return key;
        ui::log(
            "quenbylib: the store's key file cannot be read; the store's secrets stay sealed until it can");
        ui::RunLoop::main().async([answered = std::move(answered)] { answered(std::nullopt); });
        return std::nullopt;
    }
    if (!keyring->isOnTheBus()) {
        if (mayMakeKey(nothingSealed, sealedKeyHome)) {
            static std::once_flag said;
            std::call_once(said, [] {
                ui::log(
                    "quenbylib: no Secret Service on the session bus; the store's key is kept in a file "
                    "beside it, readable by the user only");
            });
            return newKeyFile(folder);
        }
        ui::log(
            "quenbylib: no Secret Service on the session bus; the store's secrets stay sealed until one "
            "answers");
        ui::RunLoop::main().async([answered = std::move(answered)] { answered(std::nullopt); });
        return std::nullopt;
    }
    // Detached: a keyring that never answers must not hold up the program's exit.
    std::thread([folder, keyring, prompt, nothingSealed, sealedKeyHome,
                 answered = std::move(answered)]() mutable {
        auto key = askKeyring(folder, keyring, prompt, nothingSealed, sealedKeyHome);
        ui::RunLoop::main().async(
            [answered = std::move(answered), key = std::move(key)]() mutable { answered(std::move(key)); });
    }).detach();
    return std::nullopt;
}

void StoreKey::removeKeyFile(const std::filesystem::path& folder) {
    ::unlink((folder / SecretStore::keyFileName).c_str());
}
