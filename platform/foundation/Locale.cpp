#include "platform/foundation/Locale.h"

#include <unicode/locid.h>

#include <mutex>

namespace ui {
namespace {

std::mutex overrideMutex;
std::optional<std::string> currentOverride;

}  // namespace

Locale Locale::current() {
    {
        std::lock_guard lock(overrideMutex);
        if (currentOverride)
            return Locale(*currentOverride);
    }
    return Locale(icu::Locale::getDefault().getName());
}

void Locale::setCurrent(std::optional<std::string> identifier) {
    std::lock_guard lock(overrideMutex);
    currentOverride = std::move(identifier);
}

std::string Locale::languageCode() const {
    return icu::Locale(identifier_.c_str()).getLanguage();
}

}  // namespace ui
