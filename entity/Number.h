#pragma once

#include <cstdint>
#include <string>

#include "entity/Json.h"

namespace entity {

// A number field's value. It keeps what arrived unchanged (a number, a boolean, or even a text), and
// converts on demand with the protocol's conversion rules.
class Number {
  public:
    Number() : value_(0) {}
    explicit Number(Json value) : value_(std::move(value)) {}
    Number(int value) : value_(value) {}
    Number(long value) : value_(value) {}
    Number(long long value) : value_(value) {}
    Number(double value) : value_(value) {}
    static Number fromBool(bool value) { return Number(Json(value)); }

    const Json& json() const { return value_; }
    int32_t intValue() const;
    int64_t longLongValue() const;
    double doubleValue() const;
    bool boolValue() const;
    std::string stringValue() const;

    friend bool operator==(const Number& a, const Number& b) { return a.value_ == b.value_; }

  private:
    Json value_;
};

}  // namespace entity
