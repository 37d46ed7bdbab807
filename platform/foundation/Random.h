#pragma once

#include <cstdint>

namespace ui {

// Cryptographically strong random numbers (OpenSSL).
std::uint32_t random32();
// Uniform in [0, upperBound) without modulo bias; 0 when upperBound < 2.
std::uint32_t randomUniform(std::uint32_t upperBound);

}  // namespace ui
