/*
 * Builds colours from 0..1 components, 0..255 components or hex text, and pattern colours that
 * carry an image. The constructor and withAlpha clamp every component they set to 0..1, so
 * out-of-range input is pinned to the nearest end rather than refused.
 */
#include "platform/render/Color.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace ui {

namespace {
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
}  // namespace

Color::Color(double r, double g, double b, double a)
    : r_(clamp01(r)), g_(clamp01(g)), b_(clamp01(b)), a_(clamp01(a)) {}

// Only the colour components are divided; e.g. (255, 128, 0, 0.5) gives red 1, green about 0.502,
// blue 0 and alpha 0.5.
Color Color::fromRGB255(double r, double g, double b, double a) {
    return {r / 255, g / 255, b / 255, a};
}

std::optional<Color> Color::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    if (!std::all_of(text.begin(), text.end(), [](char ch) {
            return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        })) {
        return std::nullopt;
    }
    // The hex check above guarantees from_chars can read all 6 or 8 digits into 32 bits, so its
    // result is not checked.
    std::uint32_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v, 16);
    // Six digits get an opaque alpha byte appended: "#FF8000" reads 0xFF8000, becomes 0xFF8000FF,
    // and gives red 1, green 128/255, blue 0, alpha 1.
    if (text.size() == 6) {
        v = (v << 8) | 0xFF;
    }
    return Color((v >> 24 & 0xFF) / 255.0, (v >> 16 & 0xFF) / 255.0, (v >> 8 & 0xFF) / 255.0,
                 (v & 0xFF) / 255.0);
}

Color Color::pattern(std::shared_ptr<const Image> image) {
    // Opaque white, so only the image and the alpha shape what a pattern draws.
    Color c(1, 1, 1, 1);
    c.pattern_ = std::move(image);
    return c;
}

Color Color::withAlpha(double a) const {
    Color c = *this;
    c.a_ = clamp01(a);
    return c;
}

}  // namespace ui
