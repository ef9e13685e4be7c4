#include "orlin/core/Breakline.h"
#include "orlin/core/Edge.h"
#include "orlin/core/Point2D.h"
#include "orlin/core/PointRing.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/support/LaneThreads.h"
#include "orlin/util/PointSetModifier.h"
#include "orlin/util/PointSetToTin.h"
#include "orlin/util/TriangleRecord.h"

#include "RealDataTestSupport.h"
#include "TinTestSupport.h"

#include <gtest/gtest.h>
#include <trianglecui/TriangleProcess.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace tin::core;
using namespace tin::util;
using namespace tintest;

namespace {

double plane(double x, double y) { return 10.0 + 0.5 * x + 2.0 * y; }

PointPtr add(PointSet& set, double x, double y, double z)
{
    auto p = pt(x, y, z);
    set.addPoint(p);
    return p;
}

PointPtr addOnPlane(PointSet& set, double x, double y) { return add(set, x, y, plane(x, y)); }

// Corners of a square [x0, x0 + size]^2 on the plane, as a region of the set.
std::vector<PointPtr> squareRegion(PointSet& set, double x0, double size)
{
    std::vector<PointPtr> c{addOnPlane(set, x0, 0), addOnPlane(set, x0 + size, 0),
                            addOnPlane(set, x0 + size, size), addOnPlane(set, x0, size)};
    set.addRegion(std::make_shared<PointRing>(std::vector<PointPtr>{c[0], c[1], c[2], c[3], c[0]}));
    return c;
}

bool hasEdge(Tin const& tin, PointPtr const& a, PointPtr const& b)
{
    for (auto const& t : tin.findTriangleFromPoint(a)) {
        for (int k = 0; k < 3; ++k) {
            if (t->point(k).get() == b.get()) {
                return true;
            }
        }
    }
    return false;
}

double minAngleDegrees(Triangle const& t)
{
    double best = 180.0;
    for (int k = 0; k < 3; ++k) {
        auto const& a = *t.point(k);
        auto const& b = *t.point(k + 1);
        auto const& c = *t.point(k + 2);
        double ux = b.x() - a.x(), uy = b.y() - a.y(), vx = c.x() - a.x(), vy = c.y() - a.y();
        double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
        best = std::min(best, std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / M_PI);
    }
    return best;
}

// A hull triangulation of `positions` distinct positions, `boundary` of them on the hull's
// sides: 2V - B - 2 counter-clockwise triangles whose areas sum to the hull's, and the vertex
// ids number the vertices of the run, 0 .. V - 1.
void expectHullTriangulation(Tin const& tin, std::size_t positions, std::size_t boundary, double area,
                             double tolerance)
{
    auto const used = vertices(tin);
    EXPECT_EQ(used.size(), positions);
    EXPECT_EQ(tin.allTriangles().size(), 2 * positions - boundary - 2);
    EXPECT_NEAR(totalArea(tin), area, tolerance);
    std::vector<char> seen(positions, 0);
    for (Point const* p : used) {
        ASSERT_GE(p->id(), 0);
        ASSERT_LT(static_cast<std::size_t>(p->id()), positions);
        seen[static_cast<std::size_t>(p->id())] = 1;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(positions));
    for (auto const& t : tin.allTriangles()) {
        ASSERT_GT(signedArea(*t), 0.0);
    }
}

} // namespace

TEST(PointSetToTin, SetWithoutRegionsFillsItsHullWithItsOwnPoints)
{
    PointSet set;
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (int j = 0; j <= 6; ++j) {
        for (int i = 0; i <= 6; ++i) {
            bool border = i == 0 || j == 0 || i == 6 || j == 6;
            double x = border ? i : i + jitter(rng), y = border ? j : j + jitter(rng);
            addOnPlane(set, x, y);
        }
    }
    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    expectHullTriangulation(tin, set.allPoints().size(), 24, 36.0, 1e-9);
    auto used = vertices(tin);
    for (auto const& p : set.allPoints()) {
        EXPECT_TRUE(used.count(p.get())) << "a set point is no vertex";
    }
}

TEST(PointSetToTin, CrossingBreaklinesGetAnInterpolatedVertexNeverZero)
{
    PointSet set;
    squareRegion(set, 0, 10);
    auto a1 = add(set, 2, 2, 0.0), a2 = add(set, 8, 8, 10.0);
    auto b1 = add(set, 2, 8, 100.0), b2 = add(set, 8, 2, 100.0);
    set.addBreakline(a1, a2, true);
    set.addBreakline(b1, b2, true);

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    auto centre = tin.findPointsAt(Point2D(5, 5));
    ASSERT_EQ(centre.size(), 1u);
    // Along the first: 5; along the second: 100; the crossing takes their mean.
    EXPECT_NEAR(centre[0]->elevation(), 52.5, 1e-9);
    for (auto const& end : {a1, a2, b1, b2}) {
        EXPECT_TRUE(hasEdge(tin, centre[0], end));
    }
    EXPECT_EQ(vertices(tin).size(), 9u);
    EXPECT_NEAR(totalArea(tin), 100.0, 1e-9);
}

TEST(PointSetToTin, BreaklineCrossingRingSidesSplitsThem)
{
    // An L-shaped region; the breakline between two inner points leaves it through the
    // notch, crossing the sides y = 2 at (2.5, 2) and x = 2 at (2, 2.5).
    PointSet set;
    auto p0 = add(set, 0, 0, 1.0), p1 = add(set, 4, 0, 1.0), p2 = add(set, 4, 2, 1.0);
    auto p3 = add(set, 2, 2, 1.0), p4 = add(set, 2, 4, 1.0), p5 = add(set, 0, 4, 1.0);
    set.addRegion(std::make_shared<PointRing>(std::vector<PointPtr>{p0, p1, p2, p3, p4, p5, p0}));
    auto e1 = add(set, 3, 1.5, 3.0), e2 = add(set, 1, 3.5, 7.0);
    set.addBreakline(e1, e2, true);

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    EXPECT_GE(totalArea(tin), 12.0 - 1e-9);
    int crossings = 0;
    for (Point const* p : vertices(tin)) {
        EXPECT_GT(p->elevation(), 0.5) << "vertex at " << p->x() << ", " << p->y();
        // Side elevation 1 and breakline elevation 4 (at t = 0.25) or 5 (t = 0.5).
        if (std::hypot(p->x() - 2.5, p->y() - 2.0) < 1e-9) {
            EXPECT_NEAR(p->elevation(), 2.5, 1e-6);
            ++crossings;
        }
        if (std::hypot(p->x() - 2.0, p->y() - 2.5) < 1e-9) {
            EXPECT_NEAR(p->elevation(), 3.0, 1e-6);
            ++crossings;
        }
    }
    EXPECT_EQ(crossings, 2);
}

TEST(PointSetToTin, QualityPassInterpolatesNewVerticesInTheFirstPass)
{
    PointSet set;
    squareRegion(set, 0, 10);
    addOnPlane(set, 0.3, 9.1);
    addOnPlane(set, 5.0, 0.2);
    addOnPlane(set, 9.7, 6.0);
    std::size_t inputCount = set.allPoints().size();

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, true);
    auto used = vertices(tin);
    EXPECT_GT(used.size(), inputCount);
    for (Point const* p : used) {
        EXPECT_NEAR(p->elevation(), plane(p->x(), p->y()), 1e-9);
    }
    EXPECT_NEAR(totalArea(tin), 100.0, 1e-9);
    for (auto const& t : tin.allTriangles()) {
        EXPECT_GE(minAngleDegrees(*t), PointSetToTin::REFINED_MINIMUM_ANGLE - 1e-9);
    }
}

TEST(PointSetToTin, TwoRegionsAndABreaklineInOneOfThem)
{
    PointSet set;
    squareRegion(set, 0, 4);
    squareRegion(set, 10, 4);
    auto a = addOnPlane(set, 1, 1), b = addOnPlane(set, 3, 3);
    addOnPlane(set, 12, 2);
    set.addBreakline(a, b, true);

    Tin tin;
    ASSERT_NO_THROW(tin = PointSetToTin::convertCleanPointSet(set, false, false));
    EXPECT_NEAR(totalArea(tin), 32.0, 1e-9);
    EXPECT_TRUE(hasEdge(tin, a, b));
    EXPECT_EQ(vertices(tin).size(), set.allPoints().size());
}

TEST(PointSetToTin, NoInnerPointsLeavesInnerBreaklinesOut)
{
    PointSet set;
    auto corners = squareRegion(set, 0, 4);
    auto a = addOnPlane(set, 1, 1), b = addOnPlane(set, 3, 2);
    set.addBreakline(a, b, true);
    set.addBreakline(corners[0], b, true);

    Tin tin;
    ASSERT_NO_THROW(tin = PointSetToTin::convertCleanPointSet(set, true, false));
    EXPECT_EQ(tin.allTriangles().size(), 2u);
    EXPECT_EQ(vertices(tin).size(), 4u);
}

TEST(PointSetToTin, HolesLeaveNoHoleAndDuplicatesGiveOneVertex)
{
    PointSet set;
    squareRegion(set, 0, 4);
    auto h = std::vector<PointPtr>{addOnPlane(set, 1, 1), addOnPlane(set, 2, 1), addOnPlane(set, 1.5, 2)};
    set.addHole(std::make_shared<PointRing>(std::vector<PointPtr>{h[0], h[1], h[2], h[0]}));
    auto low = add(set, 3, 3, 1.0);
    auto high = add(set, 3, 3, 2.0);
    set.addBreakline(low, high, true); // zero length: joins one vertex to itself

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    EXPECT_NEAR(totalArea(tin), 16.0, 1e-9);
    EXPECT_EQ(tin.findPointsAt(Point2D(3, 3)).size(), 1u);
    EXPECT_EQ(vertices(tin).size(), set.allPoints().size() - 1);
}

TEST(PointSetToTin, CollinearSetGivesAnEmptyTin)
{
    PointSet set;
    for (int i = 0; i < 4; ++i) {
        addOnPlane(set, i, i);
    }
    EXPECT_TRUE(PointSetToTin::convertCleanPointSet(set, false, false).empty());
}

TEST(PointSetToTin, ConvertTakesNewVerticesFromTheBase)
{
    auto other = [](double x, double y) { return 100.0 + x - y; };
    Tin base = tinOf(gridTriangles(10, 10, [](int, int) { return false; }, other));

    PointSet set;
    squareRegion(set, 0, 10);
    auto a1 = addOnPlane(set, 2, 2), a2 = addOnPlane(set, 8, 7);
    auto b1 = addOnPlane(set, 2, 8), b2 = addOnPlane(set, 8, 3);
    set.addBreakline(a1, a2, true);
    set.addBreakline(b1, b2, true);

    Tin tin = PointSetToTin::convert(set, base, false);
    EXPECT_NEAR(totalArea(tin), 100.0, 1e-9);
    int fromBase = 0;
    for (Point const* p : vertices(tin)) {
        if (set.findPointsAt(Point2D(p->x(), p->y())).empty()) {
            ++fromBase;
            EXPECT_NEAR(p->elevation(), other(p->x(), p->y()), 1e-9);
        } else {
            EXPECT_NEAR(p->elevation(), plane(p->x(), p->y()), 1e-12);
        }
    }
    EXPECT_EQ(fromBase, 1);
}

namespace {

// Each triangle as its three point objects, starting at the lowest address, in TIN order.
std::vector<std::array<Point const*, 3>> cornerObjects(Tin const& tin)
{
    std::vector<std::array<Point const*, 3>> result;
    for (auto const& t : tin.allTriangles()) {
        std::array<Point const*, 3> c{t->point(0).get(), t->point(1).get(), t->point(2).get()};
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        result.push_back(c);
    }
    return result;
}

} // namespace

TEST(PointSetToTin, SetWithoutRegionsTriangulatesLikeItsPreparedCopy)
{
    // The set is read in place; the same conversion of the copy that createRegion and
    // cleanUpBreaklines make (hull region, holes gone, ring-side breaklines gone) is the
    // oracle. Repeated objects at hull corners, collinear hull points, a breakline on a
    // hull side and one crossing a hole's side are the cases the preparation decides.
    PointSet set;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::vector<PointPtr> grid;
    for (int j = 0; j <= 30; ++j) {
        for (int i = 0; i <= 30; ++i) {
            bool border = i == 0 || j == 0 || i == 30 || j == 30;
            grid.push_back(addOnPlane(set, border ? i : i + jitter(rng), border ? j : j + jitter(rng)));
        }
    }
    auto at = [&grid](int i, int j) { return grid[static_cast<std::size_t>(j * 31 + i)]; };
    add(set, 0, 0, 50.0);
    add(set, 30, 30, 60.0);
    set.addBreakline(at(0, 0), at(30, 0), true);
    set.addBreakline(at(3, 3), at(27, 20), true);
    set.addBreakline(at(3, 20), at(27, 3), true);
    set.addBreakline(at(10, 10), at(15, 10), true); // a side of the hole, which goes
    set.addHole(std::make_shared<PointRing>(std::vector<PointPtr>{at(10, 10), at(15, 10), at(12, 14), at(10, 10)}));

    PointSet prepared = PointSetModifier::cleanUpBreaklines(PointSetModifier::createRegion(set));
    ASSERT_EQ(prepared.allRegions().size(), 1u);
    ASSERT_TRUE(prepared.allHoles().empty());
    Tin expected = PointSetToTin::convertCleanPointSet(prepared, false, false);
    std::map<Point const*, int> expectedIds;
    for (auto const& p : set.allPoints()) {
        expectedIds[p.get()] = p->id();
    }

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    EXPECT_TRUE(set.allRegions().empty());
    EXPECT_EQ(set.allHoles().size(), 1u);
    EXPECT_EQ(set.allBreaklines().size(), 4u);
    auto got = cornerObjects(tin);
    auto want = cornerObjects(expected);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    for (auto const& p : set.allPoints()) {
        EXPECT_EQ(p->id(), expectedIds[p.get()]);
    }
    EXPECT_NEAR(totalArea(tin), 900.0, 1e-9);
}

TEST(PointSetToTin, NegativeAndPositiveZeroAreOnePosition)
{
    PointSet set;
    addOnPlane(set, 0.0, 0.0);
    addOnPlane(set, 4.0, 0.0);
    addOnPlane(set, 4.0, 4.0);
    addOnPlane(set, 0.0, 4.0);
    auto positive = add(set, 0.0, 2.0, 1.0);
    auto negative = std::make_shared<Point>(-0.0, 2.0, 1.0);
    set.addPoint(negative);
    addOnPlane(set, 2.0, 2.0);
    positive->setId(-7);
    negative->setId(-7);

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    EXPECT_EQ(tin.findPointsAt(Point2D(0.0, 2.0)).size(), 1u);
    // The one that does not stand for the position is no vertex of the run.
    bool positiveUsed = vertices(tin).count(positive.get()) != 0;
    EXPECT_EQ((positiveUsed ? negative : positive)->id(), -7);
    EXPECT_EQ(vertices(tin).size(), set.allPoints().size() - 1);
    std::set<int> ids;
    for (Point const* p : vertices(tin)) {
        ids.insert(p->id());
    }
    EXPECT_EQ(ids.size(), vertices(tin).size());
    EXPECT_EQ(*ids.rbegin(), static_cast<int>(ids.size()) - 1);
    EXPECT_NEAR(totalArea(tin), 16.0, 1e-12);
}

TEST(PointSetToTin, SurveyFarFromTheOriginKeepsEveryPositionOnceAndCountsByEuler)
{
    // A jittered grid at survey coordinates, its border on the hull's sides, with a second
    // object at every 97th position (another elevation, so not interned). Every position is
    // a vertex once, the first object there standing for it; a triangulation of V vertices
    // with B of them on the hull's boundary has 2V - B - 2 triangles; areas sum to the hull's.
    double const east = 512000.0, north = 5412000.0;
    int const n = 120;
    PointSet set;
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::vector<PointPtr> first;
    std::vector<PointPtr> repeats;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            bool border = i == 0 || j == 0 || i == n || j == n;
            double x = east + (border ? i : i + jitter(rng)), y = north + (border ? j : j + jitter(rng));
            first.push_back(add(set, x, y, 100.0 + 0.01 * i));
            if (first.size() % 97 == 0) {
                repeats.push_back(add(set, x, y, 200.0));
            }
        }
    }

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    expectHullTriangulation(tin, first.size(), 4 * static_cast<std::size_t>(n), double(n) * n, 1e-6);
    auto used = vertices(tin);
    for (auto const& p : first) {
        EXPECT_TRUE(used.count(p.get())) << "no vertex at " << p->x() << ", " << p->y();
    }
    for (auto const& p : repeats) {
        EXPECT_FALSE(used.count(p.get()));
    }
}

TEST(PointSetToTin, TinHoldsTheRunsTrianglesWithTheirCornersInOrderWhateverTheAddresses)
{
    // The conversion adds the run's triangles in an order of its own choosing (by where
    // their points lie in memory). Point objects made in shuffled order lie in memory
    // unrelated to the set's order; the TIN must still hold exactly the run's triangles, each
    // with its corners in the run's order. Oracle: the same run made here from the set's
    // points (hull corners first, then the points, each position once), its triangles mapped
    // to the point objects by position.
    int const n = 40;
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::vector<std::pair<double, double>> positions;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            bool border = i == 0 || j == 0 || i == n || j == n;
            positions.emplace_back(border ? i : i + jitter(rng), border ? j : j + jitter(rng));
        }
    }
    std::vector<std::size_t> creation(positions.size());
    for (std::size_t k = 0; k < creation.size(); ++k) {
        creation[k] = k;
    }
    std::shuffle(creation.begin(), creation.end(), rng);
    std::vector<PointPtr> objects(positions.size());
    for (std::size_t k : creation) {
        objects[k] = pt(positions[k].first, positions[k].second, plane(positions[k].first, positions[k].second));
    }
    PointSet set;
    for (auto const& p : objects) {
        set.addPoint(p);
    }

    std::vector<PointPtr> points = set.allPoints();
    auto ring = PointSetModifier::hullRing(points);
    ASSERT_TRUE(ring);
    std::vector<PointPtr> candidates = ring->points();
    candidates.pop_back(); // the closing repeat of the first corner
    std::size_t const sides = candidates.size();
    candidates.insert(candidates.end(), points.begin(), points.end());
    std::map<std::pair<double, double>, int> indexAt;
    std::map<std::pair<double, double>, Point const*> objectAt;
    std::vector<double> xy;
    for (auto const& p : candidates) {
        auto const at = std::make_pair(p->x(), p->y());
        if (indexAt.emplace(at, static_cast<int>(xy.size() / 2)).second) {
            objectAt[at] = p.get();
            xy.push_back(p->x());
            xy.push_back(p->y());
        }
    }
    std::vector<int> segments;
    for (std::size_t i = 0; i < sides; ++i) {
        segments.push_back(indexAt.at({candidates[i]->x(), candidates[i]->y()}));
        segments.push_back(indexAt.at({candidates[(i + 1) % sides]->x(), candidates[(i + 1) % sides]->y()}));
    }
    TriangleRecord record;
    std::vector<int> none;
    trianglecui::TriangleProcess::execute("pjzQ", xy, none, segments, none, none, none, record.get(), true);
    std::vector<std::array<Point const*, 3>> want;
    for (int t = 0; t < record->numberoftriangles; ++t) {
        std::array<Point const*, 3> corners{};
        for (int k = 0; k < 3; ++k) {
            int const v = record->trianglelist[3 * t + k];
            corners[static_cast<std::size_t>(k)] =
                objectAt.at({record->pointlist[2 * v], record->pointlist[2 * v + 1]});
        }
        want.push_back(corners);
    }

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    std::vector<std::array<Point const*, 3>> got;
    for (auto const& t : tin.allTriangles()) {
        got.push_back({t->point(0).get(), t->point(1).get(), t->point(2).get()});
    }
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got.size(), static_cast<std::size_t>(2 * n * n));
    EXPECT_EQ(got, want);
    // Each vertex lists every triangle it is a corner of.
    std::map<Point const*, std::size_t> cornerCount;
    for (auto const& c : want) {
        for (Point const* p : c) {
            ++cornerCount[p];
        }
    }
    for (auto const& p : objects) {
        EXPECT_EQ(tin.findTriangleFromPoint(p).size(), cornerCount[p.get()]);
    }
    EXPECT_NEAR(totalArea(tin), double(n) * n, 1e-9);
}

TEST(PointSetToTin, SurveyLargeEnoughForMappedArraysCountsByEuler)
{
    // Past a quarter of a million points the run's arrays (positions, hashes, the position
    // table, the vertex map, the reordered corner list) are mapped in 2 MiB pages rather than
    // taken from the heap. The result must not notice: every position a vertex, 2V - B - 2
    // triangles, areas summing to the square's, ids numbering the vertices.
    int const n = 520;
    PointSet set;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            bool border = i == 0 || j == 0 || i == n || j == n;
            addOnPlane(set, border ? i : i + jitter(rng), border ? j : j + jitter(rng));
        }
    }
    std::size_t const v = static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1);

    expectHullTriangulation(PointSetToTin::convertCleanPointSet(set, false, false), v, 4 * static_cast<std::size_t>(n),
                            double(n) * n, 1e-5);
}

// ---------------------------------------------------------------------------------
// Breaklines passing next to a point that is not their end.

namespace {

struct Slivers {
    std::size_t noArea = 0;          // height over the longest side under VertexSnapping::NO_HEIGHT
    std::size_t underMillimetre = 0; // under 1 mm
};

// Heights over the longest side, from coordinate differences (exact for points of one survey)
// multiplied out in long double.
Slivers sliversOf(Tin const& tin)
{
    Slivers s;
    for (auto const& t : tin.allTriangles()) {
        long double const ux = t->point(1)->x() - t->point(0)->x(), uy = t->point(1)->y() - t->point(0)->y();
        long double const vx = t->point(2)->x() - t->point(0)->x(), vy = t->point(2)->y() - t->point(0)->y();
        long double const twiceArea = std::fabs(ux * vy - uy * vx);
        long double longest = 0.0L;
        for (int k = 0; k < 3; ++k) {
            longest = std::max(longest, std::hypot(static_cast<long double>(t->point(k + 1)->x()) - t->point(k)->x(),
                                                   static_cast<long double>(t->point(k + 1)->y()) - t->point(k)->y()));
        }
        long double const height = longest > 0.0L ? twiceArea / longest : 0.0L;
        s.noArea += height < 1e-10L ? 1 : 0;
        s.underMillimetre += height < 1e-3L ? 1 : 0;
    }
    return s;
}

// The vertices by which the TIN's edges lead from a to c along the segment between them (each
// step to the next vertex within 1e-9 of the segment, further along it); empty when they do not.
std::vector<Point const*> edgePath(Tin const& tin, PointPtr const& a, PointPtr const& c)
{
    long double const dx = c->x() - a->x(), dy = c->y() - a->y();
    long double const length2 = dx * dx + dy * dy;
    auto along = [&](Point const& p) { return ((p.x() - a->x()) * dx + (p.y() - a->y()) * dy) / length2; };
    auto offLine = [&](Point const& p) {
        return std::fabs(dx * (p.y() - a->y()) - dy * (p.x() - a->x())) / std::sqrt(length2);
    };
    PointPtr at = a;
    std::vector<Point const*> path{a.get()};
    while (at.get() != c.get()) {
        PointPtr next;
        for (auto const& t : tin.findTriangleFromPoint(at)) {
            for (int k = 0; k < 3; ++k) {
                PointPtr const& p = t->point(k);
                if (p.get() != at.get() && along(*p) > along(*at) && offLine(*p) < 1e-9L &&
                    (!next || along(*p) < along(*next))) {
                    next = p;
                }
            }
        }
        if (!next) {
            return {};
        }
        at = next;
        path.push_back(at.get());
    }
    return path;
}

bool edgesFollow(Tin const& tin, PointPtr const& a, PointPtr const& c) { return !edgePath(tin, a, c).empty(); }

} // namespace

TEST(PointSetToTin, GridPointBesideABreaklineIsPassedThroughNotLeftUnderATriangleOfNoArea)
{
    // A 1 m grid whose point (3, 4) stands 1e-12 beside the breakline (4, 2)-(2, 6): the
    // breakline goes through it rather than keeping a triangle 4.5e-13 m high over itself.
    for (bool quality : {false, true}) {
        PointSet set;
        std::map<std::pair<int, int>, PointPtr> grid;
        for (int j = 0; j <= 8; ++j) {
            for (int i = 0; i <= 8; ++i) {
                double const y = (i == 3 && j == 4) ? 4.0 + 1e-12 : j;
                grid[{i, j}] = addOnPlane(set, i, y);
            }
        }
        PointPtr const a = grid[{4, 2}], c = grid[{2, 6}], beside = grid[{3, 4}];
        set.addBreakline(a, c, true);

        Tin tin = PointSetToTin::convertCleanPointSet(set, false, quality);
        EXPECT_EQ(sliversOf(tin).noArea, 0u) << (quality ? "refined" : "plain");
        // Refinement may cut the breakline further.
        auto const path = edgePath(tin, a, c);
        EXPECT_NE(std::find(path.begin(), path.end(), beside.get()), path.end()) << (quality ? "refined" : "plain");
        if (!quality) {
            EXPECT_EQ(path, (std::vector<Point const*>{a.get(), beside.get(), c.get()}));
        }
        EXPECT_NEAR(totalArea(tin), 64.0, 1e-9);
        auto used = vertices(tin);
        for (auto const& p : set.allPoints()) {
            EXPECT_TRUE(used.count(p.get()));
        }
    }
}

TEST(PointSetToTin, ConvertOnABasePassesTheBreaklineThroughThePointBesideIt)
{
    Tin base = tinOf(gridTriangles(8, 8, [](int, int) { return false; }, plane));
    PointSet set;
    squareRegion(set, 0, 8);
    PointPtr const a = addOnPlane(set, 4, 2), c = addOnPlane(set, 2, 6);
    PointPtr const beside = addOnPlane(set, 3, 4 - 3e-11);
    addOnPlane(set, 5, 5);
    set.addBreakline(a, c, true);

    Tin tin = PointSetToTin::convert(set, base, false);
    EXPECT_EQ(sliversOf(tin).noArea, 0u);
    EXPECT_TRUE(edgesFollow(tin, a, c));
    EXPECT_NEAR(totalArea(tin), 64.0, 1e-9);
}

TEST(PointSetToTin, RingSideIsPassedThroughAPointJustInsideIt)
{
    PointSet set;
    auto corners = squareRegion(set, 0, 4);
    PointPtr const inside = addOnPlane(set, 1.5, 4 - 2e-11);
    addOnPlane(set, 2, 2);
    addOnPlane(set, 3, 1);

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    EXPECT_EQ(sliversOf(tin).noArea, 0u);
    EXPECT_TRUE(hasEdge(tin, corners[2], inside));
    EXPECT_TRUE(hasEdge(tin, inside, corners[3]));
    EXPECT_NEAR(totalArea(tin), 16.0, 1e-9);
}

namespace {

// Breaklines drawn along real survey points: every run of three points of the survey that lie
// on one line in their written centimetres (the middle one strictly between the others, the
// outer ones at most 4 m apart), drawn from the first to the last. In binary the middle point
// lies a rounding off the line, on either side; with `nudge` the survey is first moved next to
// the origin and every middle point put 1e-12 beside its line instead, sides alternating.
struct SurveyWithBreaklines {
    PointSet set;
    std::vector<std::pair<PointPtr, PointPtr>> breaklines;
    std::vector<PointPtr> middles;
};

SurveyWithBreaklines surveyWithBreaklines(std::string const& file, bool nudge)
{
    auto const xyz = realdata::readXyzLines(realdata::dataPath("points/" + file));
    std::vector<std::array<long long, 2>> cents;
    std::map<std::array<long long, 2>, std::size_t> first;
    for (auto const& p : xyz) {
        std::array<long long, 2> const c{std::llround(p[0] * 100.0), std::llround(p[1] * 100.0)};
        if (first.emplace(c, cents.size()).second) {
            cents.push_back(c);
        }
    }
    std::vector<std::size_t> order(cents.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return cents[i] < cents[j]; });

    long long const reach = 400;
    std::map<std::size_t, std::pair<std::size_t, std::size_t>> middleOf; // the first line found
    std::set<std::pair<std::size_t, std::size_t>> lines;
    for (std::size_t oi = 0; oi < order.size(); ++oi) {
        auto const& a = cents[order[oi]];
        for (std::size_t oj = oi + 1; oj < order.size() && cents[order[oj]][0] - a[0] <= reach; ++oj) {
            auto const& c = cents[order[oj]];
            long long const dx = c[0] - a[0], dy = c[1] - a[1];
            if (dx * dx + dy * dy > reach * reach) {
                continue;
            }
            for (std::size_t ok = oi + 1; ok < oj; ++ok) {
                auto const& b = cents[order[ok]];
                long long const px = b[0] - a[0], py = b[1] - a[1];
                long long const along = px * dx + py * dy;
                if (dx * py - dy * px == 0 && along > 0 && along < dx * dx + dy * dy) {
                    lines.emplace(order[oi], order[oj]);
                    middleOf.emplace(order[ok], std::make_pair(order[oi], order[oj]));
                }
            }
        }
    }

    long long const east = nudge ? cents[order.front()][0] : 0;
    long long const north = nudge ? cents[order.front()][1] : 0;
    std::vector<std::array<double, 2>> at(cents.size());
    for (std::size_t i = 0; i < cents.size(); ++i) {
        at[i] = {static_cast<double>(cents[i][0] - east) / 100.0, static_cast<double>(cents[i][1] - north) / 100.0};
    }
    SurveyWithBreaklines s;
    int side = 1;
    for (auto const& [b, line] : middleOf) {
        if (!nudge) {
            break;
        }
        // Lines ending at b keep b where it is.
        bool isEnd = false;
        for (auto const& l : lines) {
            isEnd = isEnd || l.first == b || l.second == b;
        }
        if (isEnd) {
            continue;
        }
        auto const& a = at[line.first];
        auto const& c = at[line.second];
        long double const dx = c[0] - a[0], dy = c[1] - a[1];
        long double const length = std::sqrt(dx * dx + dy * dy);
        long double const t = ((at[b][0] - a[0]) * dx + (at[b][1] - a[1]) * dy) / (length * length);
        at[b] = {static_cast<double>(a[0] + t * dx - side * 1e-12L * dy / length),
                 static_cast<double>(a[1] + t * dy + side * 1e-12L * dx / length)};
        side = -side;
    }
    std::vector<PointPtr> points(cents.size());
    for (std::size_t i = 0; i < cents.size(); ++i) {
        points[i] = pt(at[i][0], at[i][1], xyz[i][2]);
        s.set.addPoint(points[i]);
    }
    for (auto const& [a, c] : lines) {
        s.set.addBreakline(points[a], points[c], true);
        s.breaklines.emplace_back(points[a], points[c]);
    }
    for (auto const& m : middleOf) {
        s.middles.push_back(points[m.first]);
    }
    return s;
}

} // namespace

class PointSetToTinRealBreaklines : public ::testing::TestWithParam<std::tuple<std::string, bool>> {
};

TEST_P(PointSetToTinRealBreaklines, BreaklinesAlongSurveyPointsLeaveNoTriangleOfNoArea)
{
    auto const& [file, nudge] = GetParam();
    SurveyWithBreaklines s = surveyWithBreaklines(file, nudge);
    ASSERT_GT(s.breaklines.size(), 10u);

    Tin tin = PointSetToTin::convertCleanPointSet(s.set, false, false);
    Slivers const slivers = sliversOf(tin);
    std::cout << "[ slivers  ] " << file << (nudge ? " nudged" : "") << ": " << s.breaklines.size()
              << " breaklines, " << tin.allTriangles().size() << " triangles, " << slivers.underMillimetre
              << " under 1 mm high, " << slivers.noArea << " of no area\n";
    EXPECT_EQ(slivers.noArea, 0u);
    for (auto const& [a, c] : s.breaklines) {
        EXPECT_TRUE(edgesFollow(tin, a, c)) << "breakline from " << a->x() << ", " << a->y();
    }
    auto used = vertices(tin);
    for (auto const& m : s.middles) {
        EXPECT_TRUE(used.count(m.get())) << "no vertex at " << m->x() << ", " << m->y();
    }
}

INSTANTIATE_TEST_SUITE_P(Surveys, PointSetToTinRealBreaklines,
                         ::testing::Combine(::testing::Values("sample_c-ground.tpo", "warsaw_small-ground.tpo",
                                                              "autzen-bmx-2010-ground.tpo"),
                                            ::testing::Bool()));

TEST(PointSetToTin, PointsCloserThanRoundingAreOneVertexLikePointsAtOnePosition)
{
    // Two survey points a few 1e-11 apart (two elevations, so not one point object), near the
    // origin and at survey coordinates (there two units in the last place apart): any triangle
    // with both as corners has no area. The first entered stands for both, as for points at one
    // exact position; a breakline ending at the other ends at it.
    for (auto [quality, east, north] : {std::make_tuple(false, 0.0, 0.0), std::make_tuple(true, 0.0, 0.0),
                                        std::make_tuple(false, 674500.0, 1206700.0),
                                        std::make_tuple(true, 674500.0, 1206700.0)}) {
        PointSet set;
        std::map<std::pair<int, int>, PointPtr> grid;
        for (int j = 0; j <= 6; ++j) {
            for (int i = 0; i <= 6; ++i) {
                grid[{i, j}] = add(set, east + i + 0.1 * std::sin(i * j), north + j + 0.1 * std::cos(i + j), 10.0);
            }
        }
        PointPtr const first = grid[{3, 3}];
        double const dx = east > 0.0 ? 2.0 * (std::nextafter(first->x(), 1e7) - first->x()) : 3e-11;
        double const dy = east > 0.0 ? -2.0 * (std::nextafter(first->y(), 1e7) - first->y()) : -2e-11;
        PointPtr const second = add(set, first->x() + dx, first->y() + dy, 12.0);
        ASSERT_TRUE(second->x() != first->x() && second->y() != first->y());
        PointPtr const other = grid[{1, 5}];
        set.addBreakline(second, other, true);

        Tin tin = PointSetToTin::convertCleanPointSet(set, false, quality);
        std::string const run = std::string(quality ? "refined" : "plain") + (east > 0.0 ? " far out" : "");
        EXPECT_EQ(sliversOf(tin).noArea, 0u) << run;
        auto used = vertices(tin);
        EXPECT_TRUE(used.count(first.get())) << run;
        EXPECT_FALSE(used.count(second.get())) << run;
        EXPECT_EQ(second->id(), first->id()) << run;
        EXPECT_TRUE(edgesFollow(tin, first, other)) << run;
        if (!quality) {
            EXPECT_EQ(used.size(), set.allPoints().size() - 1);
            std::set<int> ids;
            for (Point const* p : used) {
                ids.insert(p->id());
            }
            EXPECT_EQ(ids.size(), used.size()) << "ids number the vertices of the run";
            EXPECT_EQ(*ids.rbegin(), static_cast<int>(used.size()) - 1);
        }
    }
}

namespace {

// Helper threads forced for the life of the object.
struct LanesFor {
    explicit LanesFor(int threads) { tin::support::LaneThreads::setForTests(threads); }
    ~LanesFor() { tin::support::LaneThreads::setForTests(-1); }
};

} // namespace

TEST(PointSetToTin, PointsCloserThanRoundingInALargeSurveyAreFoundSideBySide)
{
    // A survey large enough for its triangles to be looked at on helper threads, with a second
    // point a rounding beside every 997th one: each pair is one vertex, and every position
    // (the pairs' first points) a vertex once, 2V - B - 2 triangles.
    LanesFor const lanes(2);
    int const n = 420;
    PointSet set;
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::vector<std::pair<PointPtr, PointPtr>> pairs;
    std::size_t count = 0;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            bool border = i == 0 || j == 0 || i == n || j == n;
            PointPtr p = addOnPlane(set, border ? i : i + jitter(rng), border ? j : j + jitter(rng));
            if (!border && ++count % 997 == 0) {
                pairs.emplace_back(p, add(set, p->x() + 4e-11, p->y() + 3e-11, p->elevation() + 1.0));
            }
        }
    }
    ASSERT_GT(pairs.size(), 100u);
    std::size_t const positions = static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1);

    Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
    EXPECT_EQ(sliversOf(tin).noArea, 0u);
    expectHullTriangulation(tin, positions, 4 * static_cast<std::size_t>(n), double(n) * n, 1e-6);
    auto used = vertices(tin);
    for (auto const& [first, second] : pairs) {
        EXPECT_TRUE(used.count(first.get()));
        EXPECT_FALSE(used.count(second.get()));
        EXPECT_EQ(second->id(), first->id());
    }
}
