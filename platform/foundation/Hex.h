#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Hexadecimal digits, as percent-escapes and UUIDs spell bytes.
struct Hex {
    // The value of one digit of either case; -1 for anything else.
    static constexpr int digitValue(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Appends `byte` as two upper-case digits.
    static void appendByte(std::string& out, std::uint8_t byte) {
        constexpr char digits[] = "0123456789ABCDEF";
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
};

}  // namespace ui
