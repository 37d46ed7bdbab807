#pragma once

#include <vector>

#include "platform/render/Geometry.h"

typedef struct _cairo cairo_t;

namespace ui {

// Corners named as on screen; the bits match the platform's masked-corner flags.
enum CornerMask : unsigned {
    cornerTopLeft = 1,
    cornerTopRight = 2,
    cornerBottomLeft = 4,
    cornerBottomRight = 8,
    allCorners = 15,
};

struct CornerRadii {
    double topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;

    static CornerRadii uniform(double radius, unsigned corners = allCorners);
    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

enum class FillRule { nonZero, evenOdd };

// A recorded path, replayed onto a Cairo context when filled, stroked or clipped.
class Path {
  public:
    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    // Radii larger than half a side are reduced to fit.
    static Path roundedRect(const Rect& r, const CornerRadii& radii);
    static Path roundedRect(const Rect& r, double radius, unsigned corners = allCorners) {
        return roundedRect(r, CornerRadii::uniform(radius, corners));
    }

    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& curveTo(Point control1, Point control2, Point end);
    Path& quadCurveTo(Point control, Point end);
    // Angles in radians from the x axis; clockwise as seen on screen (y down).
    Path& arc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    Path& close();
    Path& append(const Path& other);

    bool isEmpty() const { return ops_.empty(); }
    // Replaces the context's current path with this one.
    void apply(cairo_t* cr) const;
    bool contains(Point p, FillRule rule = FillRule::nonZero) const;
    Rect bounds() const;

  private:
    enum class Kind { move, line, curve, arcCw, arcCcw, close };
    struct Op {
        Kind kind;
        double v[6];
    };
    std::vector<Op> ops_;
    Point current_;
};

}  // namespace ui
