// Refinement of input at the limits of its floating-point coordinates. Every run ends, with a mesh
// whose triangles all turn left by CGAL's exact predicates, or with a TriangleProcessError.
#include "MeshTestSupport.h"

#include "trianglecui/TriangleProcess.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using trianglecui::TriangleProcessError;
using namespace wendletest;

namespace {

using Point = CGAL::Exact_predicates_inexact_constructions_kernel::Point_2;

void expectMeshOrRefusal(std::string const& switches, std::vector<double> const& points,
                         std::vector<int> const& segments, std::string const& what)
{
    Mesh m;
    try {
        m = triangulate(switches, points, segments);
    } catch (TriangleProcessError const&) {
        return;
    }
    auto corner = [&](int t, int k) { return Point(m.x(m.triangles[3 * t + k]), m.y(m.triangles[3 * t + k])); };
    for (int t = 0; t < m.triangleCount(); ++t)
        EXPECT_EQ(CGAL::orientation(corner(t, 0), corner(t, 1), corner(t, 2)), CGAL::LEFT_TURN) << what;
}

} // namespace

TEST(TriangleProcessRefinementLimits, PointsWithinRoundingOfOneLineEndWithoutACrash)
{
    // k (dx, dy) for k = 0 .. 7, each product rounded: (0.6, 0.8), then 30 random directions.
    std::mt19937 rng(30);
    std::uniform_real_distribution<double> direction(-1.0, 1.0);
    for (int line = 0; line <= 30; ++line) {
        double const dx = line == 0 ? 0.6 : direction(rng), dy = line == 0 ? 0.8 : direction(rng);
        std::vector<double> points;
        for (int k = 0; k < 8; ++k) {
            points.push_back(k * dx);
            points.push_back(k * dy);
        }
        expectMeshOrRefusal("jzQq40", points, {}, "line " + std::to_string(line));
        expectMeshOrRefusal("pjzQq40", points, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7}, "chain " + std::to_string(line));
    }
}

TEST(TriangleProcessRefinementLimits, SegmentOneUnitInTheLastPlaceLongFarOutIsRefusedByName)
{
    // A 10 m square at survey coordinates, a segment from its middle to the next double east
    // and another leaving at under six degrees: the short one cannot be split.
    double const e = 674500.0, n = 1206700.0;
    std::vector<double> const points = {e, n, e + 10, n, e + 10, n + 10, e, n + 10,
                                        e + 5, n + 5, std::nextafter(e + 5, 1e9), n + 5, e + 8, n + 5.3};
    try {
        triangulate("pjzQq40", points, {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 4, 6});
        FAIL() << "the short segment was refined";
    } catch (TriangleProcessError const& error) {
        std::string const message = error.what();
        EXPECT_NE(message.find("cannot split the segment from ("), std::string::npos) << message;
        EXPECT_NE(message.find("(674505.00000000012, 1206705)"), std::string::npos) << message;
    }
}

TEST(TriangleProcessRefinementLimits, ShellBesideAPointARoundingOffItsSegmentEnds)
{
    // Two segments leave (674505, 1206705) under four degrees apart, and the refinement first
    // splits both at 0.5, 0.25, ... m from there. A point stands at the 0.25 m split of the first,
    // up to 2e-10 m off it: the rounded split may lie beyond the point, and putting it into the
    // segment there folded a triangle (the run never ended).
    double const ax = 674505.0, ay = 1206705.0, length = std::sqrt(10.0);
    for (int k = -2; k <= 2; ++k) {
        double const cx = ax + (0.75 - k * 1e-10) / length, cy = ay + (0.25 + 3e-10 * k) / length;
        std::vector<double> const points = {ax - 5, ay - 5, ax + 5, ay - 5, ax + 5, ay + 5, ax - 5, ay + 5,
                                            ax, ay, ax + 3, ay + 1, ax + 3, ay + 1.2, cx, cy};
        expectMeshOrRefusal("pjzQq40", points, {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 4, 6}, "offset " + std::to_string(k));
    }
}

TEST(TriangleProcessRefinementLimits, MidpointRoundedOntoAnotherSegmentIsRefused)
{
    // Two segments a rounding apart: from (1, 1) to (3, 3 + 1 unit), and from (1.5, 1.5) to
    // (2.5, 2.5) just below it. The ends of the second encroach on the first, whose midpoint
    // rounds to (2, 2), onto the second: put in there, it would make a triangle of no area
    // with the second's ends.
    double const up = std::nextafter(3.0, 4.0);
    std::vector<double> const points = {-10, -10, 14, -10, 14, 14, -10, 14, 1, 1, 3, up, 1.5, 1.5, 2.5, 2.5};
    Point const a(1, 1), b(3, up), c(1.5, 1.5), d(2.5, 2.5), midpoint(2, 2);
    ASSERT_EQ(CGAL::orientation(a, b, c), CGAL::RIGHT_TURN);
    ASSERT_EQ(CGAL::orientation(a, b, d), CGAL::RIGHT_TURN);
    ASSERT_EQ(CGAL::orientation(c, d, midpoint), CGAL::COLLINEAR);
    try {
        triangulate("pjzQq20", points, {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 6, 7});
        FAIL() << "the midpoint went in";
    } catch (TriangleProcessError const& error) {
        // Refused where it was computed, before any triangle changed.
        std::string const message = error.what();
        EXPECT_NE(message.find("cannot go on near (2, 2)"), std::string::npos) << message;
    }
}
