#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/foundation/Value.h"

namespace ui {

// A named notification with the object that posted it (may be empty) and its user info.
struct Notification {
    Notification() = default;
    Notification(std::string name, std::shared_ptr<void> object = nullptr, Dictionary userInfo = {})
        : name(std::move(name)), object(std::move(object)), userInfo(std::move(userInfo)) {}
    // The object keeps its type: what it is when it has virtual functions, else the type it is
    // posted as.
    template <class T>
    Notification(std::string name, std::shared_ptr<T> posted, Dictionary userInfo = {})
        : name(std::move(name)), userInfo(std::move(userInfo)) {
        if (posted) {
            if constexpr (std::is_polymorphic_v<T>) {
                T& whole = *posted;
                objectType = &typeid(whole);
                typedObject_ = dynamic_cast<void*>(posted.get());
            } else {
                objectType = &typeid(T);
                typedObject_ = posted.get();
            }
        }
        object = std::move(posted);
    }

    std::string name;
    std::shared_ptr<void> object;
    Dictionary userInfo;
    // The object's type; none for an object posted without one.
    const std::type_info* objectType = nullptr;

    // The object when it is a T, else nullptr: an object of another kind is never taken for one.
    template <class T>
    std::shared_ptr<T> objectAs() const {
        if (!object || !objectType || *objectType != typeid(T))
            return nullptr;
        return std::shared_ptr<T>(object, static_cast<T*>(typedObject_));
    }

    // The user-info value under `key`, or nullptr.
    const Value* value(const std::string& key) const {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : &it->second;
    }

  private:
    void* typedObject_ = nullptr;  // the whole object of type *objectType
};

}  // namespace ui
