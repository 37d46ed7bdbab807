#pragma once

#include <memory>
#include <optional>

#include "platform/services/PhotoLibrary.h"

namespace ui {
class Image;
}

// One photo handed to a composer by a picker: a library asset, or a picture already in memory.
struct PickedPhoto {
    std::optional<ui::Asset> phAsset;
    std::shared_ptr<ui::Image> fullImage;
};
