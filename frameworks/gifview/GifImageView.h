#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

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

    // Passes through the frames before the animation stops on the first frame; 0 plays without end.
    // Applies from the next picture set.
    int loopCount() const { return loopCount_; }
    void setLoopCount(int count) { loopCount_ = count < 0 ? 0 : count; }

    // Plays "<name>.gif" of the application's images (assets/images in the main bundle) `loopCount`
    // times. False, with the view cleared, when there is no such picture.
    bool animateGifNamed(const std::string& name, int loopCount);

    // For a reused cell: stops the animation and lets go of the frames.
    void prepareForReuse();

  private:
    std::shared_ptr<ui::AnimatedImage> animated_;
    int loopCount_ = 0;
};
