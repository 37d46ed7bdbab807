#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Image.h"
#include "platform/services/PhotoLibrary.h"

// One album of the photo picker.
class BucketData {
  public:
    std::optional<std::int32_t> type;
    std::optional<std::string> bucketName;
    std::optional<std::int64_t> pictureCount;
    // A ready cover, shown in preference to one asked of the library.
    std::shared_ptr<ui::Image> bucketImage;
    // Shared with the photos of the grid, which point into it.
    std::shared_ptr<const ui::FetchResult<ui::Asset>> phGroup;
};
