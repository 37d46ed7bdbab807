/*
 * Records path operations as a list of ops holding up to six numbers each, and replays them onto a
 * Cairo context in apply. The builders append ops and track the current point, which quadCurveTo
 * needs to turn a quadratic curve into a cubic one. rect, ellipse and roundedRect are built from
 * those same builders. Hit tests and bounds replay the path onto a throwaway one-pixel context.
 */
#include "platform/render/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

// Each mask bit picks a corner: radius 4 with cornerTopLeft | cornerBottomRight gives {4, 0, 0,
// 4}.
CornerRadii CornerRadii::uniform(double radius, unsigned corners) {
    return {corners & cornerTopLeft ? radius : 0, corners & cornerTopRight ? radius : 0,
            corners & cornerBottomLeft ? radius : 0, corners & cornerBottomRight ? radius : 0};
}

Path Path::rect(const Rect& r) {
    // Standardizing lets a rect with a negative width or height give the same outline as its
    // positive form.
    Rect s = r.standardized();
    Path p;
    p.moveTo({s.minX(), s.minY()}).lineTo({s.maxX(), s.minY()}).lineTo({s.maxX(), s.maxY()});
    p.lineTo({s.minX(), s.maxY()}).close();
    return p;
}

Path Path::ellipse(const Rect& r) {
    Rect s = r.standardized();
    Path p;
    // A circle scaled into the rect: four Bezier quarters.
    constexpr double k = 0.5522847498307936;
    double rx = s.width() / 2, ry = s.height() / 2, cx = s.midX(), cy = s.midY();
    p.moveTo({cx + rx, cy});
    p.curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    p.curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    p.curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    p.curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    p.close();
    return p;
}

Path Path::roundedRect(const Rect& r, const CornerRadii& radii) {
    Rect s = r.standardized();
    double limit = std::min(s.width(), s.height()) / 2;
    // Radii are clamped between zero and half the shorter side: a 100 x 40 rect with radius 30
    // gets corners of 20, and a negative radius gives a square corner.
    auto fit = [limit](double v) { return std::clamp(v, 0.0, limit); };
    double tl = fit(radii.topLeft), tr = fit(radii.topRight), bl = fit(radii.bottomLeft),
           br = fit(radii.bottomRight);
    constexpr double pi = 3.14159265358979323846;
    Path p;
    p.moveTo({s.minX() + tl, s.minY()});
    p.lineTo({s.maxX() - tr, s.minY()});
    // Each line ends exactly where the next arc starts, so Cairo adds no joining segment; a zero
    // radius skips the arc and leaves a square corner.
    if (tr > 0) {
        p.arc({s.maxX() - tr, s.minY() + tr}, tr, -pi / 2, 0);
    }
    p.lineTo({s.maxX(), s.maxY() - br});
    if (br > 0) {
        p.arc({s.maxX() - br, s.maxY() - br}, br, 0, pi / 2);
    }
    p.lineTo({s.minX() + bl, s.maxY()});
    if (bl > 0) {
        p.arc({s.minX() + bl, s.maxY() - bl}, bl, pi / 2, pi);
    }
    p.lineTo({s.minX(), s.minY() + tl});
    if (tl > 0) {
        p.arc({s.minX() + tl, s.minY() + tl}, tl, pi, 3 * pi / 2);
    }
    p.close();
    return p;
}

Path& Path::moveTo(Point p) {
    ops_.push_back({Kind::move, {p.x, p.y}});
    current_ = p;
    return *this;
}

Path& Path::lineTo(Point p) {
    ops_.push_back({Kind::line, {p.x, p.y}});
    current_ = p;
    return *this;
}

Path& Path::curveTo(Point c1, Point c2, Point end) {
    ops_.push_back({Kind::curve, {c1.x, c1.y, c2.x, c2.y, end.x, end.y}});
    current_ = end;
    return *this;
}

Path& Path::quadCurveTo(Point c, Point end) {
    Point p0 = current_;
    // Raises the curve's degree by placing the cubic controls two thirds of the way from each end
    // toward the quadratic control: from (0,0) via (3,3) to (6,0) this gives (2,2) and (4,2).
    Point c1{p0.x + 2.0 / 3 * (c.x - p0.x), p0.y + 2.0 / 3 * (c.y - p0.y)};
    Point c2{end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)};
    return curveTo(c1, c2, end);
}

Path& Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    ops_.push_back(
        {clockwise ? Kind::arcCw : Kind::arcCcw, {center.x, center.y, radius, startAngle, endAngle}});
    current_ = {center.x + radius * std::cos(endAngle), center.y + radius * std::sin(endAngle)};
    return *this;
}

Path& Path::close() {
    ops_.push_back({Kind::close, {}});
    return *this;
}

Path& Path::append(const Path& other) {
    ops_.insert(ops_.end(), other.ops_.begin(), other.ops_.end());
    current_ = other.current_;
    return *this;
}

void Path::apply(cairo_t* cr) const {
    // Clearing first makes apply replace whatever path the context held, rather than extend it.
    cairo_new_path(cr);
    for (const Op& op : ops_) {
        const double* v = op.v;
        switch (op.kind) {
            case Kind::move:
                cairo_move_to(cr, v[0], v[1]);
                break;
            case Kind::line:
                cairo_line_to(cr, v[0], v[1]);
                break;
            case Kind::curve:
                cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            // cairo_arc runs toward increasing angles, which is clockwise when y points down;
            // cairo_arc_negative runs the other way.
            case Kind::arcCw:
                cairo_arc(cr, v[0], v[1], v[2], v[3], v[4]);
                break;
            case Kind::arcCcw:
                cairo_arc_negative(cr, v[0], v[1], v[2], v[3], v[4]);
                break;
            case Kind::close:
                cairo_close_path(cr);
                break;
        }
    }
}

namespace {
// A context on a one-pixel surface, for geometry questions only.
cairo_t* scratchContext() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    // The context holds its own reference to the surface, so dropping ours here leaves the surface
    // alive until the context is destroyed.
    cairo_surface_destroy(s);
    return cr;
}
}  // namespace

bool Path::contains(Point p, FillRule rule) const {
    // The scratch context has an identity transform, so p is read in the path's own coordinates.
    cairo_t* cr = scratchContext();
    apply(cr);
    cairo_set_fill_rule(cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, p.x, p.y);
    cairo_destroy(cr);
    return inside;
}

Rect Path::bounds() const {
    cairo_t* cr = scratchContext();
    apply(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_destroy(cr);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ui
