#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ui {

// The platform's own words (its sheets, pickers, panels and bar buttons) in the device's language
// (Locale::current()): Korean, Japanese and Chinese have a translation, every other language reads
// the English text, which is also the key. A text the table lacks reads as given.
std::string systemText(std::string_view english);
// The same with each "%@" of the text, in order, replaced by the next of `values`.
std::string systemText(std::string_view english, std::initializer_list<std::string_view> values);

}  // namespace ui
