#pragma once

#include <string_view>
#include <vector>

// Every key the application looks up in the "messages" tables; each language's table holds them all.
class MessageKeys {
  public:
    // Sorted.
    static const std::vector<std::string_view>& all();
};
