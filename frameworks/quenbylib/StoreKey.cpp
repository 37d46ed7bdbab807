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

std::optional<std::string> readKey(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    // Older copies may have been made with a looser mode.
    ::fchmod(fd, 0600);
    std::string key(AesGcm::keySize + 1, '\0');
    std::size_t got = 0;
    while (got < key.size()) {
        ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != AesGcm::keySize) {
        wipeKey(key);
        return std::nullopt;
    }
    key.resize(AesGcm::keySize);
    return key;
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

// The key file's key; a missing or damaged file gets a new key, and what was sealed with the old
// one no longer opens and reads as absent.
std::optional<std::string> fileKey(const std::filesystem::path& file) {
    auto key = readKey(file);
    return key ? key : makeKey(file);
}

// One question to the keyring at a time: two lookups of one folder never both make a key.
std::mutex& keyringTurn() {
    static auto* turn = new std::mutex;  // never destroyed: a lookup may still wait at exit
    return *turn;
}

// Off the main thread: the key file's key handed to a keyring that answers.
void moveIntoKeyring(const std::filesystem::path& folder, const std::shared_ptr<Keyring>& keyring,
                     std::string key) {
    std::lock_guard turn(keyringTurn());
    const auto file = folder / SecretStore::keyFileName;
    auto kept = keyring->lookup(folder);
    if (kept.answer == Answer::noItem && keyring->store(folder, key))
        kept = {Answer::found, key};
    if (kept.answer == Answer::found && kept.key == key)
        ::unlink(file.c_str());
    else if (kept.answer == Answer::found)
        ui::log(
            "quenbylib: the keyring holds another key for the store; the key file beside it stays in use");
    if (kept.key)
        wipeKey(*kept.key);
    wipeKey(key);
}

// Off the main thread: the key the keyring keeps, or a new one it now keeps. None while it does not
// answer and something sealed may need the key it holds.
std::optional<std::string> askKeyring(const std::filesystem::path& folder,
                                      const std::shared_ptr<Keyring>& keyring, bool nothingSealed) {
    std::lock_guard turn(keyringTurn());
    const auto file = folder / SecretStore::keyFileName;
    auto kept = keyring->lookup(folder);
    if (kept.answer == Answer::found && kept.key && kept.key->size() == AesGcm::keySize)
        return kept.key;
    if (kept.key)
        wipeKey(*kept.key);
    switch (kept.answer) {
        case Answer::found:  // an item holding no key of ours is replaced
        case Answer::noItem: {
            auto key = AesGcm::randomBytes(AesGcm::keySize);
            if (key && keyring->store(folder, *key))
                return key;
            if (key)
                wipeKey(*key);
            // The keyring keeps no key that anything sealed could need, but cannot keep one now.
            ui::log(
                "quenbylib: the keyring cannot keep the store's key; it is kept in a file beside the store");
            return fileKey(file);
        }
        case Answer::noService:
            ui::log(
                "quenbylib: no Secret Service answers on the session bus; the store's key is kept in a file "
                "beside it, readable by the user only");
            return fileKey(file);
        case Answer::noAnswer:
            break;
    }
    if (nothingSealed) {
        ui::log(
            "quenbylib: the keyring does not answer and nothing is sealed yet; the store's key is kept in "
            "a file beside it");
        return fileKey(file);
    }
    ui::log("quenbylib: the keyring does not answer; the store's secrets stay sealed until it does");
    return std::nullopt;
}

}  // namespace

std::optional<std::string> StoreKey::find(const std::filesystem::path& folder,
                                          const std::shared_ptr<Keyring>& keyring, bool nothingSealed,
                                          Found found) {
    const auto file = folder / SecretStore::keyFileName;
    if (auto key = readKey(file)) {
        if (keyring->isOnTheBus())
            std::thread(moveIntoKeyring, folder, keyring, *key).detach();
        return key;
    }
    if (!keyring->isOnTheBus()) {
        static std::once_flag said;
        std::call_once(said, [] {
            ui::log(
                "quenbylib: no Secret Service on the session bus; the store's key is kept in a file beside "
                "it, readable by the user only");
        });
        return makeKey(file);
    }
    // Detached: a keyring that never answers must not hold up the program's exit.
    std::thread([folder, keyring, nothingSealed, found = std::move(found)]() mutable {
        if (auto key = askKeyring(folder, keyring, nothingSealed))
            ui::RunLoop::main().async(
                [found = std::move(found), key = std::move(*key)]() mutable { found(std::move(key)); });
    }).detach();
    return std::nullopt;
}
