#pragma once

#include <functional>
#include <memory>

#include "platform/render/Geometry.h"

namespace ui {

class Canvas;
class Image;

// Draws into a new transparent bitmap of a size in points at a scale, and hands it out as an Image.
class ImageRenderer {
  public:
    // Sides over this many pixels are refused.
    static constexpr int kMaxPixelSide = 16384;

    ImageRenderer(Size size, double scale = 1);

    // None when the size is empty or too large.
    std::shared_ptr<Image> render(const std::function<void(Canvas&)>& draw) const;

  private:
    Size size_;
    double scale_;
};

}  // namespace ui
