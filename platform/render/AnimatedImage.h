#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/render/ImageCodec.h"

namespace ui {

class Image;

struct AnimationFrame {
    std::shared_ptr<Image> image;  // the whole picture as shown at this step
    double delay = 0;              // seconds until the next frame
};

// The frames of an animated picture (GIF), composed as they are shown. A still picture is one frame
// with no delay.
class AnimatedImage {
  public:
    static std::shared_ptr<AnimatedImage> fromData(std::span<const std::uint8_t> data, double scale = 1,
                                                   const DecodeLimits& limits = {},
                                                   DecodeStatus* status = nullptr);
    static std::shared_ptr<AnimatedImage> fromFile(const std::filesystem::path& path, double scale = 1,
                                                   const DecodeLimits& limits = {},
                                                   DecodeStatus* status = nullptr);

    const std::vector<AnimationFrame>& frames() const { return frames_; }
    // One pass through all frames, in seconds.
    double duration() const;
    Size size() const;

  private:
    std::vector<AnimationFrame> frames_;
};

}  // namespace ui
