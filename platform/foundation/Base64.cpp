/*
 * Wraps OpenSSL's EVP_EncodeBlock and EVP_DecodeBlock for byte strings. Encoding produces one line
 * and, on request, splits it every 76 characters with CR LF. Decoding first filters the text down
 * to alphabet characters, counting '=' signs and rejecting data after padding, then restores any
 * missing padding so OpenSSL sees whole groups of four, and finally trims the zero bytes that
 * padding produced.
 */
#include "platform/foundation/Base64.h"

#include <openssl/evp.h>

namespace ui {
namespace {

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64::encode(std::string_view bytes, Lines lines) {
    // Four characters per started group of three bytes, plus one for the NUL EVP_EncodeBlock
    // writes; for example 4 bytes make 2 groups, so 9.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    if (lines == Lines::Single)
        return text;
    constexpr std::size_t kLine = 76;
    std::string out;
    out.reserve(text.size() + text.size() / kLine * 2);
    for (std::size_t i = 0; i < text.size(); i += kLine) {
        if (i)
            out += "\r\n";
        out.append(text, i, kLine);
    }
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text, bool ignoreUnknownCharacters) {
    std::string clean;
    clean.reserve(text.size());
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        if (!inAlphabet(c)) {
            if (ignoreUnknownCharacters)
                continue;
            return std::nullopt;
        }
        // Data after padding is malformed.
        if (padding)
            return std::nullopt;
        clean.push_back(c);
    }
    const std::size_t remainder = clean.size() % 4;
    // One leftover character cannot hold a byte, and explicit padding must complete a group: "QQ="
    // gives 2 + 1 = 3 and is rejected, while "QQ==" passes.
    if (remainder == 1 || padding > 2 || (padding && (clean.size() + padding) % 4 != 0))
        return std::nullopt;
    // Explicit '=' signs were dropped above, so this restores them too: "QUI=" and "QUI" both
    // become "QUI=", which decodes to 3 bytes, then cut to 2.
    const std::size_t missing = remainder == 0 ? 0 : 4 - remainder;
    clean.append(missing, '=');
    if (clean.empty())
        return std::string();
    std::string bytes(clean.size() / 4 * 3, '\0');
    int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    bytes.resize(static_cast<std::size_t>(length) - missing);
    return bytes;
}

}  // namespace ui
