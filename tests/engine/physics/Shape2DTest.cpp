/*
 * Checks point containment, pairwise overlap and bounding boxes on a circle, an upright box and a
 * box turned by 45 degrees. Tables pair each shape or couple of shapes with the expected answer,
 * mostly just on either side of a boundary, and contact itself counts as inside or overlapping.
 */
#include "engine/physics/Shape2D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

struct PointCase {
    const char* name;
    Shape2D shape;
    Vector2 point;
    bool inside;
};

struct PairCase {
    const char* name;
    Shape2D a;
    Shape2D b;
    bool overlap;
};

const Shape2D UNIT_CIRCLE = Shape2D::Circle({0, 0}, 1.0f);
// The second argument holds half extents, so the full size is 2 by 1.
const Shape2D BOX = Shape2D::Box({2, 1}, {1.0f, 0.5f}, 0.0f);       // x 1..3, y 0.5..1.5
const Shape2D DIAMOND = Shape2D::Box({0, 0}, {1.0f, 1.0f}, 45.0f);   // corners on the axes at ±√2

}  // namespace

TEST(Shape2D, PointsOnTheEdgeAreInside) {
    // The point (0.9, 0.9) lies within the diamond's bounding box, yet 0.9 + 0.9 = 1.8 exceeds √2,
    // so a bounds check alone would wrongly accept it. The tip case steps in by 1e-4 to keep
    // rounding from deciding the result.
    const PointCase cases[] = {
        {"circle centre", UNIT_CIRCLE, {0, 0}, true},
        {"circle edge", UNIT_CIRCLE, {1, 0}, true},
        {"circle edge below", UNIT_CIRCLE, {0, -1}, true},
        {"just outside circle", UNIT_CIRCLE, {1.001f, 0}, false},
        {"box corner", BOX, {3, 1.5f}, true},
        {"box left edge", BOX, {1, 1}, true},
        {"just left of box", BOX, {0.999f, 1}, false},
        {"just above box", BOX, {2, 1.501f}, false},
        {"diamond tip", DIAMOND, {std::sqrt(2.0f) - 1e-4f, 0}, true},
        {"beyond diamond tip", DIAMOND, {1.42f, 0}, false},
        {"diamond's empty corner", DIAMOND, {0.9f, 0.9f}, false},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.ContainsPoint(c.point), c.inside);
    }
}

TEST(Shape2D, TouchingShapesOverlap) {
    // Corner cases need true distances: from (0.2, -0.2) to the corner (1, 0.5) is about 1.06,
    // beyond radius 1, although the bounding boxes overlap. From (0.4, 0) it is about 0.78, within
    // 0.8. The last diamond case likewise needs the diamond's own slanted axes to find the gap.
    const PairCase cases[] = {
        {"circles touching", UNIT_CIRCLE, Shape2D::Circle({3, 0}, 2.0f), true},
        {"circles apart", UNIT_CIRCLE, Shape2D::Circle({3.01f, 0}, 2.0f), false},
        {"circle touching box edge", Shape2D::Circle({0, 1}, 1.0f), BOX, true},
        {"circle short of box edge", Shape2D::Circle({-0.01f, 1}, 1.0f), BOX, false},
        {"circle near box corner but apart", Shape2D::Circle({0.2f, -0.2f}, 1.0f), BOX, false},
        {"circle reaching box corner", Shape2D::Circle({0.4f, 0.0f}, 0.8f), BOX, true},
        {"boxes sharing an edge", BOX, Shape2D::Box({4, 1}, {1, 0.5f}, 0.0f), true},
        {"boxes with a gap", BOX, Shape2D::Box({4.01f, 1}, {1, 0.5f}, 0.0f), false},
        {"diamond tip into box", DIAMOND, Shape2D::Box({1.9f, 0}, {0.5f, 0.5f}, 0.0f), true},
        {"diamond tip short of box", DIAMOND, Shape2D::Box({1.95f, 0}, {0.5f, 0.5f}, 0.0f), false},
        {"diamond edge misses box corner", DIAMOND, Shape2D::Box({1.5f, 1.5f}, {0.5f, 0.5f}, 0.0f), false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlap);
        // Swapping the operands must not change the answer, including for mixed circle and box
        // pairs.
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlap);
    }
}

TEST(Shape2D, RotatedBoxHasTheSmallestEnclosingAxisBox) {
    EXPECT_NEAR(DIAMOND.aabbMax.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(DIAMOND.aabbMin.y, -std::sqrt(2.0f), 1e-5f);
    EXPECT_FLOAT_EQ(BOX.aabbMin.x, 1.0f);
    EXPECT_FLOAT_EQ(BOX.aabbMax.y, 1.5f);
}
