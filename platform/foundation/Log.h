#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ui {

// Console logging: each call writes one plain line to stderr, as the text stands.
void log(std::string_view line);

struct Log {
    using Sink = std::function<void(const std::string&)>;
    // Test hook: while set, lines go to the sink instead of stderr. An empty sink restores stderr.
    static void setSink(Sink sink);
};

}  // namespace ui
