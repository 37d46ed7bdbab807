#include "frameworks/quenbylib/SecretServiceKey.h"

#include <libsecret/secret.h>
#include <openssl/crypto.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

const SecretSchema& schema() {
    static const SecretSchema value = {
        "com.kavro6.quenbylib.StoreKey",
        SECRET_SCHEMA_NONE,
        {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return value;
}

// The folder as the item names it: the same store reached by another path is the same item.
std::string folderAttribute(const std::filesystem::path& folder) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(folder, ec);
    return (ec ? folder : canonical).string();
}

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view hex) {
    auto nibble = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            OPENSSL_cleanse(out.data(), out.size());
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

// A keyring can wait on a prompt that nobody answers (no prompter on the session, a collection
// still to be created): the call is given up after a few seconds, as if no service answered.
class CallDeadline {
  public:
    CallDeadline() : cancellable_(g_cancellable_new()), watcher_([this] { watch(); }) {}
    ~CallDeadline() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        watcher_.join();
        g_object_unref(cancellable_);
    }
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;

    GCancellable* cancellable() const { return cancellable_; }

  private:
    static constexpr std::chrono::seconds patience{5};

    void watch() {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, patience, [this] { return done_; }))
            g_cancellable_cancel(cancellable_);
    }

    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace

SecretServiceKey::Lookup SecretServiceKey::lookup(const std::filesystem::path& folder) {
    GError* error = nullptr;
    const std::string attribute = folderAttribute(folder);
    CallDeadline deadline;
    gchar* found = secret_password_lookup_sync(&schema(), deadline.cancellable(), &error, "folder",
                                               attribute.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        return {};
    }
    Lookup result{true, std::nullopt};
    if (found) {
        result.key = fromHex(found);
        secret_password_free(found);  // wipes it
    }
    return result;
}

bool SecretServiceKey::store(const std::filesystem::path& folder, std::string_view key) {
    std::string hex = toHex(key);
    const std::string attribute = folderAttribute(folder);
    const std::string label = "kavro6 store key (" + attribute + ")";
    GError* error = nullptr;
    CallDeadline deadline;
    const gboolean stored =
        secret_password_store_sync(&schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), hex.c_str(),
                                   deadline.cancellable(), &error, "folder", attribute.c_str(), nullptr);
    OPENSSL_cleanse(hex.data(), hex.size());
    if (error)
        g_error_free(error);
    return stored && !error;
}
