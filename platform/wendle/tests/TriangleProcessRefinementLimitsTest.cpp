// Refinement of input at the limits of its floating-point coordinates: points within rounding of
// one line, a segment one unit in the last place long far from the origin, a point a rounding off
// a segment where the refinement splits it. Every run ends, either with a mesh whose triangles are
// all counter-clockwise by CGAL's exact predicates, or with a TriangleProcessError that says where
// it stopped.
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

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// Runs the switches; a refusal passes, a mesh must keep its input points bit for bit and have
// only triangles that turn left exactly. Returns whether a mesh came.
bool expectMeshOrRefusal(std::string const& switches, std::vector<double> const& points,
                         std::vector<int> const& segments, std::string const& what)
{
    Mesh m;
    try {
        m = triangulate(switches, points, segments);
    } catch (TriangleProcessError const&) {
        return false;
    }
    for (std::size_t i = 0; i < points.size() && i < m.points.size(); ++i)
        EXPECT_EQ(m.points[i], points[i]) << what;
    for (int t = 0; t < m.triangleCount(); ++t) {
        auto corner = [&](int k) {
            int const v = m.triangles[3 * t + k];
            return Kernel::Point_2(m.x(v), m.y(v));
        };
        EXPECT_EQ(CGAL::orientation(corner(0), corner(1), corner(2)), CGAL::LEFT_TURN)
            << what << ", triangle " << t;
    }
    return true;
}

// k (dx, dy) for k = 0 .. 7, each product rounded: the points lie within rounding of one line.
std::vector<double> computedLine(double dx, double dy)
{
    std::vector<double> points;
    for (int k = 0; k < 8; ++k) {
        points.push_back(k * dx);
        points.push_back(k * dy);
    }
    return points;
}

} // namespace

TEST(TriangleProcessRefinementLimits, PointsWithinRoundingOfOneLineEndWithoutACrash)
{
    std::vector<int> const chain = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7};
    std::vector<std::vector<double>> lines = {computedLine(0.6, 0.8)};
    std::mt19937 rng(30);
    std::uniform_real_distribution<double> direction(-1.0, 1.0);
    for (int i = 0; i < 30; ++i)
        lines.push_back(computedLine(direction(rng), direction(rng)));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string const what = "line " + std::to_string(i);
        expectMeshOrRefusal("jzQq40", lines[i], {}, what + " without segments");
        expectMeshOrRefusal("pjzQq40", lines[i], chain, what + " along its segments");
    }
}

TEST(TriangleProcessRefinementLimits, SegmentOneUnitInTheLastPlaceLongFarOutIsRefusedByName)
{
    // A square of 10 m at survey coordinates, and a segment from its middle to the next double
    // eastwards (1.2e-10 m), another leaving at under six degrees: the mesher cannot split the
    // short one, its midpoint being one of its ends.
    double const e = 674500.0, n = 1206700.0;
    double const ax = e + 5.0, ay = n + 5.0;
    std::vector<double> const points = {e, n, e + 10, n, e + 10, n + 10, e, n + 10,
                                        ax, ay, std::nextafter(ax, 1e9), ay, ax + 3.0, ay + 0.3};
    std::vector<int> const segments = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 4, 6};
    try {
        triangulate("pjzQq40", points, segments);
        FAIL() << "the short segment was refined";
    } catch (TriangleProcessError const& error) {
        std::string const message = error.what();
        EXPECT_NE(message.find("cannot split the segment from ("), std::string::npos) << message;
        EXPECT_NE(message.find("(674505, 1206705)"), std::string::npos) << message;
        EXPECT_NE(message.find("(674505.00000000012, 1206705)"), std::string::npos) << message;
    }
    // Without the refinement the same input triangulates.
    EXPECT_TRUE(expectMeshOrRefusal("pjzQ", points, segments, "plain"));
}

TEST(TriangleProcessRefinementLimits, ShellBesideAPointARoundingOffItsSegmentEnds)
{
    // Two segments leave (674505, 1206705) under four degrees apart; the refinement first splits
    // both at shells of 0.5, 0.25, ... m around the apex. A point stands at the 0.25 m shell of
    // the first, up to 2e-10 m off it: the shell's rounded position may lie on the far side of
    // the point, and splitting the segment there folded a triangle (the run never ended).
    double const ax = 674505.0, ay = 1206705.0;
    double const length = std::sqrt(10.0);
    for (int k = -2; k <= 2; ++k) {
        double const off = k * 1e-10;
        double const cx = ax + 0.75 / length - off / length;
        double const cy = ay + 0.25 / length + 3.0 * off / length;
        std::vector<double> const points = {ax - 5, ay - 5, ax + 5, ay - 5, ax + 5, ay + 5, ax - 5, ay + 5,
                                            ax, ay, ax + 3, ay + 1, ax + 3, ay + 1.2, cx, cy};
        std::vector<int> const segments = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 4, 6};
        expectMeshOrRefusal("pjzQq40", points, segments, "offset " + std::to_string(k));
    }
}
