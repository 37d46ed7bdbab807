#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizerDelegate.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/PanGestureRecognizer.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/ScrollViewDelegate.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "platform/uikit/ViewController.h"

// A tap on an image view that opens the viewer with this mask colour.
class ImageViewerTapGestureRecognizer : public ui::TapGestureRecognizer {
  public:
    ImageViewerTapGestureRecognizer(const ui::Color& backgroundColor, std::weak_ptr<const void> target,
                                    Action action);
    const ui::Color backgroundColor;
};

// Makes a tap on the image view open its image in the viewer over a mask of the colour.
void enableImageViewer(const std::shared_ptr<ui::ImageView>& imageView, const ui::Color& maskColor);

// An image view's image full screen over a coloured mask: it grows from where it sits to the full
// width, zooms to 2.5 by pinching or double-tapping, and closes with the close button, a single tap
// or by being dragged away; a drag that stays near the centre springs back.
class ImageViewer : public ui::ViewController,
                    public ui::ScrollViewDelegate,
                    public ui::GestureRecognizerDelegate {
  public:
    const double kMinMaskViewAlpha = 0.3;
    const double kMaxImageScale = 2.5;
    const double kMinImageScale = 1.0;
    // A drag released with the mask fainter than this closes the viewer.
    static constexpr double closeAlphaThreshold = 0.85;
    static constexpr double closeButtonSize = 64;
    static constexpr double closeButtonBottom = 40;
    // The close button's picture where the image catalogue has none.
    static std::shared_ptr<ui::Image> drawnCloseImage();

    ImageViewer(const std::shared_ptr<ui::ImageView>& sender, const ui::Color& maskColor);

    // The image's frame fitted to the full width of the bounds, centred vertically, never taller.
    static ui::Rect fittedFrame(const ui::Rect& windowBounds, ui::Size imageSize);
    // The mask opacity for an image centre `distance` points from the middle of a mask `height` high.
    static double maskAlphaForDistance(double distance, double height, double minimumAlpha);
    // The scale a double tap zooms to from `currentScale`.
    static double doubleTapTargetScale(double currentScale, double minimumScale, double maximumScale);

    void presentFromRoot();
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void setUpScrollView();
    void setUpCloseButton();
    void setUpImageView();
    void pinCloseButton();
    void animateOpening();
    void addPanGesture();
    void addTapGestures();
    void centreImage();
    // A drag of the image by `translation` (scroll view coordinates) in the gesture's state.
    void handlePan(ui::Point translation, ui::GestureRecognizerState state);
    void rollBack();
    void closeViewer();
    void zoomAtPoint(ui::Point point);

    void gestureRecognizerDidPan(ui::GestureRecognizer& recognizer);
    void didSingleTap(ui::GestureRecognizer& recognizer);
    void didDoubleTap(ui::GestureRecognizer& recognizer);
    void closeButtonTapped();
    void onBackClick();

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& view,
                                 double scale) override;
    bool shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

    const std::shared_ptr<ui::ImageView> senderView;
    std::optional<ui::Rect> originalFrameRelativeToScreen;
    // Weak: the root holds the viewer as its child while it is open.
    std::weak_ptr<ui::ViewController> rootViewController;
    const std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::PanGestureRecognizer> panGesture;
    std::optional<ui::Point> panOrigin;
    bool isAnimating = false;
    const std::shared_ptr<ui::Button> closeButton;
    const ui::Rect windowBounds;
    const std::shared_ptr<ui::ScrollView> scrollView;
    const std::shared_ptr<ui::View> maskView;

  private:
    std::shared_ptr<ImageViewer> sharedViewer() {
        return std::static_pointer_cast<ImageViewer>(sharedController());
    }
    bool closeButtonPinned_ = false;
};
