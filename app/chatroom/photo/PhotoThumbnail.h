#pragma once

#include <memory>

#include "platform/services/CachingImageManager.h"
#include "platform/uikit/ImageView.h"

// The square thumbnail a view waits for. Asking again, `cancel`, or the owner going cancels the one
// before, so a scrolled-past row never has its picture decoded.
class ThumbnailRequest {
  public:
    ThumbnailRequest() = default;
    ~ThumbnailRequest() { cancel(); }
    ThumbnailRequest(const ThumbnailRequest&) = delete;
    ThumbnailRequest& operator=(const ThumbnailRequest&) = delete;

    // Asks the library for a square thumbnail of the asset's centre and sets it on the view, unless
    // the view was bound to something else meanwhile (its tag moves on with every request).
    void request(const std::shared_ptr<ui::CachingImageManager>& manager, const ui::Asset& asset,
                 const std::shared_ptr<ui::ImageView>& target);
    void cancel();

  private:
    std::weak_ptr<ui::CachingImageManager> manager_;
    ui::ImageRequestID id_ = 0;
};
