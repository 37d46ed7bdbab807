#pragma once

#include <memory>
#include <vector>

class PhotoData;

// Hears the photo picker's result: the chosen photos in picking order, just before it closes.
class PhotoBucketVCDelegate {
  public:
    virtual ~PhotoBucketVCDelegate() = default;
    virtual void onSelectedPhotos(const std::vector<std::shared_ptr<PhotoData>>& photos) = 0;
};
