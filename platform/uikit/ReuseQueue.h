#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The reuse pool of a list: factories registered by reuse identifier, and views that left the screen
// waiting to be dequeued again. `T` has reuseIdentifier(), setReuseIdentifier() and prepareForReuse().
template <class T>
class ReuseQueue {
  public:
    using Factory = std::function<std::shared_ptr<T>()>;

    // A later registration under the same identifier replaces the earlier one.
    void registerFactory(const std::string& identifier, Factory factory) {
        factories_[identifier] = std::move(factory);
    }
    bool isRegistered(const std::string& identifier) const { return factories_.count(identifier) != 0; }

    // A waiting view (after prepareForReuse), else a new one from the factory, else none.
    std::shared_ptr<T> dequeue(const std::string& identifier) {
        if (auto it = waiting_.find(identifier); it != waiting_.end() && !it->second.empty()) {
            auto view = std::move(it->second.back());
            it->second.pop_back();
            view->prepareForReuse();
            return view;
        }
        auto it = factories_.find(identifier);
        if (it == factories_.end()) {
            return nullptr;
        }
        auto view = it->second();
        if (view) {
            view->setReuseIdentifier(identifier);
        }
        return view;
    }

    // Views without an identifier cannot be asked for again and are let go.
    void enqueue(std::shared_ptr<T> view) {
        if (view && !view->reuseIdentifier().empty()) {
            waiting_[view->reuseIdentifier()].push_back(std::move(view));
        }
    }

    std::size_t waitingCount() const {
        std::size_t n = 0;
        for (auto& [id, views] : waiting_) {
            n += views.size();
        }
        return n;
    }

  private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<T>>> waiting_;
};

}  // namespace ui
