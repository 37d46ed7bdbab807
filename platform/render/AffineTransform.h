#pragma once

#include <optional>

#include "platform/render/Geometry.h"

namespace ui {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (the row-vector convention of the phone platform).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive angles turn clockwise on screen (y grows downwards).
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // Applies `other` after this one.
    AffineTransform concat(const AffineTransform& other) const;
    // These prepend the step, so it acts first (in the transform's own space).
    AffineTransform translate(double dx, double dy) const { return translation(dx, dy).concat(*this); }
    AffineTransform scale(double sx, double sy) const { return scaling(sx, sy).concat(*this); }
    AffineTransform rotate(double radians) const { return rotation(radians).concat(*this); }
    // None when the transform is singular.
    std::optional<AffineTransform> inverted() const;

    Point apply(Point p) const;
    Size apply(Size s) const;
    // The bounding box of the transformed corners.
    Rect apply(const Rect& r) const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace ui
