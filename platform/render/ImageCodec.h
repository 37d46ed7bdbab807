#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ui {

class Image;

// Decoding never trusts the sizes in the data: the header's dimensions are checked before any pixel
// buffer is made, so a small file claiming a huge picture is refused.
struct DecodeLimits {
    std::int64_t maxPixels = 50'000'000;
    int maxSide = 16384;
    // All frames of an animation together.
    std::int64_t maxAnimationPixels = 200'000'000;
    std::uintmax_t maxFileBytes = 256u << 20;
};

enum class DecodeStatus { ok, notAnImage, tooLarge, unreadable };

struct DecodeResult {
    std::shared_ptr<Image> image;
    DecodeStatus status = DecodeStatus::notAnImage;
    std::string message;
};

class ImageCodec {
  public:
    // PNG, JPEG, GIF (first frame) and whatever else gdk-pixbuf reads; the embedded orientation is
    // applied to the pixels.
    static DecodeResult decode(std::span<const std::uint8_t> data, double scale = 1,
                               const DecodeLimits& limits = {});
    static DecodeResult decodeFile(const std::filesystem::path& path, double scale = 1,
                                   const DecodeLimits& limits = {});

    static std::optional<std::vector<std::uint8_t>> encodePng(const Image& image);
    // Quality 0..1; transparent areas come out black.
    static std::optional<std::vector<std::uint8_t>> encodeJpeg(const Image& image, double quality);
    static bool writePng(const Image& image, const std::filesystem::path& path);

    static std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path,
                                                             std::uintmax_t maxBytes);
};

}  // namespace ui
