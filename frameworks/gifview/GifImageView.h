#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/render/AnimatedImage.h"
#include "platform/uikit/ImageView.h"

// Plays an animated GIF: the frames run on the main run loop, each for the picture's mean frame
// time; a still picture (or a GIF of one frame) is simply shown.
class GifImageView : public ui::ImageView {
  public:
    GifImageView();
    explicit GifImageView(const ui::Rect& frame);

    // False when the data is no picture; the view is then cleared.
    bool setGifData(std::span<const std::uint8_t> data);
    bool setGifFile(const std::filesystem::path& path);
    void setAnimatedImage(std::shared_ptr<ui::AnimatedImage> image);
    const std::shared_ptr<ui::AnimatedImage>& animatedImage() const { return animated_; }

  private:
    std::shared_ptr<ui::AnimatedImage> animated_;
};
