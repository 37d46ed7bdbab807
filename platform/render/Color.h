#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace ui {

class Image;

// An RGBA colour with components 0..1 (not premultiplied), or a pattern colour that tiles an image.
class Color {
  public:
    Color() = default;  // clear
    Color(double r, double g, double b, double a = 1);

    static Color fromRGBA(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // Components out of 255; alpha stays 0..1 as the screens give it.
    static Color fromRGB255(double r, double g, double b, double a = 1);
    static Color fromWhite(double white, double a = 1) { return {white, white, white, a}; }
    // "RRGGBB", "RRGGBBAA", each with or without a leading "#"; none for any other text.
    static std::optional<Color> fromHex(std::string_view text);
    // A colour that fills by tiling the image from the drawing origin.
    static Color pattern(std::shared_ptr<const Image> image);

    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color greenColor() { return {0, 1, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }
    static Color yellowColor() { return {1, 1, 0, 1}; }
    static Color orangeColor() { return {1, 0.5, 0, 1}; }

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    // A pattern colour keeps its image; alpha then scales the image's own alpha.
    Color withAlpha(double a) const;
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }

    friend bool operator==(const Color&, const Color&) = default;

  private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::shared_ptr<const Image> pattern_;
};

}  // namespace ui
