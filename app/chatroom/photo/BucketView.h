/*
 * Declares the album row cell. The controller assigns phcImageManager before each setData call,
 * and the row's own ThumbnailRequest cancels its pending cover request when the row is rebound or
 * destroyed.
 */
#pragma once

#include <memory>

#include "chatroom/photo/BucketData.h"
#include "chatroom/photo/PhotoThumbnail.h"
#include "platform/services/CachingImageManager.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeTableViewCell.h"

// One album row: cover, name and picture count.
class BucketView : public UIRelativeTableViewCell {
  public:
    static constexpr double height = 60;

    BucketView(ui::TableViewCellStyle style, std::string reuseIdentifier);

    // Weak: once the manager is gone, no cover is requested.
    std::weak_ptr<ui::CachingImageManager> phcImageManager;
    std::shared_ptr<ui::ImageView> bucketImageView;
    std::shared_ptr<ui::Label> bucketNameTextView;
    std::shared_ptr<ui::Label> imageCountTextView;
    std::shared_ptr<BucketData> __bucketData;

    virtual void setData(const std::shared_ptr<BucketData>& bucket);

  private:
    ThumbnailRequest thumbnail_;
};
