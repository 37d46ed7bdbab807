#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// One pixel, not premultiplied.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// An immutable bitmap (Cairo ARGB32, premultiplied) with a scale: its size in points is its size in
// pixels divided by the scale. Shared by std::shared_ptr; "changing" one makes a new image that may
// share the pixels. A resizable image keeps its cap insets and is drawn stretched between them.
class Image {
  public:
    // Takes over the surface, which must be an ARGB32 image surface nobody draws into any more.
    Image(cairo_surface_t* surface, double scale, EdgeInsets capInsets = {});

    // Decoded with the limits of ImageCodec; none when the data is no image or is refused.
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path);
    static std::shared_ptr<Image> fromData(std::span<const std::uint8_t> data, double scale = 1);
    // <bundle root>/assets/images/<fileName> through the catalogue: its double-resolution copy
    // ("name@2x.png" for "name.png") where there is one, which has the same size in points.
    static std::shared_ptr<Image> fromBundle(std::string_view fileName);
    // The catalogue of <bundle root>/assets/images looked up by name (ImageCatalog).
    static std::shared_ptr<Image> named(std::string_view name);
    // A picture of one colour, by default one pixel.
    static std::shared_ptr<Image> filled(const Color& color, Size size = {1, 1}, double scale = 1);

    // Process-wide; nullopt restores the default, which is the foundation Bundle's: $KAVRO_BUNDLE_DIR,
    // else "resources" beside the program.
    static void setBundleRoot(std::optional<std::filesystem::path> root);
    static std::filesystem::path bundleRoot();

    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // Outside the bitmap: a transparent pixel.
    Pixel pixel(int x, int y) const;

    std::shared_ptr<Image> withScale(double scale) const;
    // Drawn anew at exactly this size in points.
    std::shared_ptr<Image> redrawn(Size size, double scale = 1) const;
    // Scaled down, ratio kept, so the longer side is at most `maxSide` points; itself when it fits.
    std::shared_ptr<Image> scaledToFit(double maxSide, double scale = 1) const;
    // A part in pixels (clipped to the bitmap); none when nothing is left.
    std::shared_ptr<Image> cropped(const Rect& pixelRect) const;
    // Cap insets in points: the corners keep their size, the edges and the centre stretch.
    std::shared_ptr<Image> resizable(const EdgeInsets& capInsets) const;
    bool isResizable() const { return !capInsets_.isZero(); }
    const EdgeInsets& capInsets() const { return capInsets_; }

    std::optional<std::vector<std::uint8_t>> pngData() const;
    // Quality 0..1.
    std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;
    bool writePng(const std::filesystem::path& path) const;

    cairo_surface_t* surface() const { return surface_.get(); }

  private:
    std::shared_ptr<cairo_surface_t> surface_;
    double scale_ = 1;
    EdgeInsets capInsets_;
};

}  // namespace ui
