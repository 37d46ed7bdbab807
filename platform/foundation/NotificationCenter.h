#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Notification.h"

namespace ui {

// A handle to an observer added with a block; removes it by `removeObserver(token)`.
struct ObserverToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ObserverToken&) const = default;
};

// Delivers named notifications to observers in the order they registered. An observer removed
// while a notification is being posted is not called afterwards, not even for that notification.
class NotificationCenter {
  public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `observer` is the owner's address, the key for removal. An empty `name` observes every
    // notification; a non-null `object` only those that object posts.
    void addObserver(const void* observer, std::string name, Callback callback, const void* object = nullptr);
    // As above, but the owner is held weakly: once it is gone it is never called and is dropped.
    void addObserver(const std::shared_ptr<const void>& observer, std::string name, Callback callback,
                     const void* object = nullptr);
    // A block observer. With `onMainQueue` the block runs later on the main run loop's queue, else
    // at once on the posting thread.
    ObserverToken addObserverForName(std::string name, const void* object, bool onMainQueue, Callback block);

    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);
    void removeObserver(ObserverToken token);

    void post(const Notification& notification);
    void post(std::string name, std::shared_ptr<void> object = nullptr, Dictionary userInfo = {});
    // The object keeps its type, so observers can tell it from an object of another kind.
    template <class T>
    void post(std::string name, std::shared_ptr<T> object, Dictionary userInfo = {}) {
        post(Notification(std::move(name), std::move(object), std::move(userInfo)));
    }

    std::size_t observerCount() const;
    // Drops every observer (tests).
    void removeAllObservers();

  private:
    struct Entry {
        std::uint64_t id;
        const void* observer;
        std::weak_ptr<const void> lifetime;
        bool weakOwner;
        std::string name;
        const void* object;
        bool onMainQueue;
        std::shared_ptr<Callback> callback;
    };

    std::uint64_t add(Entry entry);
    // The callback of a still-registered, still-alive entry, else nullptr.
    std::shared_ptr<Callback> liveCallback(std::uint64_t id);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    // Deliveries queued for the main queue check this, so a centre destroyed first is not touched.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ui
