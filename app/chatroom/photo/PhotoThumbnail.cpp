/*
 * Asks the image manager for a centred square thumbnail of an asset and sets it on an image view,
 * cancelling the request it made before.
 */
#include "chatroom/photo/PhotoThumbnail.h"

#include <algorithm>

void ThumbnailRequest::request(const std::shared_ptr<ui::CachingImageManager>& manager,
                               const ui::Asset& asset, const std::shared_ptr<ui::ImageView>& target) {
    cancel();
    // The tag moves on even when nothing is requested, so an older reply can no longer match.
    const int tag = target->tag() + 1;
    target->setTag(tag);
    if (!manager || asset.pixelWidth <= 0 || asset.pixelHeight <= 0)
        return;
    const double w = asset.pixelWidth;
    const double h = asset.pixelHeight;
    // Centre square in normalised units: a 4000 by 3000 photo gives side 3000 and x 500, so the
    // crop is {0.125, 0, 0.75, 1}.
    const double side = std::min(w, h);
    const double x = w > h ? (w - side) / 2 : 0;
    const double y = w > h ? 0 : (h - side) / 2;
    ui::ImageRequestOptions options;
    options.resizeMode = ui::ImageRequestResizeMode::exact;
    options.normalizedCropRect = ui::Rect{x / w, y / h, side / w, side / h};
    std::weak_ptr<ui::ImageView> weak = target;
    manager_ = manager;
    id_ = manager->requestImage(asset, {180, 180}, ui::ImageContentMode::aspectFill, options,
                                [weak, tag](std::shared_ptr<ui::Image> image, const ui::ImageResultInfo&) {
                                    auto view = weak.lock();
                                    if (view && image && view->tag() == tag)
                                        view->setImage(std::move(image));
                                });
}

void ThumbnailRequest::cancel() {
    // Only a live manager with a nonzero request id is asked to cancel.
    if (auto manager = manager_.lock(); manager && id_ != 0)
        manager->cancelImageRequest(id_);
    manager_.reset();
    id_ = 0;
}
