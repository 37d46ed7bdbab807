#include "frameworks/quenbylib/SecretStore.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "frameworks/quenbylib/AesGcm.h"
#include "frameworks/quenbylib/SecretServiceKey.h"
#include "platform/foundation/Log.h"

namespace {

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
        OPENSSL_cleanse(key.data(), key.size());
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

}  // namespace

namespace {

// The key in the desktop's keyring when one answers: a key file found there is moved into it. Where
// none answers, the key file beside the store (said once in the log).
std::optional<std::string> storeKey(const std::filesystem::path& folder) {
    const auto keyFile = folder / SecretStore::keyFileName;
    const auto kept = SecretServiceKey::lookup(folder);
    if (kept.answered) {
        if (kept.key && kept.key->size() == AesGcm::keySize) {
            ::unlink(keyFile.c_str());
            return kept.key;
        }
        auto key = readKey(keyFile);
        if (!key)
            key = AesGcm::randomBytes(AesGcm::keySize);
        if (key && SecretServiceKey::store(folder, *key)) {
            ::unlink(keyFile.c_str());
            return key;
        }
        if (key)
            OPENSSL_cleanse(key->data(), key->size());
    }
    static std::once_flag said;
    std::call_once(said, [] {
        ui::log(
            "quenbylib: no Secret Service answers on the session bus; the store's key is kept in a "
            "file beside it, readable by the user only");
    });
    // A missing or damaged key file gets a new key; what was sealed with the old one no longer opens
    // and reads as absent.
    auto key = readKey(keyFile);
    if (!key)
        key = makeKey(keyFile);
    return key;
}

}  // namespace

std::unique_ptr<SecretStore> SecretStore::open(const std::filesystem::path& folder) {
    auto key = storeKey(folder);
    if (!key)
        return nullptr;
    auto items = KeyValueStore::open(folder / storeFileName, "secrets");
    if (!items) {
        OPENSSL_cleanse(key->data(), key->size());
        return nullptr;
    }
    return std::unique_ptr<SecretStore>(new SecretStore(std::move(*key), std::move(items)));
}

SecretStore::SecretStore(std::string key, std::unique_ptr<KeyValueStore> items)
    : key_(std::move(key)), items_(std::move(items)) {}

SecretStore::~SecretStore() {
    OPENSSL_cleanse(key_.data(), key_.size());
}

std::optional<std::string> SecretStore::get(std::string_view name) {
    auto sealed = items_->get(name);
    if (!sealed)
        return std::nullopt;
    // The item's name is the associated data: a sealed PIN copied over the pattern does not open.
    return AesGcm::open(key_, *sealed, name);
}

bool SecretStore::set(std::string_view name, std::string_view secret) {
    auto sealed = AesGcm::seal(key_, secret, name);
    return sealed && items_->set(name, *sealed);
}

bool SecretStore::remove(std::string_view name) {
    return items_->remove(name);
}
