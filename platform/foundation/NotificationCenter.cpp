/*
 * Keeps observers as entries in a mutex-guarded vector in registration order. Each entry has a
 * unique id, a shared callback and an optional weak owner. post snapshots the ids of matching
 * entries under the lock, releases it, and looks each one up again through liveCallback just
 * before calling. Observers added during a post are therefore not called for it, and removed ones
 * are skipped. Callbacks run without the lock, so they may post, add or remove observers. Removal
 * moves entries out under the lock and destroys them after it is released.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace ui {
namespace {

// Takes the entries that match out of `entries`, in order. The caller destroys them once its lock
// is released: a callback's captures may remove observers of their own when they go.
template <class E, class Pred>
std::vector<E> takeIf(std::vector<E>& entries, Pred pred) {
    // stable_partition keeps the remaining entries at the front in registration order and moves
    // the matching ones, still in order, to the tail.
    auto kept = std::stable_partition(entries.begin(), entries.end(), [&](const E& e) { return !pred(e); });
    std::vector<E> taken(std::make_move_iterator(kept), std::make_move_iterator(entries.end()));
    entries.erase(kept, entries.end());
    return taken;
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may be removed by destructors that run at exit.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

// Ids start at 1 and only grow, so 0 never names an entry and an ObserverToken with id 0 is false.
std::uint64_t NotificationCenter::add(Entry entry) {
    std::lock_guard lock(mutex_);
    entry.id = nextId_++;
    entries_.push_back(std::move(entry));
    return entries_.back().id;
}

void NotificationCenter::addObserver(const void* observer, std::string name, Callback callback,
                                     const void* object) {
    // The fields in order are id, observer, lifetime, weakOwner, name, object, onMainQueue and
    // callback. The callback is shared so a call in progress keeps it alive after its entry is
    // erased.
    add(Entry{0,
              observer,
              {},
              false,
              std::move(name),
              object,
              false,
              std::make_shared<Callback>(std::move(callback))});
}

void NotificationCenter::addObserver(const std::shared_ptr<const void>& observer, std::string name,
                                     Callback callback, const void* object) {
    add(Entry{0, observer.get(), observer, true, std::move(name), object, false,
              std::make_shared<Callback>(std::move(callback))});
}

ObserverToken NotificationCenter::addObserverForName(std::string name, const void* object, bool onMainQueue,
                                                     Callback block) {
    // The observer is null, so this entry can be removed only by its token (or
    // removeAllObservers): removeObserver(const void*) ignores null.
    return ObserverToken{add(Entry{0,
                                   nullptr,
                                   {},
                                   false,
                                   std::move(name),
                                   object,
                                   onMainQueue,
                                   std::make_shared<Callback>(std::move(block))})};
}

void NotificationCenter::removeObserver(const void* observer) {
    if (!observer)
        return;
    std::vector<Entry> removed;  // destroyed after the lock is released
    // Declared before the guard, so it is destroyed after the guard unlocks and the callbacks'
    // captures may re-enter the centre.
    std::lock_guard lock(mutex_);
    removed = takeIf(entries_, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object) {
    if (!observer)
        return;
    std::vector<Entry> removed;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    removed = takeIf(entries_, [&](const Entry& e) {
        // An empty name or a null object acts as a wildcard.
        return e.observer == observer && (name.empty() || e.name == name) && (!object || e.object == object);
    });
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::vector<Entry> removed;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    removed = takeIf(entries_, [&](const Entry& e) { return e.id == token.id; });
}

std::shared_ptr<NotificationCenter::Callback> NotificationCenter::liveCallback(std::uint64_t id) {
    std::shared_ptr<Callback> dropped;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end())
        return nullptr;
    // An entry whose weak owner has gone is erased here, lazily, and its callback is destroyed
    // after the lock is released.
    if (it->weakOwner && it->lifetime.expired()) {
        dropped = std::move(it->callback);
        entries_.erase(it);
        return nullptr;
    }
    // Returns a shared copy, so the callback survives its own removal while it runs.
    return it->callback;
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::pair<std::uint64_t, bool>> matching;  // id, on the main queue
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) {
            if (!e.name.empty() && e.name != notification.name)
                continue;
            // An entry with an object matches only when the posted object has the same address.
            if (e.object && e.object != notification.object.get())
                continue;
            matching.emplace_back(e.id, e.onMainQueue);
        }
    }
    for (const auto& match : matching) {
        const std::uint64_t id = match.first;
        if (match.second) {
            // The notification is copied into the task. At run time the task first checks alive_
            // and then liveCallback, so a removal made before the queue runs still wins.
            RunLoop::main().async([this, alive = std::weak_ptr<int>(alive_), id, notification] {
                if (alive.expired())
                    return;
                if (auto callback = liveCallback(id))
                    (*callback)(notification);
            });
        } else if (auto callback = liveCallback(id)) {
            (*callback)(notification);
        }
    }
}

void NotificationCenter::post(std::string name, std::shared_ptr<void> object, Dictionary userInfo) {
    // The untyped constructor leaves objectType null, so objectAs returns nullptr for every T.
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    // The count includes entries whose weak owner has gone but that no post has dropped yet.
    return entries_.size();
}

void NotificationCenter::removeAllObservers() {
    std::vector<Entry> removed;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    // The swap empties entries_ under the lock. The old entries go out with `removed` after the
    // unlock.
    removed.swap(entries_);
}

}  // namespace ui
