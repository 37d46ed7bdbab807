#pragma once

// Internal to render: moving pixels between gdk-pixbuf and Cairo, and feeding a loader under limits.

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/render/ImageCodec.h"

namespace ui::detail {

// A new ARGB32 surface (premultiplied) with the pixbuf's pixels; null when Cairo cannot make it.
cairo_surface_t* surfaceFromPixbuf(const GdkPixbuf* pixbuf);
// A new RGBA pixbuf (not premultiplied) with the surface's pixels.
GdkPixbuf* pixbufFromSurface(cairo_surface_t* surface);

struct LoadedImage {
    GdkPixbufLoader* loader = nullptr;  // closed; owned by the caller when set
    DecodeStatus status = DecodeStatus::notAnImage;
    std::string message;
    int width = 0;
    int height = 0;
};

// Feeds the whole data to a loader that refuses, from the header alone, a picture over the limits.
LoadedImage loadWithLimits(std::span<const std::uint8_t> data, const DecodeLimits& limits);

}  // namespace ui::detail
