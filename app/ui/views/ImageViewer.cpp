/*
 * Shows a tapped image view's picture full screen, as a child of the key window's root controller.
 * enableImageViewer attaches a tap that creates an ImageViewer and presents it. viewDidLoad then
 * builds the mask, scroll view, close button and image view, and the image grows from the sender's
 * frame to a fitted frame. Drags at zoom 1 move the image and fade the mask, then either close the
 * viewer or spring it back. Single and double taps and the close button reset the zoom, zoom in,
 * or close. The isAnimating flag is shared by these paths and turns away drags while a spring,
 * close or zoom is running.
 */
#include "ui/views/ImageViewer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Canvas.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"
#include "platform/render/Path.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace {

constexpr ui::AnimationOptions fromCurrent = ui::AnimationOptions::beginFromCurrentState;

// Gives null when there is no application object, and the callers then go without a root
// controller or a status bar change.
std::shared_ptr<ui::Window> keyWindow() {
    auto application = ui::Application::shared();
    return application ? application->keyWindow() : nullptr;
}

}  // namespace

// The recogniser carries the mask colour so its action can read it back when it creates the
// viewer.
ImageViewerTapGestureRecognizer::ImageViewerTapGestureRecognizer(const ui::Color& backgroundColor,
                                                                 std::weak_ptr<const void> target,
                                                                 Action action)
    : ui::TapGestureRecognizer(std::move(target), std::move(action)), backgroundColor(backgroundColor) {}

void enableImageViewer(const std::shared_ptr<ui::ImageView>& imageView, const ui::Color& maskColor) {
    imageView->setUserInteractionEnabled(true);
    // The recogniser belongs to the image view, so its action holds the view weakly to avoid an
    // ownership cycle.
    std::weak_ptr<ui::ImageView> weak = imageView;
    auto recognizer = std::make_shared<ImageViewerTapGestureRecognizer>(
        maskColor, imageView, [weak](ui::GestureRecognizer& tap) {
            auto view = weak.lock();
            // Nothing to show without an image.
            if (!view || !view->image()) {
                return;
            }
            // Each tap makes a new viewer. After presentFromRoot, the root controller's child list
            // owns it.
            auto viewer = std::make_shared<ImageViewer>(
                view, static_cast<ImageViewerTapGestureRecognizer&>(tap).backgroundColor);
            viewer->presentFromRoot();
        });
    imageView->addGestureRecognizer(recognizer);
}

ImageViewer::ImageViewer(const std::shared_ptr<ui::ImageView>& sender, const ui::Color& maskColor)
    : senderView(sender),
      imageView(std::make_shared<ui::ImageView>()),
      closeButton(std::make_shared<ui::Button>()),
      windowBounds(ui::Window::mainScreenBounds()),
      scrollView(std::make_shared<ui::ScrollView>()),
      maskView(std::make_shared<ui::View>()) {
    auto window = keyWindow();
    rootViewController = window ? window->rootViewController() : nullptr;
    maskView->setBackgroundColor(maskColor);
}

// Worked example: bounds of 375 x 812 and a 1000 x 500 image give a height of 375 / 1000 * 500 =
// 187.5 and a y of 406 - 93.75 = 312.25. A tall image is capped at the full height. A zero size
// gives a zero-height frame across the middle.
ui::Rect ImageViewer::fittedFrame(const ui::Rect& bounds, ui::Size imageSize) {
    const double width = bounds.size.width;
    const double maxHeight = bounds.size.height;
    double height = 0;
    if (imageSize.width > 0 && imageSize.height > 0) {
        height = std::min(width / imageSize.width * imageSize.height, maxHeight);
    }
    return {0, maxHeight / 2 - height / 2, width, height};
}

// Example: a height of 800 and a distance of 300 give 1 - 0.95 * 300 / 800 ≈ 0.64. Dragging up or
// down gives the same value, and it never falls below minimumAlpha.
double ImageViewer::maskAlphaForDistance(double distance, double height, double minimumAlpha) {
    return std::max(1 - 0.95 * std::abs(distance) / height, minimumAlpha);
}

// Zooms in to the maximum unless already past half of it. With a maximum of 4, a scale of 1 goes
// to 4, and a scale of 3 goes back to the minimum.
double ImageViewer::doubleTapTargetScale(double currentScale, double minimumScale, double maximumScale) {
    return currentScale > maximumScale / 2 ? minimumScale : maximumScale;
}

// Without a root controller nothing is shown, and the viewer ends when the caller lets go of it.
// The steps follow the child-controller order: willMove, add the view, addChild, then didMove.
void ImageViewer::presentFromRoot() {
    auto root = rootViewController.lock();
    if (!root) {
        return;
    }
    auto self = sharedViewer();
    willMoveToParent(root.get());
    root->view()->addSubview(view());
    root->addChild(self);
    didMoveToParent(root.get());
}

void ImageViewer::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Converts the point at windowBounds.origin in the sender's own coordinates into window
    // coordinates. That position is where the image starts opening from and where it returns on
    // closing.
    auto origin = senderView->convertPointTo(windowBounds.origin, nullptr);
    originalFrameRelativeToScreen = ui::Rect{origin, senderView->frame().size};
    maskView->setFrame(windowBounds);
    maskView->setAlpha(0);
    // Inserted at index 0 so the mask stays behind the scroll view and the close button.
    view()->insertSubview(maskView, 0);
    setUpScrollView();
    setUpCloseButton();
    setUpImageView();
    pinCloseButton();
}

void ImageViewer::setUpScrollView() {
    scrollView->setFrame(windowBounds);
    scrollView->setMinimumZoomScale(kMinImageScale);
    scrollView->setMaximumZoomScale(kMaxImageScale);
    // Zoom 1 is where a new scroll view stands; the delegate comes after, so the image view is not
    // scaled before it is placed.
    scrollView->setZoomScale(1);
    // Shares the viewer's ownership while pointing at its delegate interface, so the scroll view's
    // delegate pointer lives exactly as long as the viewer.
    scrollView->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(sharedViewer(), this));
    view()->addSubview(scrollView);
}

std::shared_ptr<ui::Image> ImageViewer::drawnCloseImage() {
    // A white cross on a dark translucent disc, readable over light and dark pictures alike.
    const double side = closeButtonSize;
    // Drawn at scale 2. The disc is inset 8 points on each side, and each arm of the cross reaches
    // 0.17 of the side from the centre.
    return ui::ImageRenderer({side, side}, 2).render([side](ui::Canvas& canvas) {
        const double inset = 8;
        canvas.setFillColor(ui::Color(0, 0, 0, 0.45));
        canvas.fillEllipse({inset, inset, side - 2 * inset, side - 2 * inset});
        canvas.setStrokeColor(ui::Color::whiteColor());
        canvas.setLineWidth(2);
        canvas.strokeEllipse({inset, inset, side - 2 * inset, side - 2 * inset});
        canvas.setLineWidth(3.5);
        canvas.setLineCap(ui::LineCap::round);
        const double arm = side * 0.17;
        const ui::Point c{side / 2, side / 2};
        ui::Path cross;
        cross.moveTo({c.x - arm, c.y - arm}).lineTo({c.x + arm, c.y + arm});
        cross.moveTo({c.x + arm, c.y - arm}).lineTo({c.x - arm, c.y + arm});
        canvas.strokePath(cross);
    });
}

void ImageViewer::setUpCloseButton() {
    // The button starts invisible and fades in with the mask during the opening animation.
    closeButton->setAlpha(0);
    auto image = ui::Image::named("Close");
    closeButton->setImage(image ? image : drawnCloseImage(), ui::ControlState::normal);
    std::weak_ptr<ImageViewer> weak = sharedViewer();
    closeButton->addTarget(
        sharedViewer(),
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) {
                self->closeButtonTapped();
            }
        },
        ui::ControlEvent::touchUpInside);
    view()->addSubview(closeButton);
}

void ImageViewer::setUpImageView() {
    // The image starts exactly over the sender, so the opening looks like the picture growing out
    // of it. This needs viewDidLoad to have set the original frame first.
    imageView->setFrame(*originalFrameRelativeToScreen);
    imageView->setUserInteractionEnabled(true);
    imageView->setContentMode(ui::ContentMode::aspectFit);
    imageView->setImage(senderView->image());
    scrollView->addSubview(imageView);
    animateOpening();
    addPanGesture();
    addTapGestures();
    // Centring against the root view's bounds runs after the opening animation is set up, so it
    // changes the frame the animation starts from, not its target.
    centreImage();
}

void ImageViewer::pinCloseButton() {
    // The flag keeps viewDidLayoutSubviews from placing the button before it has been set up. The
    // button then stays centred horizontally, closeButtonBottom above the bottom edge, on every
    // later layout.
    closeButtonPinned_ = true;
    view()->setNeedsLayout();
}

void ImageViewer::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (closeButtonPinned_) {
        auto size = view()->bounds().size;
        closeButton->setFrame({(size.width - closeButtonSize) / 2,
                               size.height - closeButtonBottom - closeButtonSize, closeButtonSize,
                               closeButtonSize});
    }
}

void ImageViewer::animateOpening() {
    auto image = imageView->image();
    // An image view without an image opens to a zero-height frame.
    auto target = fittedFrame(windowBounds, image ? image->size() : ui::Size{});
    auto self = sharedViewer();
    ui::View::animateWithSpring(0.8, 0, 0.7, 0.6, fromCurrent,
                                [self, target] { self->imageView->setFrame(target); });
    // The mask and button fade in alongside the image's spring.
    ui::View::animate(0.4, 0.03, fromCurrent, [self] {
        self->closeButton->setAlpha(1);
        self->maskView->setAlpha(1);
    });
}

void ImageViewer::addPanGesture() {
    std::weak_ptr<ImageViewer> weak = sharedViewer();
    panGesture =
        std::make_shared<ui::PanGestureRecognizer>(sharedViewer(), [weak](ui::GestureRecognizer& pan) {
            if (auto self = weak.lock()) {
                self->gestureRecognizerDidPan(pan);
            }
        });
    // The pan does not cancel the image view's touches, so the scroll view's taps and zooms still
    // get them.
    panGesture->setCancelsTouchesInView(false);
    panGesture->setDelegate(std::shared_ptr<ui::GestureRecognizerDelegate>(sharedViewer(), this));
    imageView->addGestureRecognizer(panGesture);
}

void ImageViewer::addTapGestures() {
    std::weak_ptr<ImageViewer> weak = sharedViewer();
    auto single =
        std::make_shared<ui::TapGestureRecognizer>(sharedViewer(), [weak](ui::GestureRecognizer& tap) {
            if (auto self = weak.lock()) {
                self->didSingleTap(tap);
            }
        });
    auto twice =
        std::make_shared<ui::TapGestureRecognizer>(sharedViewer(), [weak](ui::GestureRecognizer& tap) {
            if (auto self = weak.lock()) {
                self->didDoubleTap(tap);
            }
        });
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    scrollView->addGestureRecognizer(single);
    scrollView->addGestureRecognizer(twice);
}

// The image's origin is recorded when each touch begins, and handlePan adds the drag translation
// to it. Touches are turned away while isAnimating is set.
bool ImageViewer::shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch&) {
    panOrigin = imageView->frame().origin;
    recognizer.setEnabled(true);
    return !isAnimating;
}

void ImageViewer::gestureRecognizerDidPan(ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    handlePan(pan.translationInView(scrollView.get()), pan.state());
}

void ImageViewer::handlePan(ui::Point translation, ui::GestureRecognizerState state) {
    // A zoomed image is left to the scroll view's own panning, and a drag during a spring or close
    // is ignored.
    if (scrollView->zoomScale() != 1 || isAnimating) {
        return;
    }
    scrollView->setBounces(false);
    const double height = maskView->bounds().size.height;
    const auto origin = panOrigin.value_or(imageView->frame().origin);
    auto frame = imageView->frame();
    frame.origin = {origin.x + translation.x, origin.y + translation.y};
    imageView->setFrame(frame);
    // The vertical distance between the image's centre and the mask's centre drives the fade. The
    // close button fades to half of the mask's alpha while dragging.
    const double distance = frame.origin.y + frame.size.height / 2 - height / 2;
    const double alpha = maskAlphaForDistance(distance, height, kMinMaskViewAlpha);
    maskView->setAlpha(alpha);
    closeButton->setAlpha(alpha * 0.5);
    if ((state == ui::GestureRecognizerState::ended || state == ui::GestureRecognizerState::cancelled) &&
        scrollView->zoomScale() == 1) {
        // When the drag is let go, a mask faded below closeAlphaThreshold closes the viewer;
        // otherwise the image springs back.
        if (maskView->alpha() < closeAlphaThreshold) {
            closeViewer();
        } else {
            rollBack();
        }
    }
}

void ImageViewer::rollBack() {
    // Stays set until the spring's completion, so no new drag can start mid-spring.
    isAnimating = true;
    auto self = sharedViewer();
    auto image = imageView->image();
    auto target = fittedFrame(windowBounds, image ? image->size() : ui::Size{});
    ui::View::animateWithSpring(
        0, 0, 0.7, 0.6, fromCurrent,
        [self, target] {
            self->imageView->setFrame(target);
            self->maskView->setAlpha(1);
            self->closeButton->setAlpha(1);
        },
        [self](bool) { self->isAnimating = false; });
}

void ImageViewer::closeViewer() {
    isAnimating = true;
    auto self = sharedViewer();
    // Runs on a later main run loop turn, after the current gesture callback has returned.
    ui::RunLoop::main().async([self] {
        self->imageView->setClipsToBounds(true);
        ui::View::animate(0.2, [self] { self->closeButton->setAlpha(0); });
        ui::View::animateWithSpring(
            0, 0, 0.7, 0.6, fromCurrent,
            [self] {
                if (self->originalFrameRelativeToScreen) {
                    self->imageView->setFrame(*self->originalFrameRelativeToScreen);
                }
                if (auto root = self->rootViewController.lock()) {
                    root->view()->setTransform(ui::AffineTransform());
                }
                self->view()->setTransform(ui::AffineTransform());
                self->maskView->setAlpha(0);
                if (auto window = keyWindow()) {
                    window->setStatusBarHidden(false);
                }
            },
            [self](bool) {
                // Leaves the root controller in the reverse of presentFromRoot's order. The
                // sender's alpha is set back to 1 here.
                self->willMoveToParent(nullptr);
                self->view()->removeFromSuperview();
                self->removeFromParent();
                self->senderView->setAlpha(1);
                self->isAnimating = false;
            });
        // Only a modal presentation is ended here: a viewer added as a child leaves by itself, and
        // its parent's own presentations are none of its business.
        if (!self->parent() && self->presentingViewController()) {
            self->dismiss(false);
        }
    });
}

void ImageViewer::zoomAtPoint(ui::Point point) {
    const double target = doubleTapTargetScale(scrollView->zoomScale(), scrollView->minimumZoomScale(),
                                               scrollView->maximumZoomScale());
    const auto size = scrollView->bounds().size;
    // The rect is the visible area divided by the target scale and centred on the tap, so
    // zoomToRect enlarges that spot to fill the view.
    const double width = size.width / target;
    const double height = size.height / target;
    scrollView->zoomToRect({point.x - width / 2, point.y - height / 2, width, height}, true);
}

// At zoom 1 a single tap closes the viewer; otherwise it only zooms back out, with animation. It
// waits for the double tap to fail, so it never fires on the first tap of a double tap.
void ImageViewer::didSingleTap(ui::GestureRecognizer&) {
    if (scrollView->zoomScale() != 1) {
        scrollView->setZoomScale(1, true);
    } else {
        closeViewer();
    }
}

// The same as a single tap, but the zoom reset is not animated.
void ImageViewer::onBackClick() {
    if (scrollView->zoomScale() != 1) {
        scrollView->setZoomScale(1, false);
    } else {
        closeViewer();
    }
}

// Unlike a single tap, this closes the viewer even when the image was zoomed, starting the
// zoom-out at the same time.
void ImageViewer::closeButtonTapped() {
    if (scrollView->zoomScale() != 1) {
        scrollView->setZoomScale(1, true);
    }
    closeViewer();
}

void ImageViewer::didDoubleTap(ui::GestureRecognizer& recognizer) {
    zoomAtPoint(recognizer.locationInView(imageView.get()));
}

std::shared_ptr<ui::View> ImageViewer::viewForZoomingInScrollView(ui::ScrollView&) {
    return imageView;
}

void ImageViewer::scrollViewDidZoom(ui::ScrollView& zoomed) {
    // Only a zoom that runs on (animated or pinched) ends with did-end-zooming; one set at once
    // must not leave drags refused for good.
    isAnimating = zoomed.isZooming();
    centreImage();
}

void ImageViewer::scrollViewDidEndZooming(ui::ScrollView&, const std::shared_ptr<ui::View>&, double) {
    isAnimating = false;
}

// Each axis smaller than the root view's bounds (or the window's, without a root) is centred on
// that axis; a larger one is pinned at 0. Example: a width of 300 in 375 gives x 37.5.
void ImageViewer::centreImage() {
    auto root = rootViewController.lock();
    const auto bounds = root ? root->view()->bounds() : windowBounds;
    auto frame = imageView->frame();
    frame.origin.x = frame.size.width < bounds.size.width ? (bounds.size.width - frame.size.width) / 2 : 0;
    frame.origin.y =
        frame.size.height < bounds.size.height ? (bounds.size.height - frame.size.height) / 2 : 0;
    imageView->setFrame(frame);
}
