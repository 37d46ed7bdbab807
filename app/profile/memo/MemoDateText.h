#pragma once

#include <optional>
#include <string>

// A memo date as the server writes it ("yyyy-MM-dd HH:mm:ss.0") shown as "yyyy-MM-dd(E) HH:mm:ss"
// under the Korean locale in the device's zone; a text that does not parse shows nothing.
std::string memoDateText(const std::optional<std::string>& serverText);
