/*
 * Copies pixels between gdk-pixbuf buffers, which hold straight RGB or RGBA bytes, and Cairo
 * ARGB32 surfaces, which hold premultiplied native-endian words. It also decodes image data
 * through a pixbuf loader that a size-prepared handler can stop. loadWithLimits feeds the data in
 * chunks and lets the handler record the header's size and refuse it. It then closes the loader,
 * sorts the outcome into a status, and hands the loader over only on success.
 */
#include "platform/render/PixbufBridge.h"

#include <algorithm>

namespace ui::detail {

cairo_surface_t* surfaceFromPixbuf(const GdkPixbuf* pixbuf) {
    int w = gdk_pixbuf_get_width(pixbuf);
    int h = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // Only 8-bit samples in 3 or 4 channels are copied; any other layout gives null.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || (channels != 3 && channels != 4)) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Flushing before the raw writes and marking the surface dirty after them keeps Cairo's view
    // of the surface in step with data written behind its back.
    cairo_surface_flush(surface);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const guchar* s = src + static_cast<std::ptrdiff_t>(y) * srcStride;
        auto* d = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * dstStride);
        for (int x = 0; x < w; ++x, s += channels) {
            std::uint32_t a = alpha ? s[3] : 255;
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            // Each pixel is stored as one 32-bit word with alpha in the top byte, matching ARGB32
            // in native byte order. The channels are premultiplied with rounding, so 200 at alpha
            // 128 becomes (25600 + 127) / 255 = 100.
            d[x] = (a << 24) | (pre(s[0]) << 16) | (pre(s[1]) << 8) | pre(s[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

GdkPixbuf* pixbufFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
    if (pixbuf == nullptr) {
        return nullptr;
    }
    guchar* dst = gdk_pixbuf_get_pixels(pixbuf);
    int dstStride = gdk_pixbuf_get_rowstride(pixbuf);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    int srcStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const auto* s =
            reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y) * srcStride);
        guchar* d = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
        for (int x = 0; x < w; ++x, d += 4) {
            std::uint32_t p = s[x];
            std::uint32_t a = p >> 24;
            auto un = [a](std::uint32_t c) {
                // Undoes the premultiplication with rounding and a cap at 255, so 100 at alpha 128
                // gives (25500 + 64) / 128 = 199; a fully transparent pixel comes out all zero.
                return a == 0 ? 0u : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
            };
            d[0] = static_cast<guchar>(un(p >> 16 & 0xFF));
            d[1] = static_cast<guchar>(un(p >> 8 & 0xFF));
            d[2] = static_cast<guchar>(un(p & 0xFF));
            d[3] = static_cast<guchar>(a);
        }
    }
    return pixbuf;
}

namespace {

struct SizeCheck {
    const DecodeLimits* limits;
    bool refused = false;
    int width = 0;
    int height = 0;
};

// Runs on the header, before the loader makes its pixel buffer; a size of 0 x 0 makes it give up.
void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    check->width = width;
    check->height = height;
    // The product is taken in 64 bits so that two large sides cannot overflow before the pixel
    // limit is compared.
    std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    if (width <= 0 || height <= 0 || width > check->limits->maxSide || height > check->limits->maxSide ||
        pixels > check->limits->maxPixels) {
        check->refused = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

}  // namespace

LoadedImage loadWithLimits(std::span<const std::uint8_t> data, const DecodeLimits& limits) {
    LoadedImage result;
    // Empty data is turned away before any loader exists and keeps the default notAnImage status.
    if (data.empty()) {
        result.message = "no data";
        return result;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    SizeCheck check{&limits};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &check);
    GError* error = nullptr;
    // Written in pieces so a refusal stops the feeding early.
    constexpr std::size_t kChunk = 64 * 1024;
    bool ok = true;
    // Feeding stops at the first failed write or as soon as the handler has refused the size.
    for (std::size_t at = 0; at < data.size() && ok && !check.refused; at += kChunk) {
        std::size_t n = std::min(kChunk, data.size() - at);
        ok = gdk_pixbuf_loader_write(loader, data.data() + at, n, &error);
    }
    if (ok && !check.refused) {
        ok = gdk_pixbuf_loader_close(loader, &error);
    } else {
        // The loader is still closed, but into a separate error that is then thrown away. This
        // keeps the write's error for the message below, since a GError may not be set twice.
        GError* closeError = nullptr;
        gdk_pixbuf_loader_close(loader, &closeError);
        g_clear_error(&closeError);
    }
    // The size is copied even on failure, so a refusal can report it; it stays 0 x 0 if the header
    // was never read.
    result.width = check.width;
    result.height = check.height;
    if (check.refused) {
        result.status = DecodeStatus::tooLarge;
        result.message = "picture of " + std::to_string(check.width) + " x " + std::to_string(check.height) +
                         " pixels is over the limit";
    } else if (!ok || gdk_pixbuf_loader_get_pixbuf(loader) == nullptr) {
        // Only gdk-pixbuf's unknown-type error counts as notAnImage. Any other failure is
        // unreadable, and so is a clean close that left neither a pixbuf nor an error, which gets
        // the message "no picture in the data".
        bool unknown =
            error && error->domain == GDK_PIXBUF_ERROR && error->code == GDK_PIXBUF_ERROR_UNKNOWN_TYPE;
        result.status = unknown ? DecodeStatus::notAnImage : DecodeStatus::unreadable;
        result.message = error ? error->message : "no picture in the data";
    } else {
        result.status = DecodeStatus::ok;
        // Success hands the loader to the caller and nulls the local, so the unref below skips it.
        result.loader = loader;
        loader = nullptr;
    }
    g_clear_error(&error);
    if (loader) {
        g_object_unref(loader);
    }
    return result;
}

}  // namespace ui::detail
