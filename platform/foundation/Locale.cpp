/*
 * Returns the device locale from a mutex-guarded process-wide override when one is set, else from
 * ICU's default locale. languageCode parses the stored identifier with ICU.
 */
#include "platform/foundation/Locale.h"

#include <unicode/locid.h>

#include <mutex>

namespace ui {
namespace {

std::mutex localeOverrideMutex;
std::optional<std::string> localeOverride;

}  // namespace

Locale Locale::current() {
    {
        std::lock_guard lock(localeOverrideMutex);
        if (localeOverride)
            return Locale(*localeOverride);
    }
    return Locale(icu::Locale::getDefault().getName());
}

void Locale::setCurrent(std::optional<std::string> identifier) {
    std::lock_guard lock(localeOverrideMutex);
    localeOverride = std::move(identifier);
}

std::string Locale::languageCode() const {
    // ICU's getLanguage yields only the language subtag, so "ko_KR" gives "ko".
    return icu::Locale(identifier_.c_str()).getLanguage();
}

}  // namespace ui
