#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace ui {

// A named notification with the object that posted it (may be empty) and its user info.
struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    Dictionary userInfo;

    // The user-info value under `key`, or nullptr.
    const Value* value(const std::string& key) const {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : &it->second;
    }
};

}  // namespace ui
