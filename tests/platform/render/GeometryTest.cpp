/*
 * Exercises rectangle arithmetic and affine transforms on plain values. The rect tests check that
 * edges are normalised for negative sizes, that containment is half-open, that touching or empty
 * rects neither overlap nor widen a union, and how inset, offset and integral move the edges. The
 * transform tests fix the order in which steps compose, the direction of rotation on screen, and
 * inversion.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/render/AffineTransform.h"
#include "platform/render/Geometry.h"

namespace ui {
namespace {

TEST(RectTest, EdgesAndCentreOfAStandardAndANegativeRect) {
    // The second rect starts at the far corner and has a negative size, yet min, mid and max come
    // out the same, so the edges are normalised rather than read as origin plus size.
    for (const Rect& r : {Rect{10, 20, 30, 40}, Rect{40, 60, -30, -40}}) {
        EXPECT_EQ(r.minX(), 10);
        EXPECT_EQ(r.midX(), 25);
        EXPECT_EQ(r.maxX(), 40);
        EXPECT_EQ(r.minY(), 20);
        EXPECT_EQ(r.midY(), 40);
        EXPECT_EQ(r.maxY(), 60);
    }
}

// A point on a minimum edge is inside and a point on a maximum edge is outside. A zero-width rect
// contains nothing, not even its own origin.
TEST(RectTest, ContainsIsHalfOpen) {
    Rect r{0, 0, 10, 10};
    struct Case {
        Point p;
        bool inside;
    };
    for (const Case& c : {Case{{0, 0}, true}, Case{{9.99, 9.99}, true}, Case{{10, 5}, false},
                          Case{{5, 10}, false}, Case{{-0.1, 5}, false}}) {
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    EXPECT_TRUE(r.contains(Rect{2, 2, 8, 8}));
    // A width of 9 starting at x 2 reaches 11, past the right edge at 10.
    EXPECT_FALSE(r.contains(Rect{2, 2, 9, 8}));
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains(Point{0, 0}));
}

TEST(RectTest, IntersectionAndUnion) {
    struct Case {
        Rect a, b, intersection, unionRect;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {}, {0, 0, 15, 10}},   // touching edges do not overlap
        {{0, 0, 10, 10}, {20, 20, 0, 0}, {}, {0, 0, 10, 10}},  // an empty rect takes no part in a union
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersection(c.b), c.intersection);
        EXPECT_EQ(c.a.intersects(c.b), !c.intersection.isEmpty());
        EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    }
}

TEST(RectTest, InsetOffsetIntegral) {
    Rect r{10, 10, 100, 50};
    EXPECT_EQ(r.inset(5, 10), Rect(15, 20, 90, 30));
    // The insets are read as top, left, bottom and right. Left 2 and right 4 take 6 from the width
    // of 100, giving 94; top 1 and bottom 3 take 4 from the height of 50, giving 46.
    EXPECT_EQ(r.inset(EdgeInsets{1, 2, 3, 4}), Rect(12, 11, 94, 46));
    EXPECT_EQ(r.offset(-10, 5), Rect(0, 15, 100, 50));
    // integral floors the near edges and raises the far ones: x runs from 0.5 to 10.6 and becomes
    // 0 to 11, and y runs from 1.2 to 4.5 and becomes 1 to 5, a height of 4.
    EXPECT_EQ(Rect(0.5, 1.2, 10.1, 3.3).integral(), Rect(0, 1, 11, 4));
}

TEST(AffineTransformTest, StepsComposeInTheirOrder) {
    // Translate, then scale within the translated space: a point goes through the scale first.
    AffineTransform t = AffineTransform::identity().translate(10, 20).scale(2, 3);
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 23}));
    // concat applies the other transform after this one.
    AffineTransform c = AffineTransform::scaling(2, 2).concat(AffineTransform::translation(5, 0));
    // (1,1) is scaled to (2,2) first and then moved 5 along x, giving (7,2).
    EXPECT_EQ(c.apply(Point{1, 1}), (Point{7, 2}));
}

TEST(AffineTransformTest, RotationTurnsClockwiseOnScreen) {
    // A quarter turn sends +x to +y, and with y growing downward on screen that turn is clockwise.
    Point p = AffineTransform::rotation(std::numbers::pi / 2).apply(Point{1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    Rect r = AffineTransform::rotation(std::numbers::pi / 2).apply(Rect{0, 0, 10, 20});
    EXPECT_NEAR(r.width(), 20, 1e-9);
    EXPECT_NEAR(r.height(), 10, 1e-9);
    // The corner (0,20) of the 10 x 20 rect lands at (-20,0), so the bounding box runs from x -20
    // to 0.
    EXPECT_NEAR(r.minX(), -20, 1e-9);
}

TEST(AffineTransformTest, InverseUndoesAndSingularHasNone) {
    AffineTransform t = AffineTransform::identity().translate(3, 4).rotate(0.7).scale(2, 0.5);
    auto inv = t.inverted();
    ASSERT_TRUE(inv);
    Point p = inv->apply(t.apply(Point{5, -7}));
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(p.y, -7, 1e-9);
    // A zero x scale collapses the plane onto a line, so no inverse exists and inverted yields
    // nothing.
    EXPECT_FALSE(AffineTransform::scaling(0, 1).inverted());
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
}

}  // namespace
}  // namespace ui
