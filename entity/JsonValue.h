#pragma once

#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "entity/Json.h"

namespace entity {

// The value tree a received message is read from. It lives in one arena per message that is released
// in one step once the models are read; Json (above) stays the tree models are written into and the
// holder of values kept unconverted.
using JsonValue = boost::json::value;

// Conversions between the two trees; numbers keep their kind (signed, unsigned, floating, boolean).
Json toJson(const JsonValue& value);
JsonValue toValue(const Json& value);

// "object", "array", "string", "number", "boolean" or "null".
std::string_view typeName(const JsonValue& value);

inline std::string_view textView(const JsonValue& value) {
    const auto& text = value.get_string();
    return {text.data(), text.size()};
}

}  // namespace entity
