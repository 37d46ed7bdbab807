/*
 * Shows a still image, a highlighted variant or a timed sequence of frames. displayedImage picks
 * which one, and both the size queries and draw read it. startAnimating schedules a repeating
 * run-loop timer whose tick advances the frame index and counts the frames shown until the repeat
 * limit stops it. stopAnimating and the destructor invalidate that timer, and replacing the frames
 * stops any running animation first.
 */
#include "platform/uikit/ImageView.h"

namespace ui {

ImageView::ImageView() : ImageView(Rect{}) {}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView(Rect{}) {
    if (image) {
        // The frame is set from the image's size before the image is stored; a null image leaves
        // the zero frame.
        setFrame({{0, 0}, image->size()});
    }
    image_ = std::move(image);
}

ImageView::~ImageView() {
    if (timer_) {
        timer_->invalidate();
    }
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    if (image == image_) {
        return;
    }
    image_ = std::move(image);
    setNeedsDisplay();
    if (auto parent = superview()) {
        parent->setNeedsLayout();
    }
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
    stopAnimating();
    animationImages_ = std::move(images);
}

void ImageView::startAnimating() {
    if (animationImages_.empty() || timer_) {
        return;
    }
    // Example: 3 frames with duration 0 give a 0.1 s pass and a timer interval of about 0.033 s,
    // so each frame stays 1/30 s; a duration of 0.6 gives 0.2 s a frame.
    double duration = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
    double interval = duration / static_cast<double>(animationImages_.size());
    frameIndex_ = 0;
    // The first frame counts as shown at start, so the repeat limit in tick includes it.
    framesShown_ = 1;
    std::weak_ptr<Responder> weak = weak_from_this();
    timer_ = Timer::scheduledTimer(interval, weak, true, [this](Timer&) { tick(); });
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    frameIndex_ = 0;
    setNeedsDisplay();
}

void ImageView::tick() {
    std::size_t count = animationImages_.size();
    // Example: 3 frames repeated twice stop on the tick after framesShown reaches 6. count is
    // never 0 here, because startAnimating refuses an empty list and replacing the frames stops
    // the timer first.
    if (animationRepeatCount_ > 0 &&
        framesShown_ >= count * static_cast<std::size_t>(animationRepeatCount_)) {
        stopAnimating();
        return;
    }
    frameIndex_ = (frameIndex_ + 1) % count;
    ++framesShown_;
    setNeedsDisplay();
}

std::shared_ptr<Image> ImageView::displayedImage() const {
    // Once the timer is gone the animation frame no longer shows, so a stopped animation falls
    // back to the highlighted image or the image.
    if (timer_ && frameIndex_ < animationImages_.size()) {
        return animationImages_[frameIndex_];
    }
    if (highlighted_ && highlightedImage_) {
        return highlightedImage_;
    }
    return image_;
}

Size ImageView::sizeThatFits(Size) const {
    auto shown = displayedImage();
    return shown ? shown->size() : Size{0, 0};
}

Size ImageView::intrinsicContentSize() const {
    auto shown = displayedImage();
    return shown ? shown->size() : Size{noIntrinsicMetric, noIntrinsicMetric};
}

void ImageView::draw(Canvas& canvas, const Rect&) {
    if (auto shown = displayedImage()) {
        canvas.drawImage(*shown, bounds(), contentMode());
    }
}

}  // namespace ui
