// Every survey point of a set without regions becomes a vertex of its TIN: points staked along
// a straight edge of the survey in millimetres (a rounding off their line in binary, either
// way), near the origin and far from it, plain and refined; points computed on a line at 135
// degrees; a point a rounding off a line of points. Checked in exact rationals on the doubles.

#include "orlin/core/Point.h"
#include "orlin/core/PointRing.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/util/PointSetModifier.h"
#include "orlin/util/PointSetToTin.h"
#include "orlin/testsupport/SurveyPointsOracle.h"

#include <trianglecui/TriangleProcessError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace tin::core;
using namespace tin::util;
using namespace surveytest;

namespace {

PointSet setOf(std::vector<PointPtr> const& points)
{
    PointSet set;
    for (auto const& p : points) {
        set.addPoint(p);
    }
    return set;
}

// What a TIN of the points must be: every triangle counter-clockwise; every point a vertex or
// within the join distance of one (here no two points stand that near, so a vertex); for the
// plain TIN, the triangles covering the hull but for slivers between its sides and points a
// rounding inside them, through which the outline then passes.
void expectEveryPointKept(std::vector<PointPtr> const& points, bool refined, std::string const& what)
{
    PointSet const set = setOf(points);
    Tin const tin = PointSetToTin::convertCleanPointSet(set, false, refined);
    ASSERT_FALSE(tin.empty()) << what;
    EXPECT_EQ(clockwiseOrFlat(tin), 0u) << what;
    std::vector<PointPtr> const missing = pointsNotKept(points, tin, 1e-8);
    EXPECT_TRUE(missing.empty()) << what << ": " << missing.size() << " left out, the first at "
                                 << missing.front()->x() << ", " << missing.front()->y();
    EXPECT_EQ(PointSetToTin::pointsLeftOut(set, tin).size(), missing.size()) << what;
    if (!refined) {
        Hull const hull = exactHull(points);
        Rational const area = twiceArea(tin);
        EXPECT_LE(area, hull.twiceArea) << what;
        EXPECT_GE(area, hull.twiceArea - Rational(2e-9 * hull.perimeter)) << what;
    }
}

std::string caseName(double offset, int sx, int sy, double dx, double dy)
{
    std::ostringstream s;
    s << "offset " << offset << ", quadrant " << sx << "/" << sy << ", step " << dx << ", " << dy;
    return s.str();
}

double const OFFSETS[] = {0.0, 100.0, 674500.0};
int const SIGNS[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

} // namespace

TEST(PointSetToTinSurveyPoints, PointsStakedAlongAStraightEdgeAreAllVertices)
{
    unsigned seed = 1;
    for (double offset : OFFSETS) {
        for (auto const& sign : SIGNS) {
            for (double dx = 0.1; dx < 1.35; dx += 0.3) {
                for (double dy = 0.1; dy < 1.75; dy += 0.3) {
                    expectEveryPointKept(stakedEdge(offset, sign[0], sign[1], dx, dy, seed++), false,
                                         caseName(offset, sign[0], sign[1], dx, dy));
                }
            }
        }
    }
}

TEST(PointSetToTinSurveyPoints, RefinedTinKeepsEveryStakedPointOrSaysWhyNot)
{
    // Smaller sets: the refinement's work grows with the detail along a nearly straight edge.
    unsigned seed = 500;
    std::size_t made = 0;
    for (double offset : OFFSETS) {
        for (auto const& sign : SIGNS) {
            for (double dx : {0.1, 0.7, 1.3}) {
                double const dy = dx == 0.7 ? 1.6 : 0.4;
                std::string const what = "refined, " + caseName(offset, sign[0], sign[1], dx, dy);
                try {
                    expectEveryPointKept(stakedEdge(offset, sign[0], sign[1], dx, dy, seed++, 10, 16), true, what);
                    ++made;
                } catch (trianglecui::TriangleProcessError const& e) {
                    EXPECT_FALSE(std::string(e.what()).empty()) << what;
                }
            }
        }
    }
    EXPECT_GT(made, 0u);
}

TEST(PointSetToTinSurveyPoints, PointsComputedOnA135DegreeLineAreAllVertices)
{
    for (double offset : OFFSETS) {
        std::vector<PointPtr> const points = pointsOn135DegreeLine(offset);
        std::string const what = "135 degrees, offset " + std::to_string(offset);
        expectEveryPointKept(points, false, what);
        // Mirrored at the diagonal: the far point on the other side.
        std::vector<PointPtr> mirrored;
        for (auto const& p : points) {
            mirrored.push_back(std::make_shared<Point>(p->y(), p->x(), p->elevation()));
        }
        expectEveryPointKept(mirrored, false, what + ", mirrored");
    }
}

TEST(PointSetToTinSurveyPoints, PointARoundingOffALineOfPointsMakesATinOfThemAll)
{
    // 20 points on y = 0 and one 3e-10 above: a hull of three corners, every point in it.
    std::vector<PointPtr> points;
    for (int i = 0; i < 20; ++i) {
        points.push_back(std::make_shared<Point>(i, 0.0, 1.0 + 0.1 * i));
    }
    points.push_back(std::make_shared<Point>(9.8, 3e-10, 4.0));
    expectEveryPointKept(points, false, "near-collinear");

    auto const ring = PointSetModifier::hullRing(points);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->points().size(), 4u); // three corners and the closing repeat
    EXPECT_EQ(exactHull(points).corners, 3u);
}

TEST(PointSetToTinSurveyPoints, HullHoldsEveryPointOfAStakedEdgeExactly)
{
    // No point lies outside the hull ring by any rounding: each side turns left of every point
    // or has it on its line.
    unsigned seed = 900;
    for (double offset : OFFSETS) {
        for (auto const& sign : SIGNS) {
            std::vector<PointPtr> const points = stakedEdge(offset, sign[0], sign[1], 0.4, 1.3, seed++);
            auto const ring = PointSetModifier::hullRing(points);
            ASSERT_TRUE(ring);
            std::vector<PointPtr> corners = ring->points();
            Rational turn = 0; // the ring's own direction
            for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
                turn += exactCross(exactOf(*corners[0]), exactOf(*corners[k]), exactOf(*corners[k + 1]));
            }
            std::size_t outside = 0;
            for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
                for (auto const& p : points) {
                    Rational const side = exactCross(exactOf(*corners[k]), exactOf(*corners[k + 1]), exactOf(*p));
                    outside += (turn > 0 ? side < 0 : side > 0) ? 1 : 0;
                }
            }
            EXPECT_EQ(outside, 0u) << caseName(offset, sign[0], sign[1], 0.4, 1.3);
            EXPECT_EQ(corners.size() - 1, exactHull(points).corners);
        }
    }
}

TEST(PointSetToTinSurveyPoints, PointsLeftOutAreThoseFarFromEveryVertex)
{
    // A hand-made TIN over some of the set's points: a point at a vertex's position (another
    // object) or 5e-9 from one is kept by it, one 2e-8 away or far off is left out; a set with
    // regions leaves out nothing by this measure.
    PointPtr const a = std::make_shared<Point>(0, 0, 0), b = std::make_shared<Point>(10, 0, 0);
    PointPtr const c = std::make_shared<Point>(0, 10, 0);
    Tin tin;
    tin.addTriangle(a, b, c);
    PointPtr const same = std::make_shared<Point>(10, 0, 1.0), near = std::make_shared<Point>(5e-9, 10, 1.0);
    PointPtr const beyond = std::make_shared<Point>(2e-8, 0, 1.0), far = std::make_shared<Point>(3, 3, 1.0);
    PointSet set = setOf({a, b, c, same, near, beyond, far});
    std::vector<PointPtr> const out = PointSetToTin::pointsLeftOut(set, tin);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(std::find(out.begin(), out.end(), beyond) != out.end());
    EXPECT_TRUE(std::find(out.begin(), out.end(), far) != out.end());

    set.addRegion(PointSetModifier::hullRing({a, b, c}));
    EXPECT_TRUE(PointSetToTin::pointsLeftOut(set, tin).empty());

    EXPECT_DOUBLE_EQ(PointSetToTin::joinDistance(674500.0), 1e-8);
    EXPECT_GT(PointSetToTin::joinDistance(1e9), 1e-8);
}
