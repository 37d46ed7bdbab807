#pragma once

#include <string_view>

namespace entity {

// Writes one line to the console log (standard error). Control characters become spaces, so a line
// taken from a message can never break into several.
void logLine(std::string_view line);

}  // namespace entity
