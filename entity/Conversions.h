#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entity/Json.h"
#include "entity/JsonValue.h"

// The one set of rules by which the protocol turns texts and numbers into one another.
namespace entity::conversions {

// Leading white space, an optional sign, then digits up to the first other character; saturates.
int64_t integerReading(std::string_view text);
int32_t integerReading32(std::string_view text);

// The decimal number the text begins with after white space (fraction and exponent allowed); else 0.
double floatingReading(std::string_view text);

// A text that is a decimal number as a whole (C locale: optional blanks around it, an optional sign,
// digits with an optional "." fraction and exponent): an integer when it has neither and fits 64 bits,
// else a floating-point number. None for anything else (including "inf", "nan", hex and grouping).
std::optional<Json> wholeDecimal(std::string_view text);

// True when, after white space, a sign and leading zeros, the first character is Y, y, T, t or 1-9.
bool booleanReading(std::string_view text);

// A JSON number (integer, floating or boolean) as the integer types: fraction dropped, out of range
// saturated.
int64_t numberToInt64(const Json& number);
int32_t numberToInt32(const Json& number);
double numberToDouble(const Json& number);
int64_t numberToInt64(const JsonValue& number);
int32_t numberToInt32(const JsonValue& number);
// A 64-bit integer as 32 bits, saturated (what numberToInt32 does with an integer).
int32_t integerToInt32(int64_t value);
double numberToDouble(const JsonValue& number);

// "12" for an integral number, "1.5" for a fractional one, "1"/"0" for true/false. A whole floating
// number is written with all its digits and no exponent, however large ("1000000000000000").
std::string decimalText(const Json& number);
std::string decimalText(const JsonValue& number);
std::string decimalText(double number);

// "+" to space, then %XX sequences to bytes; none when a "%" starts no sequence or the result is not UTF-8.
std::optional<std::string> formDecode(std::string_view text);

bool isValidUtf8(std::string_view bytes);

}  // namespace entity::conversions
