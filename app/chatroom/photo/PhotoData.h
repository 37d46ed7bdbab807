#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/render/Image.h"
#include "platform/services/PhotoLibrary.h"

// One photo of the picker's grid; a receiver loads the full picture from its asset itself.
class PhotoData {
  public:
    std::optional<std::int32_t> type;
    std::shared_ptr<ui::Image> photoImage;
    std::optional<bool> checked;
    // 0 while not picked; else its place in the picking order plus the picker's start index.
    std::int32_t order = 0;
    // Points into the album's own list: a large album is not copied photo by photo.
    std::shared_ptr<const ui::Asset> phAsset;
    // For a photo without an asset.
    std::shared_ptr<ui::Image> fullImage;
};
