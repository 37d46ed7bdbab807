/*
 * Makes random version 4 UUIDs from 32-bit random words and converts them to and from hyphenated
 * hex text. Parsing accepts only the 36-character 8-4-4-4-12 shape and builds the value through
 * the private byte constructor.
 */
#include "platform/foundation/UUID.h"

#include "platform/foundation/Hex.h"
#include "platform/foundation/Random.h"

namespace ui {

UUID::UUID() {
    // The 16 bytes are filled four at a time, each random word split low byte first.
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        std::uint32_t r = random32();
        for (std::size_t j = 0; j < 4; ++j)
            bytes_[i + j] = static_cast<std::uint8_t>(r >> (8 * j));
    }
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::string UUID::uuidString() const {
    std::string text;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // A hyphen before bytes 4, 6, 8 and 10 gives byte groups of 4, 2, 2, 2 and 6, which is
        // 8-4-4-4-12 hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        Hex::appendByte(text, bytes_[i]);
    }
    return text;
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36)
        return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t n = 0;
    // With the length fixed at 36 and hyphens at 8, 13, 18 and 23, 32 digits remain, so n ends at
    // exactly 16 and i + 1 never passes 35.
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        // A negative digit value marks a character that is not hex; the version and variant bits
        // are taken as the text gives them.
        int hi = Hex::digitValue(text[i]), lo = Hex::digitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[n++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return UUID(bytes);
}

}  // namespace ui
