/*
 * Typed reads of a Value's variant: each accessor gives the stored alternative or none, converting
 * only integers, which widen to 64 bits, narrow to 32 bits only when they fit, and widen to
 * double.
 */
#include "platform/foundation/Value.h"

#include <limits>

namespace ui {

std::optional<bool> Value::asBool() const {
    if (auto v = std::get_if<bool>(&storage_))
        return *v;
    return std::nullopt;
}

std::optional<std::int64_t> Value::asInt64() const {
    if (auto v = std::get_if<std::int32_t>(&storage_))
        return *v;
    if (auto v = std::get_if<std::int64_t>(&storage_))
        return *v;
    return std::nullopt;
}

std::optional<std::int32_t> Value::asInt32() const {
    // Both stored widths go through the same range check: a stored int64 of 3000000000 is above
    // 2147483647 and gives none.
    auto v = asInt64();
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<double> Value::asDouble() const {
    if (auto v = std::get_if<double>(&storage_))
        return *v;
    // A 64-bit integer above 2^53 can lose its low bits as a double.
    if (auto v = asInt64())
        return static_cast<double>(*v);
    return std::nullopt;
}

std::optional<std::string> Value::asString() const {
    if (auto v = std::get_if<std::string>(&storage_))
        return *v;
    return std::nullopt;
}

}  // namespace ui
