/*
 * Builds the panel's surface: a content view that clips to the surface's rounded corners, with a
 * small grabber bar drawn above it. The appearance sets the colour, corner radius and border of
 * the surface, and copies the corner radius onto the content view.
 */
#include "frameworks/bottomsheet/SheetSurfaceView.h"

SheetSurfaceView::SheetSurfaceView()
    : contentView_(std::make_shared<ui::View>()), grabber_(std::make_shared<ui::View>()) {
    grabber_->setBackgroundColor(ui::Color::fromRGB255(200, 200, 204));
    grabber_->layer().cornerRadius = 2.5;
    contentView_->setClipsToBounds(true);
    addSubview(contentView_);
    addSubview(grabber_);
    // Applies the default appearance, so the surface is styled before any caller sets one.
    setAppearance(appearance_);
}

void SheetSurfaceView::setAppearance(const SheetSurfaceAppearance& appearance) {
    appearance_ = appearance;
    setBackgroundColor(appearance.backgroundColor);
    layer().cornerRadius = appearance.cornerRadius;
    layer().borderColor = appearance.borderColor;
    layer().borderWidth = appearance.borderWidth;
    contentView_->layer().cornerRadius = appearance.cornerRadius;
}

void SheetSurfaceView::layoutSubviews() {
    const auto size = bounds().size;
    contentView_->setFrame(bounds());
    // The grabber is a 36×5 bar, centred horizontally and 6 points from the top; a width of 400
    // places it at x 182. Each child of the content view is stretched to the content view's full
    // size.
    grabber_->setFrame({(size.width - 36) / 2, 6, 36, 5});
    for (const auto& child : contentView_->subviews()) {
        child->setFrame(contentView_->bounds());
    }
}
