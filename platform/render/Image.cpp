/*
 * Wraps a shared Cairo surface with a point scale and cap insets. Loading goes through ImageCodec
 * for the bytes and ImageCatalog for names under a process-wide bundle root. Derived images are
 * made in one of two ways: a copy of the Image that shares the same surface with a new scale or
 * new insets (withScale, resizable), or a new bitmap drawn with ImageRenderer and Canvas (filled,
 * redrawn, scaledToFit). cropped copies the pixels with Cairo directly.
 */
#include "platform/render/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/render/Canvas.h"
#include "platform/render/ImageCatalog.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/ImageRenderer.h"

namespace ui {

namespace {

// The function-local static holds the override set by setBundleRoot; bundleRoot reads it on every
// call.
std::optional<std::filesystem::path>& bundleRootOverride() {
    static std::optional<std::filesystem::path> root;
    return root;
}

// The same default as the foundation's Bundle, which render cannot use: $KAVRO_BUNDLE_DIR, else
// "resources" beside the program.
std::filesystem::path defaultBundleRoot() {
    // The environment variable wins only when it is set and not empty.
    if (const char* env = std::getenv("KAVRO_BUNDLE_DIR"); env && *env)
        return env;
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the program's link cannot be read, the working directory takes its place; if that also
    // fails, current_path returns an empty path and the result is the relative "resources".
    return (error ? std::filesystem::current_path(error) : exe.parent_path()) / "resources";
}

}  // namespace

// The deleter makes this Image own the surface reference, and copies of the Image share it; a
// scale of zero or less becomes 1.
Image::Image(cairo_surface_t* surface, double scale, EdgeInsets capInsets)
    : surface_(surface, cairo_surface_destroy), scale_(scale > 0 ? scale : 1), capInsets_(capInsets) {}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path) {
    return ImageCodec::decodeFile(path, ImageCatalog::scaleOfFileName(path.filename().string())).image;
}

std::shared_ptr<Image> Image::fromData(std::span<const std::uint8_t> data, double scale) {
    return ImageCodec::decode(data, scale).image;
}

std::shared_ptr<Image> Image::fromBundle(std::string_view fileName) {
    // Only the last path component is kept, so "icons/a.png" is looked up as "a.png".
    return named(std::filesystem::path(fileName).filename().string());
}

std::shared_ptr<Image> Image::named(std::string_view name) {
    // A new catalogue is built on each call, with the root read afresh, so setBundleRoot takes
    // effect at once.
    return ImageCatalog(bundleRoot() / "assets" / "images").image(name);
}

std::shared_ptr<Image> Image::filled(const Color& color, Size size, double scale) {
    return ImageRenderer(size, scale).render([&](Canvas& canvas) {
        canvas.setFillColor(color);
        canvas.fillRect({{0, 0}, size});
    });
}

void Image::setBundleRoot(std::optional<std::filesystem::path> root) {
    bundleRootOverride() = std::move(root);
}

std::filesystem::path Image::bundleRoot() {
    return bundleRootOverride() ? *bundleRootOverride() : defaultBundleRoot();
}

int Image::pixelWidth() const {
    return cairo_image_surface_get_width(surface_.get());
}

int Image::pixelHeight() const {
    return cairo_image_surface_get_height(surface_.get());
}

// Example: 200 × 100 pixels at scale 2 are 100 × 50 points.
Size Image::size() const {
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}

Pixel Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) {
        return {};
    }
    // Flushing first makes pending Cairo drawing land in the memory read below.
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    int stride = cairo_image_surface_get_stride(surface_.get());
    // An ARGB32 pixel is one native 32-bit word holding alpha, red, green and blue from the high
    // byte down; the row offset is widened before multiplying by the stride.
    std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    std::uint32_t a = p >> 24;
    auto un = [a](std::uint32_t c) {
        // Un-premultiplies with rounding and caps at 255: c = 64, a = 128 gives (16320 + 64) / 128
        // = 128; a zero alpha gives black.
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return {un(p >> 16 & 0xFF), un(p >> 8 & 0xFF), un(p & 0xFF), static_cast<std::uint8_t>(a)};
}

std::shared_ptr<Image> Image::withScale(double scale) const {
    // The copy shares the pixels and only the scale changes, so a 200-pixel-wide image at scale 2
    // (100 points) becomes 200 points wide at scale 1.
    auto image = std::make_shared<Image>(*this);
    image->scale_ = scale > 0 ? scale : 1;
    return image;
}

std::shared_ptr<Image> Image::redrawn(Size size, double scale) const {
    return ImageRenderer(size, scale).render([&](Canvas& canvas) {
        // Drawn scale-to-fill, so the aspect ratio is not kept, and a resizable image stretches
        // between its caps.
        canvas.drawImage(*this, {{0, 0}, size});
    });
}

std::shared_ptr<Image> Image::scaledToFit(double maxSide, double scale) const {
    Size s = size();
    double longer = std::max(s.width, s.height);
    if (longer <= maxSide || longer <= 0) {
        return std::make_shared<Image>(*this);
    }
    double f = maxSide / longer;
    // Example: 400 × 200 points with maxSide 100 gives f = 0.25 and 100 × 50; each side is rounded
    // and kept at least 1.
    return redrawn({std::max(1.0, std::round(s.width * f)), std::max(1.0, std::round(s.height * f))}, scale);
}

std::shared_ptr<Image> Image::cropped(const Rect& pixelRect) const {
    // The rect is first widened to whole pixels, then clipped to the bitmap.
    Rect r = pixelRect.integral().intersection(
        {0, 0, static_cast<double>(pixelWidth()), static_cast<double>(pixelHeight())});
    if (r.isEmpty()) {
        return nullptr;
    }
    int w = static_cast<int>(r.width());
    int h = static_cast<int>(r.height());
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, surface_.get(), -r.x(), -r.y());
    // SOURCE copies the pixels, alpha included, without blending them onto the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The crop keeps the scale but not the cap insets.
    return std::make_shared<Image>(out, scale_);
}

std::shared_ptr<Image> Image::resizable(const EdgeInsets& capInsets) const {
    auto image = std::make_shared<Image>(*this);
    image->capInsets_ = capInsets;
    return image;
}

std::optional<std::vector<std::uint8_t>> Image::pngData() const {
    return ImageCodec::encodePng(*this);
}

std::optional<std::vector<std::uint8_t>> Image::jpegData(double quality) const {
    return ImageCodec::encodeJpeg(*this, quality);
}

bool Image::writePng(const std::filesystem::path& path) const {
    return ImageCodec::writePng(*this, path);
}

}  // namespace ui
