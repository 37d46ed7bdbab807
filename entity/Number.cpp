/*
 * Converts a Number's kept value on demand. A text value goes through the conversions' text
 * readings and any other value through the numeric ones, so a number that arrived as text still
 * reads as an int, long, double or bool.
 */
#include "entity/Number.h"

#include "entity/Conversions.h"

namespace entity {

int32_t Number::intValue() const {
    return value_.is_string() ? conversions::integerReading32(value_.get_ref<const std::string&>())
                              : conversions::numberToInt32(value_);
}

int64_t Number::longLongValue() const {
    return value_.is_string() ? conversions::integerReading(value_.get_ref<const std::string&>())
                              : conversions::numberToInt64(value_);
}

double Number::doubleValue() const {
    return value_.is_string() ? conversions::floatingReading(value_.get_ref<const std::string&>())
                              : conversions::numberToDouble(value_);
}

// A non-text value is true exactly when its double reading is nonzero.
bool Number::boolValue() const {
    return value_.is_string() ? conversions::booleanReading(value_.get_ref<const std::string&>())
                              : conversions::numberToDouble(value_) != 0;
}

std::string Number::stringValue() const {
    return value_.is_string() ? value_.get<std::string>() : conversions::decimalText(value_);
}

}  // namespace entity
