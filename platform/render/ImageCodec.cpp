/*
 * Turns bytes into Images and Images into PNG or JPEG bytes using GdkPixbuf. decode loads under
 * the given limits, applies the embedded orientation and converts the pixbuf to a Cairo surface.
 * decodeFile first reads the whole file, refusing one larger than the limit. encode goes the other
 * way, flattening the pixels onto black for JPEG. writePng writes to a temporary file and renames
 * it over the target.
 */
#include "platform/render/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/render/Image.h"
#include "platform/render/PixbufBridge.h"

namespace ui {

DecodeResult ImageCodec::decode(std::span<const std::uint8_t> data, double scale,
                                const DecodeLimits& limits) {
    DecodeResult result;
    detail::LoadedImage loaded = detail::loadWithLimits(data, limits);
    // Status and message come from the loader whether or not it succeeded; a null loader means the
    // failure is already described by them.
    result.status = loaded.status;
    result.message = loaded.message;
    if (loaded.loader == nullptr) {
        return result;
    }
    // The loader owns its pixbuf, so the oriented pixbuf, which is a new reference, is taken
    // before the loader is released.
    GdkPixbuf* oriented = gdk_pixbuf_apply_embedded_orientation(gdk_pixbuf_loader_get_pixbuf(loaded.loader));
    g_object_unref(loaded.loader);
    cairo_surface_t* surface = oriented ? detail::surfaceFromPixbuf(oriented) : nullptr;
    if (oriented) {
        g_object_unref(oriented);
    }
    // A failed conversion overrides the loader's status.
    if (surface == nullptr) {
        result.status = DecodeStatus::unreadable;
        result.message = "pixel format not supported";
        return result;
    }
    result.image = std::make_shared<Image>(surface, scale > 0 ? scale : 1);
    return result;
}

std::optional<std::vector<std::uint8_t>> ImageCodec::readFile(const std::filesystem::path& path,
                                                              std::uintmax_t maxBytes) {
    std::error_code ec;
    // The size is checked before anything is read, so an oversized file is refused unread; a
    // missing file sets ec.
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after the size check fails here; if it grew, only the first `size` bytes
    // are read.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        return std::nullopt;
    }
    return bytes;
}

DecodeResult ImageCodec::decodeFile(const std::filesystem::path& path, double scale,
                                    const DecodeLimits& limits) {
    auto bytes = readFile(path, limits.maxFileBytes);
    // An oversized file and an unreadable one give the same status and message.
    if (!bytes) {
        DecodeResult result;
        result.status = DecodeStatus::unreadable;
        result.message = "cannot read " + path.string();
        return result;
    }
    return decode(*bytes, scale, limits);
}

namespace {

std::optional<std::vector<std::uint8_t>> encode(const Image& image, const char* type, const char* key,
                                                const char* value) {
    GdkPixbuf* pixbuf = detail::pixbufFromSurface(image.surface());
    if (pixbuf == nullptr) {
        return std::nullopt;
    }
    // The type is compared as text; only "jpeg" is flattened.
    if (std::string(type) == "jpeg") {
        // JPEG has no alpha: flatten onto black, as the premultiplied pixels already are.
        GdkPixbuf* flat = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, gdk_pixbuf_get_width(pixbuf),
                                         gdk_pixbuf_get_height(pixbuf));
        if (flat == nullptr) {
            g_object_unref(pixbuf);
            return std::nullopt;
        }
        // The fill takes an RGBA value; on a pixbuf without alpha only the colour bytes, here
        // black, are used.
        gdk_pixbuf_fill(flat, 0x000000FF);
        // With FALSE no colour becomes transparent, so every pixel of the new pixbuf is opaque
        // black.
        GdkPixbuf* black = gdk_pixbuf_add_alpha(flat, FALSE, 0, 0, 0);
        g_object_unref(flat);
        // The image is blended over the black at scale 1 and full overall alpha, pixel for pixel.
        gdk_pixbuf_composite(pixbuf, black, 0, 0, gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
                             0, 0, 1, 1, GDK_INTERP_NEAREST, 255);
        g_object_unref(pixbuf);
        pixbuf = black;
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // The option list ends at the first null: for PNG that is the key itself, so no option is
    // passed; for JPEG it is the "quality" pair.
    gboolean ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, key, value, nullptr);
    g_object_unref(pixbuf);
    // The error's text is dropped; a failure shows only as nullopt.
    g_clear_error(&error);
    if (!ok) {
        return std::nullopt;
    }
    // The GLib buffer is copied into the vector and then freed.
    std::vector<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(buffer),
                                  reinterpret_cast<std::uint8_t*>(buffer) + size);
    g_free(buffer);
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ImageCodec::encodePng(const Image& image) {
    return encode(image, "png", nullptr, nullptr);
}

std::optional<std::vector<std::uint8_t>> ImageCodec::encodeJpeg(const Image& image, double quality) {
    // Example: 0.85 gives "85"; values out of range are pinned first, so 1.3 gives "100".
    std::string q = std::to_string(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    return encode(image, "jpeg", "quality", q.c_str());
}

bool ImageCodec::writePng(const Image& image, const std::filesystem::path& path) {
    auto bytes = encodePng(image);
    if (!bytes) {
        return false;
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::filesystem::path tmp = path;
    // For "a.png" the temporary file is "a.png.tmp".
    tmp += ".tmp";
    {
        // The inner scope closes the stream, flushing it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // If the rename fails, the temporary file is removed.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace ui
