#pragma once

// Internal to render: the language the device's text is laid out in, and the face it prefers.

#include <string>
#include <string_view>

namespace ui::detail {

// The tag Pango and fontconfig know a locale's text by: "ja", "ko", "en"; Chinese with the region
// of its script ("zh-cn" for simplified, "zh-tw" or "zh-hk" for traditional), as the characters differ.
std::string textLanguage(const std::string& localeIdentifier);

// The family of a face that covers the language whole, where none of `ownFamilies` (comma separated)
// does: the first that fontconfig ranks for sans-serif text in that language, or that family's
// proportional member where its Latin letters and digits are fixed-width. Empty where one of the own
// families covers it, or no installed face does.
std::string languageFace(const std::string& language, std::string_view ownFamilies);

}  // namespace ui::detail
