/*
 * Implements the Rect operations on top of standardized(): the min, mid and max edges are always
 * read from the standardized form, so a rect with a negative width or height behaves as its
 * flipped, positive twin. A rect is empty when its width or height is exactly zero; a negative
 * size is not empty. intersection, unionWith and integral return standardized results, while
 * offset keeps the size as given.
 */
#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Example: (10, 0, -4, 5) becomes (6, 0, 4, 5), covering x 6..10.
Rect Rect::standardized() const {
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double Rect::minX() const {
    return standardized().origin.x;
}
double Rect::minY() const {
    return standardized().origin.y;
}
double Rect::maxX() const {
    Rect s = standardized();
    return s.origin.x + s.size.width;
}
double Rect::maxY() const {
    Rect s = standardized();
    return s.origin.y + s.size.height;
}
double Rect::midX() const {
    return (minX() + maxX()) / 2;
}
double Rect::midY() const {
    return (minY() + maxY()) / 2;
}

// An empty rect contains no point, not even its own origin.
bool Rect::contains(Point p) const {
    return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

// Edges may coincide, so a rect contains itself; an empty rect neither contains nor is contained.
bool Rect::contains(const Rect& r) const {
    return !isEmpty() && !r.isEmpty() && r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() &&
           r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
    return !intersection(r).isEmpty();
}

Rect Rect::intersection(const Rect& r) const {
    double x0 = std::max(minX(), r.minX());
    double y0 = std::max(minY(), r.minY());
    double x1 = std::min(maxX(), r.maxX());
    double y1 = std::min(maxY(), r.maxY());
    // Rects that only touch count as apart: (0, 0, 10, 10) and (10, 0, 5, 5) give x0 = x1 = 10, so
    // the default rect (0, 0, 0, 0) comes back.
    if (isEmpty() || r.isEmpty() || x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
    // With both rects empty, the result is the other one standardized, which is still empty.
    if (isEmpty()) {
        return r.standardized();
    }
    if (r.isEmpty()) {
        return standardized();
    }
    double x0 = std::min(minX(), r.minX());
    double y0 = std::min(minY(), r.minY());
    double x1 = std::max(maxX(), r.maxX());
    double y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::inset(double dx, double dy) const {
    Rect s = standardized();
    // Insets larger than half a side leave a negative size that is not standardized again; e.g.
    // width 10 inset by 6 gives width -2.
    return {s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
}

Rect Rect::inset(const EdgeInsets& e) const {
    Rect s = standardized();
    return {s.origin.x + e.left, s.origin.y + e.top, s.size.width - e.left - e.right,
            s.size.height - e.top - e.bottom};
}

Rect Rect::offset(double dx, double dy) const {
    // No standardizing here: a negative size stays negative.
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::integral() const {
    // An empty rect is only standardized, not rounded.
    if (isEmpty()) {
        return standardized();
    }
    // Min edges round down and max edges up: (0.5, 1.2, 2, 1) spans x 0.5..2.5 and y 1.2..2.2, and
    // gives (0, 1, 3, 2).
    double x0 = std::floor(minX());
    double y0 = std::floor(minY());
    double x1 = std::ceil(maxX());
    double y1 = std::ceil(maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ui
