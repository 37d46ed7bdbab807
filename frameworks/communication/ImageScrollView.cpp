/*
 * Shows one picture in a scroll view whose zoom lives in the image view's transform. displayImage
 * swaps in a new image view, lets configureZoomLimits compute the fitted minimum and the maximum
 * for the current bounds, and centres the picture. configuredFor_ records the bounds size those
 * limits were computed for, so layoutSubviews recomputes them only when that size changes.
 * Centring is redone after every layout pass and every zoom step. The view becomes its own
 * delegate lazily in adoptDelegate, which needs sharedView to return an owner and otherwise waits
 * for the next displayImage.
 */
#include "frameworks/communication/ImageScrollView.h"

#include <algorithm>
#include <cmath>

namespace {

// Tolerance for comparing zoom scales, so a scale that equals the minimum up to floating-point
// rounding still counts as fitted.
constexpr double epsilon = 1e-6;

}  // namespace

ImageScrollView::ImageScrollView() : ImageScrollView(ui::Rect{}) {}

ImageScrollView::ImageScrollView(const ui::Rect& frame) : ui::ScrollView(frame) {
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setBounces(true);
    setDecelerationRate(decelerationRateFast);
}

// When any delegate is already set, this returns at once, and the double-tap recognizer is not
// installed either.
void ImageScrollView::adoptDelegate() {
    if (delegate()) {
        return;
    }
    // Without a shared owner nothing is set up; the next call to displayImage tries again.
    auto self = std::static_pointer_cast<ImageScrollView>(sharedView());
    if (!self) {
        return;
    }
    setDelegate(
        std::weak_ptr<ui::ScrollViewDelegate>(std::static_pointer_cast<ui::ScrollViewDelegate>(self)));
    // The guard keeps repeated calls from stacking a second recognizer.
    if (!doubleTap_) {
        std::weak_ptr<ImageScrollView> weak = self;
        // The recognizer is owned by the view, so capturing it weakly avoids an ownership cycle.
        doubleTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
            if (auto view = weak.lock()) {
                view->handleDoubleTap(recognizer);
            }
        });
        doubleTap_->setNumberOfTapsRequired(2);
        addGestureRecognizer(doubleTap_);
    }
}

std::shared_ptr<ui::Image> ImageScrollView::image() const {
    return imageView_ ? imageView_->image() : nullptr;
}

void ImageScrollView::displayImage(std::shared_ptr<ui::Image> image) {
    adoptDelegate();
    if (imageView_) {
        imageView_->removeFromSuperview();
        imageView_.reset();
    }
    // The zoom of the old picture means nothing for the new one.
    setMinimumZoomScale(1);
    setMaximumZoomScale(1);
    // A cleared size differs from any real bounds, so the next layout pass recomputes the limits.
    configuredFor_ = {};
    if (!image) {
        setContentSize({});
        setContentOffset({0, 0});
        return;
    }
    imageView_ = std::make_shared<ui::ImageView>(std::move(image));
    addSubview(imageView_);
    // The content size is the picture at scale 1, which is why the limits are pinned to 1 before
    // the zoom is set to 1.
    setContentSize(imageView_->bounds().size);
    setZoomScale(1);
    configureZoomLimits();
    // Start fitted and scrolled to the origin; centring then places a smaller picture in the
    // middle.
    setZoomScale(minimumZoomScale());
    setContentOffset(minimumContentOffset());
    centreImage();
}

void ImageScrollView::configureZoomLimits() {
    if (!imageView_) {
        return;
    }
    ui::Size picture = imageView_->bounds().size;
    ui::Size room = bounds().size;
    configuredFor_ = room;
    // A zero-sized picture or view would divide by zero, so zoom stays locked at 1.
    if (picture.width <= 0 || picture.height <= 0 || room.width <= 0 || room.height <= 0) {
        setMinimumZoomScale(1);
        setMaximumZoomScale(1);
        return;
    }
    // For example, a 2000x1000 picture in a 400x400 view gives fit 0.2, minimum 0.2 and maximum
    // max(1, 0.6) = 1; a 100x50 picture gives fit 4, minimum 1 and maximum 3.
    double fit = std::min(room.width / picture.width, room.height / picture.height);
    double minimum = std::min(fit, 1.0);
    setMinimumZoomScale(minimum);
    setMaximumZoomScale(std::max(1.0, minimum * zoomFactor));
}

void ImageScrollView::centreImage() {
    if (!imageView_) {
        return;
    }
    // Through the centre: the zoom lives in the image view's transform, which a new frame would
    // fold into its bounds.
    ui::Size shown = imageView_->frame().size;
    const ui::Size& room = bounds().size;
    // For example, a 400x200 picture in a 400x400 view gets x 0 and y 100, so its centre is (200,
    // 200).
    double x = shown.width < room.width ? (room.width - shown.width) / 2 : 0;
    double y = shown.height < room.height ? (room.height - shown.height) / 2 : 0;
    imageView_->setCenter({x + shown.width / 2, y + shown.height / 2});
}

void ImageScrollView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    if (imageView_ && bounds().size != configuredFor_) {
        // A new size: keep a fitted picture fitted, and any zoom inside the new limits.
        bool wasFitted = zoomScale() <= minimumZoomScale() + epsilon;
        configureZoomLimits();
        setZoomScale(wasFitted ? minimumZoomScale() : zoomScale());
    }
    centreImage();
}

// Zooming scales this image view; with no picture there is nothing to zoom.
std::shared_ptr<ui::View> ImageScrollView::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
    return imageView_;
}

void ImageScrollView::scrollViewDidZoom(ui::ScrollView& scrollView) {
    centreImage();
}

void ImageScrollView::handleDoubleTap(ui::GestureRecognizer& recognizer) {
    // A picture whose limits are equal, such as a large one locked at scale 1, ignores double
    // taps.
    if (!imageView_ || maximumZoomScale() <= minimumZoomScale() + epsilon) {
        return;
    }
    // Any zoom above the fitted size is undone by the double tap, with animation.
    if (zoomScale() > minimumZoomScale() + epsilon) {
        setZoomScale(minimumZoomScale(), true);
        return;
    }
    // The tapped point of the picture comes to the middle of the view at the largest zoom.
    ui::Point tapped = recognizer.locationInView(imageView_.get());
    double scale = maximumZoomScale();
    ui::Size shown{bounds().width() / scale, bounds().height() / scale};
    zoomToRect({tapped.x - shown.width / 2, tapped.y - shown.height / 2, shown.width, shown.height}, true);
}
