#include "frameworks/quenbylib/SecretServiceKey.h"

#include <libsecret/secret.h>
#include <openssl/crypto.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr const char* serviceName = "org.freedesktop.secrets";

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
// still to be created): a new item is given up after a few seconds, as if no service kept it.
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

using Answer = Keyring::Lookup::Answer;

// A service object of each call's own: what a shared one cached (its session, the collections'
// states) may be stale on another thread or after the keyring restarted.
SecretService* openService(GCancellable* cancellable, GError** error) {
    return secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, cancellable,
                                    error);
}

// Nothing on the bus to answer (the name unknown, its program not startable) tells apart from a
// keyring that is there but fails or is slow.
Keyring::Lookup failed(GError* error) {
    const bool noService =
        error->domain == G_DBUS_ERROR &&
        (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
         (error->code >= G_DBUS_ERROR_SPAWN_EXEC_FAILED && error->code <= G_DBUS_ERROR_SPAWN_NO_MEMORY));
    g_error_free(error);
    return {noService ? Answer::noService : Answer::noAnswer, std::nullopt};
}

// Unlocking asks the person, so a search that may not prompt leaves a locked item locked.
Keyring::Lookup search(SecretService* service, const std::string& attribute, bool mayUnlock) {
    GError* error = nullptr;
    GHashTable* attributes = secret_attributes_build(&schema(), "folder", attribute.c_str(), nullptr);
    const auto flags = static_cast<SecretSearchFlags>(
        SECRET_SEARCH_LOAD_SECRETS | (mayUnlock ? SECRET_SEARCH_UNLOCK : SECRET_SEARCH_NONE));
    GList* items = secret_service_search_sync(service, &schema(), attributes, flags, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error)
        return failed(error);
    if (!items)
        return {Answer::noItem, std::nullopt};
    Keyring::Lookup result{Answer::noAnswer, std::nullopt};
    auto* item = static_cast<SecretItem*>(items->data);
    // A locked item (its unlock refused or not prompted for) keeps its key from us, not from the folder.
    if (SecretValue* value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item)) {
        gsize length = 0;
        const gchar* hex = secret_value_get(value, &length);
        result = {Answer::found, fromHex(std::string_view(hex, length))};
        secret_value_unref(value);  // wipes it
    }
    g_list_free_full(items, g_object_unref);
    return result;
}

// Asks the person to unlock the default collection, where a new key would go. True once it is open.
bool unlockDefaultCollection(SecretService* service) {
    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    if (!collection)
        return false;
    bool open = !secret_collection_get_locked(collection);
    if (!open) {
        GList* locked = g_list_append(nullptr, collection);
        GList* unlocked = nullptr;
        open = secret_service_unlock_sync(service, locked, nullptr, &unlocked, &error) > 0;
        g_clear_error(&error);
        g_list_free(locked);
        g_list_free_full(unlocked, g_object_unref);
    }
    g_object_unref(collection);
    return open;
}

// A property of the keyring's object, read afresh from the service; none when it does not tell.
GVariant* property(SecretService* service, const char* path, const char* interface, const char* name) {
    auto* proxy = G_DBUS_PROXY(service);
    GVariant* reply = g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), path,
        "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

// An empty search proves that the keyring keeps no key only when nothing hides one: a locked
// collection may hide what it keeps (gnome-keyring shows no item of one not unlocked since it
// started), and the key may sit in any collection, not only the default one. A keyring whose store is still
// closed may report no default collection: that tells nothing either.
bool nothingHidden(SecretService* service) {
    GError* error = nullptr;
    SecretCollection* fallback = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    if (!fallback)
        return false;
    g_object_unref(fallback);
    GVariant* paths =
        property(service, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Collections");
    if (!paths || !g_variant_is_of_type(paths, G_VARIANT_TYPE("ao"))) {
        if (paths)
            g_variant_unref(paths);
        return false;
    }
    bool open = true;
    GVariantIter iter;
    const gchar* path = nullptr;
    g_variant_iter_init(&iter, paths);
    while (open && g_variant_iter_next(&iter, "&o", &path)) {
        GVariant* locked = property(service, path, "org.freedesktop.Secret.Collection", "Locked");
        open =
            locked && g_variant_is_of_type(locked, G_VARIANT_TYPE_BOOLEAN) && !g_variant_get_boolean(locked);
        if (locked)
            g_variant_unref(locked);
    }
    g_variant_unref(paths);
    return open;
}

}  // namespace

bool SecretServiceKey::isOnTheBus() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_error_free(error);
        return false;
    }
    auto ask = [&](const char* method, GVariant* arguments, const GVariantType* type) {
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", method, arguments, type,
                                                      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        return reply;
    };
    bool found = false;
    if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", serviceName), G_VARIANT_TYPE("(b)"))) {
        gboolean has = FALSE;
        g_variant_get(owned, "(b)", &has);
        found = has;
        g_variant_unref(owned);
    }
    if (!found) {
        if (GVariant* names = ask("ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"))) {
            GVariantIter* iter = nullptr;
            const gchar* name = nullptr;
            g_variant_get(names, "(as)", &iter);
            while (!found && g_variant_iter_loop(iter, "&s", &name))
                found = std::strcmp(name, serviceName) == 0;
            g_variant_iter_free(iter);
            g_variant_unref(names);
        }
    }
    g_object_unref(bus);
    return found;
}

Keyring::Lookup SecretServiceKey::lookup(const std::filesystem::path& folder, Prompt prompt) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_error_free(error);
        return {Answer::noService, std::nullopt};
    }
    g_object_unref(bus);
    SecretService* service = openService(nullptr, &error);
    if (!service)
        return failed(error);
    const std::string attribute = folderAttribute(folder);
    // One prompt at most: the search's own only comes for a locked item it found, which ends here.
    const bool mayPrompt = prompt == Prompt::allowed;
    Lookup result = search(service, attribute, mayPrompt);
    if (result.answer == Answer::noItem && mayPrompt && unlockDefaultCollection(service))
        result = search(service, attribute, false);
    if (result.answer == Answer::noItem && !nothingHidden(service))
        result = {Answer::noAnswer, std::nullopt};
    g_object_unref(service);
    return result;
}

bool SecretServiceKey::store(const std::filesystem::path& folder, std::string_view key) {
    CallDeadline deadline;
    GError* error = nullptr;
    SecretService* service = openService(deadline.cancellable(), &error);
    if (!service) {
        g_error_free(error);
        return false;
    }
    // Without a default collection, keeping the key would first make one, which asks the person
    // for a new keyring's password: the key stays in its file instead.
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.cancellable(), &error);
    if (!collection) {
        g_clear_error(&error);
        g_object_unref(service);
        return false;
    }
    g_object_unref(collection);
    std::string hex = toHex(key);
    const std::string attribute = folderAttribute(folder);
    const std::string label = "kavro6 store key (" + attribute + ")";
    GHashTable* attributes = secret_attributes_build(&schema(), "folder", attribute.c_str(), nullptr);
    SecretValue* value = secret_value_new(hex.c_str(), static_cast<gssize>(hex.size()), "text/plain");
    OPENSSL_cleanse(hex.data(), hex.size());
    const gboolean stored =
        secret_service_store_sync(service, &schema(), attributes, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                  value, deadline.cancellable(), &error);
    secret_value_unref(value);  // wipes it
    g_hash_table_unref(attributes);
    g_object_unref(service);
    if (error)
        g_error_free(error);
    return stored && !error;
}
