/*
 * Produces 32-bit random values from OpenSSL, falling back to the standard random device, and
 * reduces them to a range by rejection.
 */
#include "platform/foundation/Random.h"

#include <openssl/rand.h>

#include <random>

namespace ui {

std::uint32_t random32() {
    std::uint32_t value = 0;
    // RAND_bytes reports success with 1; any other result means one draw from a per-thread
    // random_device is used instead.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
        static thread_local std::random_device device;
        value = device();
    }
    return value;
}

std::uint32_t randomUniform(std::uint32_t upperBound) {
    if (upperBound < 2)
        return 0;
    // Values below this threshold would make the low results more likely.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-upperBound) % upperBound;
    for (;;) {
        std::uint32_t value = random32();
        if (value >= threshold)
            return value % upperBound;
    }
}

}  // namespace ui
