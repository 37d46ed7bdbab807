#pragma once

#include <functional>
#include <memory>

#include "platform/services/CachingImageManager.h"
#include "platform/uikit/ImageView.h"

// Asks the library for a square thumbnail of the asset's centre and sets it on the view, unless the
// view was bound to something else meanwhile (its tag moves on with every request).
void requestSquareThumbnail(const std::shared_ptr<ui::CachingImageManager>& manager, const ui::Asset& asset,
                            const std::shared_ptr<ui::ImageView>& target);
