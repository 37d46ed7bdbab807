#pragma once

// Plain value types of the drawing coordinate space: origin at the top left, y grows downwards,
// units are points.

namespace ui {

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }

    // A rect with a negative size covers the same area as its standardized form.
    Rect standardized() const;
    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    Point center() const { return {midX(), midY()}; }

    bool isEmpty() const { return size.width == 0 || size.height == 0; }
    // Half-open: the max edges are outside.
    bool contains(Point p) const;
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;
    // An empty rect at the origin when the two do not overlap.
    Rect intersection(const Rect& r) const;
    // Empty rects do not take part in a union.
    Rect unionWith(const Rect& r) const;
    // Positive insets shrink the rect.
    Rect inset(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    Rect offset(double dx, double dy) const;
    // The smallest rect with whole-number edges that contains this one.
    Rect integral() const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ui
