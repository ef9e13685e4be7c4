/*
 * Checks the free geometry functions on two-dimensional points: comparison and hashing of points,
 * counterclockwise angles, the signs of cross and dot products, line intersection parameters,
 * proper segment crossings, the nearest point on a segment with its case code, and rectangle and
 * envelope conversions. Sign tests compare against __float128 arithmetic, where every product of
 * two doubles is exact, so the expected sign is the true one. Random tests use fixed seeds, so a
 * failing case repeats with the index printed. The tests share no state.
 */
#include "orlin/core/GeometryFunctions.h"

#include <geos/geom/Envelope.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace tin::core;

namespace {
// Pi to double precision, the expected value of the angle checks.
const double PI = 3.141592653589793;
}

TEST(GeometryFunctionsTest, ComparisonIgnoresIdsAndOrdersByXThenY)
{
    // Equality ignores the third constructor argument, the id: 5 and 8 differ, and the points are
    // still equal.
    EXPECT_TRUE(Point2D(1, 2, 5) == Point2D(1, 2, 8));
    EXPECT_FALSE(Point2D(1, 2) != Point2D(1, 2, 3));
    EXPECT_TRUE(Point2D(1, 2) < Point2D(1, 3));
    EXPECT_TRUE(Point2D(0, 9) < Point2D(1, 0));
    EXPECT_FALSE(Point2D(1, 2) < Point2D(1, 2));
    // A NaN coordinate never equals itself, so such a point is unequal even to an identical one.
    EXPECT_FALSE(Point2D(std::nan(""), 0) == Point2D(std::nan(""), 0));
}

TEST(GeometryFunctionsTest, AngleIsCounterClockwiseInZeroToTwoPi)
{
    EXPECT_DOUBLE_EQ(angleRadian(Point2D(1, 0), Point2D(0, 1)), PI / 2);
    // Angles run counterclockwise from the first vector: (0, 1) to (1, 0) is 3π/2, not -π/2.
    EXPECT_DOUBLE_EQ(angleRadian(Point2D(0, 1), Point2D(1, 0)), 3 * PI / 2);
    EXPECT_NEAR(angleRadian(Point2D(2, 2), Point2D(-5, -5)), PI, 1e-7);
    // angle gives degrees: from (1, 0) to (-1, 1) is a quarter turn plus 45.
    EXPECT_DOUBLE_EQ(angle(Point2D(1, 0), Point2D(-1, 1)), 135.0);
    // Nearly parallel vectors whose cosine rounds beyond 1 must not give NaN.
    const double r = angleRadian(Point2D(0.1, 0.3), Point2D(0.2, 0.6000000000000001));
    EXPECT_FALSE(std::isnan(r));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-10, 10);
    for (int i = 0; i < 200; ++i) {
        const Point2D u(d(rng), d(rng)), v(d(rng), d(rng));
        const double a = angleRadian(u, v);
        ASSERT_GE(a, 0.0);
        ASSERT_LT(a, 2 * PI);
        // Turning u by the angle gives v's direction.
        const Point2D turned(u.x() * std::cos(a) - u.y() * std::sin(a), u.x() * std::sin(a) + u.y() * std::cos(a));
        // The tolerance scales with both lengths, since the cross product does.
        ASSERT_NEAR(outerProd(turned, v), 0.0, 1e-9 * u.length() * v.length());
        ASSERT_GT(innerProd(turned, v), 0.0);
    }
}

// Products of nearly parallel vectors far from the origin, where the plain rounded products
// agree in all but their last bits: the signs against quadruple precision (each product of two
// doubles exact there), exact zeros for parallel vectors, and the same sign both ways round.
TEST(GeometryFunctionsTest, ProductsKeepTheirExactSignForNearlyParallelVectors)
{
    auto sign = [](__float128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    auto signOf = [](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    std::mt19937_64 rng(85);
    std::uniform_real_distribution<double> d(-1e4, 1e4);
    int zeros = 0;
    for (int i = 0; i < 100000; ++i) {
        const Point2D u(d(rng), d(rng));
        // v: u doubled (parallel), or u with a component a few last bits away.
        Point2D v(2 * u.x(), 2 * u.y());
        if (i % 2) {
            // For odd i, i % 4 - 2 is -1 or 1, so x moves one last bit down or up while y stays.
            v = Point2D(std::nextafter(u.x(), 1e9 * (i % 4 - 2)), u.y());
        }
        const __float128 cross = static_cast<__float128>(u.x()) * v.y() - static_cast<__float128>(u.y()) * v.x();
        const __float128 dot = static_cast<__float128>(u.x()) * v.x() + static_cast<__float128>(u.y()) * v.y();
        ASSERT_EQ(signOf(outerProd(u, v)), sign(cross)) << i;
        ASSERT_EQ(signOf(outerProd(v, u)), -sign(cross)) << i;
        // u · (-v.y, v.x) = -(u.x v.y - u.y v.x), the cross product negated.
        ASSERT_EQ(signOf(innerProd(u, Point2D(-v.y(), v.x()))), -sign(cross)) << i;
        ASSERT_EQ(signOf(innerProd(u, v)), sign(dot)) << i;
        zeros += sign(cross) == 0 ? 1 : 0;
    }
    // Every even i is parallel, giving 50000 zeros; an odd i is zero only when u.y is 0.
    EXPECT_GE(zeros, 50000);
}

TEST(GeometryFunctionsTest, IntersectionParametersMeetOnBothLines)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> d(-100, 100);
    for (int i = 0; i < 200; ++i) {
        const Point2D a(d(rng), d(rng)), b(d(rng), d(rng)), c(d(rng), d(rng)), e(d(rng), d(rng));
        // r and s place the meeting point along a-b and along c-e; both must map to the same
        // point.
        const auto rs = intersectionRS(a, b, c, e);
        const Point2D onAB = innerPoint2D(rs.first, a, b);
        const Point2D onCD = innerPoint2D(rs.second, c, e);
        ASSERT_NEAR(onAB.x(), onCD.x(), 1e-6);
        ASSERT_NEAR(onAB.y(), onCD.y(), 1e-6);
        const Point2D m = intersection2D(a, b, c, e);
        ASSERT_NEAR(m.x(), onAB.x(), 1e-9);
        // A proper crossing is exactly both parameters strictly inside (0, 1).
        const bool inside = rs.first > 1e-9 && rs.first < 1 - 1e-9 && rs.second > 1e-9 && rs.second < 1 - 1e-9;
        const bool outside = rs.first < -1e-9 || rs.first > 1 + 1e-9 || rs.second < -1e-9 || rs.second > 1 + 1e-9;
        if (inside) {
            ASSERT_TRUE(intersects(a, b, c, e));
        }
        if (outside) {
            ASSERT_FALSE(intersects(a, b, c, e));
        }
    }
    // Unclamped: the lines meet beyond the segments.
    EXPECT_EQ(intersection2D(Point2D(0, 0), Point2D(1, 0), Point2D(5, -1), Point2D(5, 1)), Point2D(5, 0));
}

TEST(GeometryFunctionsTest, SegmentIntersectionIsAProperCrossing)
{
    // A touch from the side, a collinear overlap, a shared end and a miss are all not crossings.
    EXPECT_FALSE(intersects(Point2D(0, 0), Point2D(2, 0), Point2D(1, 0), Point2D(1, 1)));
    EXPECT_TRUE(intersects(Point2D(0, 0), Point2D(2, 2), Point2D(0, 2), Point2D(2, 0)));
    EXPECT_FALSE(intersects(Point2D(0, 0), Point2D(2, 0), Point2D(1, 0), Point2D(3, 0)));
    EXPECT_FALSE(intersects(Point2D(0, 0), Point2D(2, 2), Point2D(2, 2), Point2D(3, 0)));
    EXPECT_FALSE(intersects(Point2D(0, 0), Point2D(1, 1), Point2D(3, 0), Point2D(0, 3)));
}

TEST(GeometryFunctionsTest, NearestPointReportsWhichCase)
{
    const Point2D a(0, 0, 11), b(10, 0, 22);
    int where = 0;
    // Behind a: the answer is a with its id 11, case 1.
    Point2D n = nearestPoint(a, b, Point2D(-5, 3), &where);
    EXPECT_EQ(n, Point2D(0, 0));
    EXPECT_EQ(n.id(), 11);
    EXPECT_EQ(where, 1);
    // Projecting inside the segment: a new point with id -1, case 3.
    n = nearestPoint(a, b, Point2D(4, 3), &where);
    EXPECT_EQ(n, Point2D(4, 0));
    EXPECT_EQ(n.id(), -1);
    EXPECT_EQ(where, 3);
    // Past b: b itself, id 22, case 2.
    n = nearestPoint(a, b, Point2D(12, 1), &where);
    EXPECT_EQ(n.id(), 22);
    EXPECT_EQ(where, 2);
}

TEST(GeometryFunctionsTest, NearestPointOnAOnePointSegmentIsThatPoint)
{
    int where = 0;
    // With both ends at one place the first end, id 4, is returned as case 1.
    const Point2D n = nearestPoint(Point2D(2, 3, 4), Point2D(2, 3, 5), Point2D(7, 7), &where);
    EXPECT_EQ(n, Point2D(2, 3));
    EXPECT_EQ(n.id(), 4);
    EXPECT_EQ(where, 1);
}

TEST(GeometryFunctionsTest, IntersectRectsOfDisjointRectanglesIsTheGap)
{
    // Rectangles (0,0)-(1,1) and (3,3)-(4,4) give the valid gap (1,1)-(3,3), of area 4.
    const Rect gap = intersectRects(Rect(0, 0, 1, 1), Rect(3, 3, 4, 4));
    EXPECT_TRUE(gap.isValid());
    EXPECT_EQ(gap.area(), 4.0);
    EXPECT_EQ(gap.xMin(), 1);
    // Overlapping rectangles give their common part, (1,0)-(2,1), of area 1.
    EXPECT_EQ(intersectRects(Rect(0, 0, 2, 2), Rect(1, -1, 3, 1)).area(), 1.0);
}

TEST(GeometryFunctionsTest, EnvelopeWidensOnlyZeroExtents)
{
    // Zero width in x is widened by 5e-7 on each side; the y extent, already nonzero, is kept.
    std::unique_ptr<geos::geom::Envelope> e(toEnvelope(Rect(2, 5, 2, 7)));
    EXPECT_DOUBLE_EQ(e->getMinX(), 2 - 5e-07);
    EXPECT_DOUBLE_EQ(e->getMaxX(), 2 + 5e-07);
    EXPECT_EQ(e->getMinY(), 5);
    EXPECT_EQ(e->getMaxY(), 7);
}

TEST(GeometryFunctionsTest, NegativeZeroHashesLikePositiveZero)
{
    // -0.0 equals 0.0, so equal points must hash alike.
    ASSERT_TRUE(Point2D(-0.0, 0.0) == Point2D(0.0, -0.0));
    EXPECT_EQ(hashPoint2DI(Point2D(-0.0, 0.0)), hashPoint2DI(Point2D(0.0, -0.0)));
    EXPECT_EQ(hashPoint2DI(Point2D(-0.0, -0.0)), hashPoint2DI(Point2D(0.0, 0.0)));
    // The id takes no part in the hash.
    EXPECT_EQ(hashPoint2DI(Point2D(1.5, -2.25, 99)), hashPoint2DI(Point2D(1.5, -2.25)));
}
