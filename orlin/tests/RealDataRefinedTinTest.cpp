// Ground points of four laser surveys, triangulated with the quality pass: the refined TIN is
// made, counter-clockwise by exact arithmetic, through every surveyed point, within five times
// the survey's vertices, over the survey's hull, its new vertices on the plain TIN's surface,
// and its triangles at the refined angle wherever the outline does not force a smaller one.

#include "RealDataTestSupport.h"

#include "orlin/core/Edge.h"
#include "orlin/core/Point.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/io/TpoPointSetImporter.h"
#include "orlin/util/PointSetToTin.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace {

using realdata::Xyz;
using Rational = boost::multiprecision::cpp_rational;
using Position = std::pair<double, double>;

constexpr double PI = 3.14159265358979323846;

class RealDataRefinedTinTest : public ::testing::TestWithParam<std::string> {
protected:
    std::string path() const { return realdata::dataPath("points/" + GetParam()); }
};

// Twice the signed area of the triangle, exactly.
Rational twiceSignedArea(tin::core::Triangle const& t)
{
    Rational x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        x[k] = Rational(t.point(k)->x());
        y[k] = Rational(t.point(k)->y());
    }
    return (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
}

double smallestAngleDegrees(tin::core::Triangle const& t)
{
    double smallest = 180.0;
    for (int k = 0; k < 3; ++k) {
        tin::core::Point const& a = *t.point(k);
        tin::core::Point const& b = *t.point(k + 1);
        tin::core::Point const& c = *t.point(k + 2);
        double const ux = b.x() - a.x(), uy = b.y() - a.y(), vx = c.x() - a.x(), vy = c.y() - a.y();
        smallest = std::min(smallest, std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / PI);
    }
    return smallest;
}

TEST_P(RealDataRefinedTinTest, RefinedTinKeepsEverySurveyPointWithinFiveTimesItsVertices)
{
    std::vector<Xyz> const surveyed = realdata::readXyzLines(path());
    ASSERT_GT(surveyed.size(), 500u);
    tin::core::PointSet const set = tin::io::TpoPointSetImporter().importPointSet(path().c_str());
    tin::core::Tin const plain = tin::util::PointSetToTin::convertCleanPointSet(set, false, false);
    tin::core::Tin const refined = tin::util::PointSetToTin::convertCleanPointSet(set, false, true);
    ASSERT_FALSE(refined.empty());

    std::set<Position> input;
    for (Xyz const& p : surveyed) {
        input.emplace(p[0], p[1]);
    }
    std::set<tin::core::Point const*> vertices;
    std::size_t clockwise = 0;
    for (auto const& t : refined.allTriangles()) {
        clockwise += twiceSignedArea(*t) > 0 ? 0 : 1;
        for (int k = 0; k < 3; ++k) {
            vertices.insert(t->point(k).get());
        }
    }
    EXPECT_EQ(clockwise, 0u) << "triangles not counter-clockwise";

    std::set<Position> positions;
    std::size_t fresh = 0, offSurface = 0;
    for (tin::core::Point const* v : vertices) {
        positions.emplace(v->x(), v->y());
        if (input.count({v->x(), v->y()})) {
            continue;
        }
        // A vertex the refinement added takes the plain TIN's height where it stands.
        ++fresh;
        double z = 0.0;
        if (plain.interpolatedElevation(tin::core::Point(v->x(), v->y()), &z) && std::fabs(z - v->elevation()) > 1e-6) {
            ++offSurface;
        }
    }
    EXPECT_EQ(offSurface, 0u) << "new vertices off the plain TIN's surface";
    EXPECT_GT(fresh, 0u) << "nothing was refined";
    for (Position const& p : input) {
        EXPECT_EQ(positions.count(p), 1u) << "surveyed point " << p.first << ", " << p.second << " is no vertex";
    }
    EXPECT_EQ(positions.size(), vertices.size()) << "two vertices at one position";
    EXPECT_LE(vertices.size(), 5 * input.size());
    // The surveyed heights stay: every survey point object is its own vertex.
    for (auto const& p : set.allPoints()) {
        EXPECT_EQ(vertices.count(p.get()), 1u);
    }

    realdata::TinTopology const topo = realdata::topologyOf(refined);
    EXPECT_EQ(topo.components, 1u);
    EXPECT_EQ(static_cast<long>(topo.vertices) - static_cast<long>(topo.edges) + static_cast<long>(topo.faces), 1L);
    double const hull = realdata::convexHullArea(surveyed);
    EXPECT_NEAR(realdata::planArea(refined), hull, 1e-6 * hull) << "the refined TIN covers the hull once";

    // Only triangles at the outline may stay under the angle (a corner of the hull sharper
    // than it); inside, the refinement reaches it.
    std::set<tin::core::Edge const*> outer;
    for (auto const* e : refined.outerEdges()) {
        outer.insert(e);
    }
    double const goal = tin::util::PointSetToTin::REFINED_MINIMUM_ANGLE;
    std::size_t sharpInside = 0;
    for (auto const& t : refined.allTriangles()) {
        bool const atOutline = outer.count(t->edge1().get()) || outer.count(t->edge2().get()) || outer.count(t->edge3().get());
        if (!atOutline && smallestAngleDegrees(*t) < goal - 1e-9) {
            ++sharpInside;
        }
    }
    EXPECT_EQ(sharpInside, 0u) << "inner triangles under " << goal << " degrees";
}

INSTANTIATE_TEST_SUITE_P(GroundPoints, RealDataRefinedTinTest,
                         ::testing::Values("warsaw_small-ground.tpo", "sample_c-ground.tpo",
                                           "autzen-bmx-2010-ground.tpo", "autzen-bmx-2023-ground.tpo"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('-'));
                             return name + "_" + std::to_string(info.index);
                         });

} // namespace
