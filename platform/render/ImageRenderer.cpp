/*
 * Renders a drawing callback into a new ARGB32 Cairo surface whose pixel size is the point size
 * times the scale, with the context scaled so the callback draws in points, and wraps the surface
 * in an Image.
 */
#include "platform/render/ImageRenderer.h"

#include <cairo.h>

#include <cmath>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"

namespace ui {

ImageRenderer::ImageRenderer(Size size, double scale) : size_(size), scale_(scale > 0 ? scale : 1) {}

std::shared_ptr<Image> ImageRenderer::render(const std::function<void(Canvas&)>& draw) const {
    // The small epsilon keeps rounding noise from adding a pixel: 10 points at scale 1.1 is
    // 11.000000000000002, which ceils to 11, not 12.
    double w = std::ceil(size_.width * scale_ - 1e-9);
    double h = std::ceil(size_.height * scale_ - 1e-9);
    // Written negated so that a NaN size also fails.
    if (!(w >= 1 && h >= 1 && w <= kMaxPixelSide && h <= kMaxPixelSide)) {
        return nullptr;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale_, scale_);
    {
        Canvas canvas(cr);
        draw(canvas);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return std::make_shared<Image>(surface, scale_);
}

}  // namespace ui
