/*
 * Builds a photo grid cell from a grey aspect-fit image inset by 2, a translucent tint of the same
 * size and a centred 45-by-45 check image. setData refills the cell each time it shows another
 * photo, resetting its checked look and any pending thumbnail request first.
 */
#include "chatroom/photo/PhotoView.h"

#include "chatroom/photo/PhotoThumbnail.h"
#include "core/AppFunc.h"
#include "ui/layout/ControlHelper.h"

PhotoView::PhotoView() {
    build();
}

PhotoView::PhotoView(const ui::Rect& frame) : UIRelativeCollectionViewCell(frame) {
    build();
}

void PhotoView::build() {
    // Gives each subview its layout parameters and links them to the view before adding it. The
    // parameters are centred on both axes when asked, use side as width and height, and put one
    // margin on all four sides.
    auto add = [this](const std::shared_ptr<ui::View>& view, bool centred, double side, double margin) {
        ControlHelper::addCollectionCellParams(*this, centred, centred, false, false, side, side, margin,
                                               margin, margin, margin)
            ->baseView = view;
        addSubview(view);
    };
    photoImageView = std::make_shared<ui::ImageView>();
    photoImageView->setBackgroundColor(ui::Color::fromRGB255(165, 165, 171));
    photoImageView->setContentMode(ui::ContentMode::aspectFit);
    photoImageView->setClipsToBounds(true);
    add(photoImageView, false, matchParentSize, 2);
    checkView = std::make_shared<ui::View>();
    checkView->setBackgroundColor(ui::Color::fromRGB255(207, 181, 59, 0.6));
    checkView->setHidden(true);
    add(checkView, false, matchParentSize, 2);
    checkBoxView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("list_icon_check_only.png"));
    checkBoxView->setHidden(true);
    add(checkBoxView, true, 45, 0);
}

void PhotoView::setChecked(bool checked) {
    checkView->setHidden(!checked);
    checkBoxView->setHidden(!checked);
}

void PhotoView::setData(const std::shared_ptr<PhotoData>& photo) {
    __photoData = photo;
    // A null photo, or one whose checked flag is unset, shows unchecked.
    setChecked(photo && photo->checked.value_or(false));
    // Cleared first so a reused cell shows no earlier photo while a thumbnail is pending.
    photoImageView->setImage(nullptr);
    thumbnail_.cancel();
    // A ready image wins over the asset; with neither, the cell stays blank.
    if (photo && photo->photoImage) {
        photoImageView->setTag(photoImageView->tag() + 1);
        photoImageView->setImage(photo->photoImage);
    } else if (photo && photo->phAsset) {
        thumbnail_.request(phcImageManager.lock(), *photo->phAsset, photoImageView);
    }
    setNeedsLayout();
}
