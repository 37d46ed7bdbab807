/*
 * Shows an animated picture in an image view. setGifData, setGifFile and animateGifNamed decode or
 * locate a picture and pass it to setAnimatedImage. That method stops the current animation and
 * shows the first frame. For two or more frames it also hands the image view every frame, the
 * picture's duration and loopCount_.
 */
#include "frameworks/gifview/GifImageView.h"

#include <vector>

#include "platform/foundation/Bundle.h"

GifImageView::GifImageView() = default;

GifImageView::GifImageView(const ui::Rect& frame) : ui::ImageView(frame) {}

bool GifImageView::setGifData(std::span<const std::uint8_t> data) {
    auto image = ui::AnimatedImage::fromData(data);
    setAnimatedImage(image);
    return image != nullptr;
}

bool GifImageView::setGifFile(const std::filesystem::path& path) {
    auto image = ui::AnimatedImage::fromFile(path);
    setAnimatedImage(image);
    return image != nullptr;
}

void GifImageView::setAnimatedImage(std::shared_ptr<ui::AnimatedImage> image) {
    stopAnimating();
    animated_ = std::move(image);
    // Cleared before either early return, so a still or empty picture never replays the previous
    // picture's frames.
    setAnimationImages({});
    if (!animated_ || animated_->frames().empty()) {
        setImage(nullptr);
        return;
    }
    const auto& frames = animated_->frames();
    setImage(frames.front().image);
    if (frames.size() < 2) {
        return;
    }
    std::vector<std::shared_ptr<ui::Image>> images;
    images.reserve(frames.size());
    for (const auto& frame : frames) {
        images.push_back(frame.image);
    }
    setAnimationImages(std::move(images));
    setAnimationDuration(animated_->duration());
    setAnimationRepeatCount(loopCount_);
    startAnimating();
}

bool GifImageView::animateGifNamed(const std::string& name, int loopCount) {
    // Set before loading because setAnimatedImage reads loopCount_ when it starts the animation.
    setLoopCount(loopCount);
    // Only a plain name: a path part could reach outside the bundle's pictures.
    auto path = ui::Bundle::main().pathForResource(name, "gif", "assets/images");
    if (!path) {
        setAnimatedImage(nullptr);
        return false;
    }
    return setGifFile(*path);
}

void GifImageView::prepareForReuse() {
    setAnimatedImage(nullptr);
}
