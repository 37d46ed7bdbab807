/*
 * Declares the photo grid cell. Its owner sets phcImageManager before setData so an asset's
 * thumbnail can be asked for, and thumbnail_ holds the cell's pending request.
 */
#pragma once

#include <memory>

#include "chatroom/photo/PhotoData.h"
#include "chatroom/photo/PhotoThumbnail.h"
#include "platform/services/CachingImageManager.h"
#include "platform/uikit/ImageView.h"
#include "ui/layout/UIRelativeCollectionViewCell.h"

class PhotoBucketViewController;

// One grid cell: the square thumbnail, and the check overlay while picked.
class PhotoView : public UIRelativeCollectionViewCell {
  public:
    PhotoView();
    explicit PhotoView(const ui::Rect& frame);

    // Weak, and locked at each setData, so the cell never keeps the manager alive.
    std::weak_ptr<ui::CachingImageManager> phcImageManager;
    std::weak_ptr<PhotoBucketViewController> parentVC;
    std::shared_ptr<ui::ImageView> photoImageView;
    std::shared_ptr<ui::View> checkView;
    std::shared_ptr<ui::ImageView> checkBoxView;
    std::shared_ptr<PhotoData> __photoData;

    virtual void setChecked(bool checked);
    virtual void setData(const std::shared_ptr<PhotoData>& photo);

  private:
    void build();

    // setData cancels it before any new request.
    ThumbnailRequest thumbnail_;
};
