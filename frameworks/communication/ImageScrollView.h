#pragma once

#include <cstddef>
#include <memory>

#include "platform/render/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/ScrollViewDelegate.h"
#include "platform/uikit/TapGestureRecognizer.h"

// One picture that can be zoomed and panned. A picture larger than the view is fitted into it when
// shown; a smaller one keeps its own size (it is never blown up to fit). Either way it sits centred
// while it is smaller than the view. A double tap zooms in around the tapped point, the next one
// back out to the fitted size. The view is its own scroll delegate.
class ImageScrollView : public ui::ScrollView, public ui::ScrollViewDelegate {
  public:
    // How far past the fitted size (and past the picture's own size) zooming may go.
    static constexpr double zoomFactor = 3;

    ImageScrollView();
    explicit ImageScrollView(const ui::Rect& frame);

    // Replaces the picture (none clears it) and shows it fitted.
    void displayImage(std::shared_ptr<ui::Image> image);
    std::shared_ptr<ui::Image> image() const;
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    // The page the view shows in a pager.
    std::size_t index() const { return index_; }
    void setIndex(std::size_t index) { index_ = index; }
    // Whether the picture may be saved; the view only keeps the flag for its owner.
    bool isSavable() const { return savable_; }
    void setSavable(bool savable) { savable_ = savable; }

    void layoutSubviews() override;

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;

  private:
    void adoptDelegate();
    // Minimum and maximum zoom for the picture in the current bounds.
    void configureZoomLimits();
    void centreImage();
    void handleDoubleTap(ui::GestureRecognizer& recognizer);

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
    ui::Size configuredFor_;
    std::size_t index_ = 0;
    bool savable_ = false;
};
