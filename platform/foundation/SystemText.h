#pragma once

#include <string>
#include <string_view>

namespace ui {

// The platform's own words (its sheets, pickers, panels and bar buttons) in the device's language
// (Locale::current()): Korean, Japanese and Chinese have a translation, every other language reads
// the English text, which is also the key. A text the table lacks reads as given.
std::string systemText(std::string_view english);

}  // namespace ui
