// Cut and fill on sloped and uneven bases, checked against an integration of the difference
// from its definition (orlin/testsupport/CutFillOracle.h): a plane tilted across the base,
// raised and lowered ground joined by ground left as it was, a subdivision left at the base's
// heights beside a raised part, the whole and a drawn region. And edited TINs as they come
// back from TIN archives: the two TINs then share their vertex objects (the reader interns
// points) but no triangle objects. The comparison leaves out the triangles both stand on; the
// result must be that of TINs built from points of their own, which share nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "IoTestSupport.h"
#include "OverlayTestSupport.h"
#include "TinTestSupport.h"
#include "orlin/core/Point.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/Polygon.h"
#include "orlin/io/TinTinExporter.h"
#include "orlin/io/TinTinImporter.h"
#include "orlin/support/LaneThreads.h"
#include "orlin/testsupport/CutFillOracle.h"
#include "orlin/testsupport/RectanglePairs.h"
#include "orlin/util/PolygonToTin.h"
#include "orlin/util/TinDifferences.h"
#include "orlin/util/TinMerge.h"

using tin::core::Point;
using tin::core::Tin;
using tin::util::TinDifferences;

namespace {

struct Sums {
    double plus = 0.0;
    double minus = 0.0;
};

Sums differences(Tin const& a, Tin const& b)
{
    bool ok = false;
    Sums s;
    TinDifferences::calculateDifferences(a, b, &ok, &s.plus, &s.minus);
    EXPECT_TRUE(ok);
    return s;
}

// The TIN over new point objects of its own (not the point factory's), so that it shares no
// vertex, edge or triangle with any other TIN.
Tin detached(Tin const& tin)
{
    std::map<Point const*, std::shared_ptr<Point>> copies;
    auto copyOf = [&](std::shared_ptr<Point> const& p) {
        auto& c = copies[p.get()];
        if (!c) {
            c = std::make_shared<Point>(p->x(), p->y(), p->elevation());
        }
        return c;
    };
    Tin result;
    for (auto const& t : tin.allTriangles()) {
        result.addTriangle(copyOf(t->point1()), copyOf(t->point2()), copyOf(t->point3()));
    }
    return result;
}

Tin readBack(Tin const& tin, std::string const& name)
{
    std::string const path = iotest::scratchFile(name);
    tin::io::TinTinExporter().exportTin(path.c_str(), tin);
    return tin::io::TinTinImporter().importTin(path.c_str());
}

// A wavy survey of jittered points over [0, 10]^2 and a tilted plane near its elevation merged
// into a copy of it (add or subtract) over a random rectangle that may reach past its edge.
struct RandomEdit {
    Tin base;
    Tin edited;
};

RandomEdit randomEdit(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int const side = 5 + static_cast<int>(unit(random) * 5);
    double const a = 0.2 + unit(random), b = 0.5 * unit(random);
    std::vector<overlaytest::Vertex> vertices;
    for (int j = 0; j <= side; ++j) {
        for (int i = 0; i <= side; ++i) {
            bool const rim = i == 0 || j == 0 || i == side || j == side;
            double const x = 10.0 * (i + (rim ? 0.0 : 0.6 * (unit(random) - 0.5))) / side;
            double const y = 10.0 * (j + (rim ? 0.0 : 0.6 * (unit(random) - 0.5))) / side;
            vertices.push_back({x, y, a * std::sin(0.7 * x) + b * y});
        }
    }
    RandomEdit edit;
    edit.base = overlaytest::makeTin(vertices, overlaytest::delaunay(vertices));

    double const x0 = 9.0 * unit(random) - 1.0, y0 = 9.0 * unit(random) - 1.0;
    double const w = 1.0 + 4.0 * unit(random), h = 1.0 + 4.0 * unit(random);
    // Mostly above the base for an addition, mostly below it for a subtraction.
    bool const adds = unit(random) < 0.5;
    double const level = a * std::sin(0.7 * x0) + b * y0 + (adds ? 1.0 : -1.0) * (2.0 * unit(random) - 0.5);
    double const tilt = unit(random) - 0.5;
    int const cells = 1 + static_cast<int>(unit(random) * 3);
    std::vector<overlaytest::Vertex> patchVertices;
    std::vector<overlaytest::Corners> patchTriangles;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            double const x = x0 + w * i / cells, y = y0 + h * j / cells;
            patchVertices.push_back({x, y, level + tilt * (x - x0)});
        }
    }
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            int const p = j * (cells + 1) + i;
            patchTriangles.push_back({p, p + 1, p + cells + 2});
            patchTriangles.push_back({p, p + cells + 2, p + cells + 1});
        }
    }
    Tin const patch = overlaytest::makeTin(patchVertices, patchTriangles);
    bool ok = false;
    edit.edited = adds ? tin::util::TinMerge::add(edit.base, patch, &ok, nullptr, nullptr, nullptr)
                                     : tin::util::TinMerge::sub(edit.base, patch, &ok, nullptr, nullptr, nullptr);
    EXPECT_TRUE(ok);
    return edit;
}

}  // namespace

TEST(TinDifferencesTest, TinsReadBackFromArchivesGiveTheSumsOfTinsThatShareNothing)
{
    std::mt19937 random(20240611);
    int changed = 0;
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        RandomEdit const edit = randomEdit(random);
        Tin const base = readBack(edit.base, "differences_base.tin");
        Tin const edited = readBack(edit.edited, "differences_edited.tin");
        // What the comparison meets after a reopen: the vertices are the same objects, the
        // triangles are not.
        ASSERT_EQ(tintest::vertices(base), tintest::vertices(edit.base));
        for (auto const& t : edited.allTriangles()) {
            ASSERT_FALSE(base.containsTriangle(t));
        }

        Sums const full = differences(detached(edit.base), detached(edit.edited));
        double const scale = full.plus - full.minus + 1e-12;
        changed += full.plus - full.minus > 1e-9 ? 1 : 0;
        for (auto const& [name, sums] : {std::make_pair("read back", differences(base, edited)),
                                         std::make_pair("in memory", differences(edit.base, edit.edited))}) {
            SCOPED_TRACE(name);
            EXPECT_GE(sums.plus, 0.0);
            EXPECT_LE(sums.minus, 0.0);
            EXPECT_NEAR(sums.plus, full.plus, 1e-9 * scale);
            EXPECT_NEAR(sums.minus, full.minus, 1e-9 * scale);
        }
    }
    EXPECT_GT(changed, 40) << "most random edits change the surface";
}

namespace {

// Survey coordinates: far enough from the origin that a careless product loses millimetres.
constexpr double X0 = 639920.0;
constexpr double Y0 = 485150.0;

// The Delaunay TIN of a jittered 16 x 16 grid over [X0, X0 + 60] x [Y0, Y0 + 60] under z(x, y)
// (x and y from the corner X0, Y0).
Tin survey(std::function<double(double, double)> const& z, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-1.2, 1.2);
    std::vector<overlaytest::Vertex> vertices;
    for (int j = 0; j <= 15; ++j) {
        for (int i = 0; i <= 15; ++i) {
            bool const rim = i == 0 || j == 0 || i == 15 || j == 15;
            double const x = 4.0 * i + (rim ? 0.0 : jitter(random));
            double const y = 4.0 * j + (rim ? 0.0 : jitter(random));
            vertices.push_back({X0 + x, Y0 + y, z(x, y)});
        }
    }
    return overlaytest::makeTin(vertices, overlaytest::delaunay(vertices));
}

double sloped(double x, double y)
{
    return 102.0 + 0.03 * x - 0.02 * y;
}

double uneven(double x, double y)
{
    return 98.0 + 0.8 * std::sin(x / 7.0) * std::cos(y / 9.0) + 0.01 * x;
}

// Every triangle of `tin` split into four at the middles of its sides, each middle shared by
// the triangles on both sides, at the base's height there (the mean of the side's ends, or
// when `interpolated` the base's own interpolation, as a brush finds it) plus lift(x, y).
Tin subdivided(Tin const& tin, bool interpolated, std::function<double(double, double)> const& lift)
{
    std::map<std::pair<Point const*, Point const*>, std::shared_ptr<Point>> middles;
    auto middle = [&](std::shared_ptr<Point> const& p, std::shared_ptr<Point> const& q) {
        auto& m = middles[std::make_pair(std::min(p.get(), q.get()), std::max(p.get(), q.get()))];
        if (!m) {
            double const x = (p->x() + q->x()) / 2.0, y = (p->y() + q->y()) / 2.0;
            double z = (p->elevation() + q->elevation()) / 2.0;
            if (interpolated) {
                EXPECT_TRUE(tin.interpolatedElevation(tin::core::Point2D(x, y), &z));
            }
            m = std::make_shared<Point>(x, y, z + lift(x - X0, y - Y0));
        }
        return m;
    };
    Tin result;
    for (auto const& t : tin.allTriangles()) {
        auto const& a = t->point1();
        auto const& b = t->point2();
        auto const& c = t->point3();
        auto const ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        result.addTriangle(a, ab, ca);
        result.addTriangle(ab, b, bc);
        result.addTriangle(ca, bc, c);
        result.addTriangle(ab, bc, ca);
    }
    return result;
}

// A smooth bump of height h over the disc of radius r around (cx, cy), nothing outside.
std::function<double(double, double)> bump(double cx, double cy, double r, double h)
{
    return [=](double x, double y) {
        double const q = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r);
        return q < 1.0 ? h * (1.0 - q) * (1.0 - q) : 0.0;
    };
}

// calculateDifferences of (a, b), whole or within `within`, against the oracle.
void expectAgreesWithTheDefinition(Tin const& a, Tin const& b, std::vector<cutfilltest::ConvexPart> const& region = {},
                                   Tin const* within = nullptr)
{
    bool ok = false;
    double plus = -1.0, minus = 1.0;
    if (within != nullptr) {
        TinDifferences::calculateDifferences(a, b, *within, &ok, &plus, &minus);
    } else {
        TinDifferences::calculateDifferences(a, b, &ok, &plus, &minus);
    }
    ASSERT_TRUE(ok);
    EXPECT_GE(plus, 0.0);
    EXPECT_LE(minus, 0.0);
    EXPECT_EQ(cutfilltest::disagreement(plus, minus, cutfilltest::integrate(a, b, region)), "");
}

}  // namespace

TEST(TinDifferencesTest, PlaneTiltedAcrossSlopedAndUnevenBasesAgreesWithTheDefinition)
{
    for (auto const& [name, ground] : {std::make_pair("sloped", &sloped), std::make_pair("uneven", &uneven)}) {
        SCOPED_TRACE(name);
        Tin const base = survey(ground, 3);
        // Its own triangulation, crossing the base along a line through many of its triangles.
        auto const tilt = [ground = ground](double x, double y) {
            return ground(30.0, 30.0) + 0.05 * (x - 30.0) + 0.01 * (y - 30.0);
        };
        Tin const plane = survey(tilt, 5);
        cutfilltest::CutFill const crossing = cutfilltest::integrate(base, plane);
        ASSERT_GT(crossing.cut, 10.0);
        ASSERT_GT(crossing.fill, 10.0);
        expectAgreesWithTheDefinition(base, plane);
        expectAgreesWithTheDefinition(plane, base);
        // The plane merged into the base where it lies higher, over a patch beyond the base's rim.
        std::vector<overlaytest::Vertex> corners;
        for (auto const& [x, y] : {std::make_pair(12.0, 8.0), std::make_pair(70.0, 8.0), std::make_pair(70.0, 50.0),
                                   std::make_pair(12.0, 50.0)}) {
            corners.push_back({X0 + x, Y0 + y, tilt(x, y)});
        }
        bool ok = false;
        Tin const patch = overlaytest::makeTin(corners, {{0, 1, 2}, {0, 2, 3}});
        Tin const edited = tin::util::TinMerge::add(base, patch, &ok, nullptr, nullptr, nullptr);
        ASSERT_TRUE(ok);
        expectAgreesWithTheDefinition(base, edited);
    }
}

// A grid patch of n x n cells over [x0, x1] x [y0, y1] under z(x, y) (x and y from X0, Y0).
Tin patch(double x0, double y0, double x1, double y1, int n, std::function<double(double, double)> const& z)
{
    std::vector<overlaytest::Vertex> vertices;
    std::vector<overlaytest::Corners> triangles;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            double const x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * j / n;
            vertices.push_back({X0 + x, Y0 + y, z(x, y)});
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            int const p = j * (n + 1) + i;
            triangles.push_back({p, p + 1, p + n + 2});
            triangles.push_back({p, p + n + 2, p + n + 1});
        }
    }
    return overlaytest::makeTin(vertices, triangles);
}

// A mound added north of the line y = cy and a trench cut south of it, each from a patch 20 m
// wide that sinks below the ground (mound) or rises above it (trench) towards its rim, where
// the base stays beside it: one connected edit whose raised and lowered parts meet where the
// two surfaces coincide.
Tin moundBesideTrench(Tin const& base, double (*ground)(double, double), double cx, double cy, double h)
{
    auto const arch = [=](double x, double y, double y0) {
        return h * std::sin(M_PI * (x - cx + 10.0) / 20.0) * std::sin(M_PI * (y - y0) / 12.0) - 0.2;
    };
    bool ok = false;
    Tin const mound = patch(cx - 10, cy, cx + 10, cy + 12, 5, [&](double x, double y) { return ground(x, y) + arch(x, y, cy); });
    Tin const trench = patch(cx - 10, cy - 12, cx + 10, cy, 5, [&](double x, double y) { return ground(x, y) - arch(x, y, cy - 12); });
    Tin const added = tin::util::TinMerge::add(base, mound, &ok, nullptr, nullptr, nullptr);
    EXPECT_TRUE(ok);
    Tin const edited = tin::util::TinMerge::sub(added, trench, &ok, nullptr, nullptr, nullptr);
    EXPECT_TRUE(ok);
    return edited;
}

TEST(TinDifferencesTest, RaisedAndLoweredGroundJoinedByUntouchedGroundCountsBothSides)
{
    // Both volumes, not only their net, must come out.
    std::mt19937 random(59);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (auto const& [name, ground] : {std::make_pair("sloped", &sloped), std::make_pair("uneven", &uneven)}) {
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(k));
            Tin const base = survey(ground, 23 + k);
            Tin const edited = moundBesideTrench(base, ground, 15.0 + 30.0 * unit(random), 15.0 + 30.0 * unit(random),
                                                 0.3 + unit(random));
            bool differed = false;
            double plus = 0.0, minus = 0.0;
            TinDifferences::calculateDifferences(base, edited, &differed, &plus, &minus);
            ASSERT_TRUE(differed);
            cutfilltest::CutFill const expected = cutfilltest::integrate(base, edited);
            ASSERT_GT(expected.fill, 1.0);
            ASSERT_GT(expected.cut, 1.0);
            EXPECT_EQ(cutfilltest::disagreement(plus, minus, expected), "");
            // The other way round, cut and fill change places.
            expectAgreesWithTheDefinition(edited, base);
        }
    }
    // The same with every base triangle split in four, the middles of the sides raised under
    // one bump and lowered under another, the band between them left at the base's heights.
    for (bool const interpolated : {false, true}) {
        SCOPED_TRACE(interpolated ? "middles interpolated" : "middles averaged");
        Tin const base = survey(&uneven, 7);
        Tin const edited = subdivided(base, interpolated, [](double x, double y) {
            return bump(18.0, 30.0, 12.0, 0.9)(x, y) + bump(44.0, 30.0, 12.0, -0.7)(x, y);
        });
        expectAgreesWithTheDefinition(base, edited);
        expectAgreesWithTheDefinition(edited, base);
    }
}

TEST(TinDifferencesTest, SubdivisionLeftAtTheBaseHeightsBesideARaisedPartHasNoCut)
{
    Tin const base = survey(&uneven, 11);
    Tin const once = subdivided(base, true, bump(40.0, 20.0, 9.0, 0.5));
    // A second subdivision of the same kind, its new corners on the edited surface.
    Tin const twice = subdivided(once, true, [](double, double) { return 0.0; });
    for (Tin const* edited : {&once, &twice}) {
        bool ok = false;
        double plus = 0.0, minus = 1.0;
        TinDifferences::calculateDifferences(base, *edited, &ok, &plus, &minus);
        ASSERT_TRUE(ok);
        cutfilltest::CutFill const expected = cutfilltest::integrate(base, *edited);
        EXPECT_GT(expected.fill, 5.0);
        EXPECT_LT(expected.cut, 1e-9);
        EXPECT_EQ(cutfilltest::disagreement(plus, minus, expected), "");
        EXPECT_LE(-minus, 1e-9) << "rounding noise, not ground";
    }
}

TEST(TinDifferencesTest, DrawnRegionCountsTheEditInsideItOnly)
{
    Tin const base = survey(&sloped, 13);
    Tin const edited = moundBesideTrench(base, &sloped, 30.0, 32.0, 0.9);
    // An L across the mound and the trench and beyond the TINs' rim, drawn counter-clockwise and clockwise;
    // the definition is given it as the two rectangles it is made of.
    std::vector<std::pair<double, double>> l = {{10, 20}, {70, 20}, {70, 34}, {30, 34}, {30, 65}, {10, 65}};
    std::vector<cutfilltest::ConvexPart> const parts = {
        {{X0 + 10, Y0 + 20}, {X0 + 70, Y0 + 20}, {X0 + 70, Y0 + 34}, {X0 + 10, Y0 + 34}},
        {{X0 + 10, Y0 + 34}, {X0 + 30, Y0 + 34}, {X0 + 30, Y0 + 65}, {X0 + 10, Y0 + 65}}};
    for (bool const reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        tin::core::Polygon polygon;
        for (auto const& [x, y] : l) {
            polygon.addPoint(tin::core::Point2D(X0 + x, Y0 + y));
        }
        if (reversed) {
            tin::core::Polygon back;
            for (auto it = l.rbegin(); it != l.rend(); ++it) {
                back.addPoint(tin::core::Point2D(X0 + it->first, Y0 + it->second));
            }
            polygon = back;
        }
        Tin const region = tin::util::PolygonToTin::convert(polygon);
        ASSERT_FALSE(region.empty());
        expectAgreesWithTheDefinition(base, edited, parts, &region);
        expectAgreesWithTheDefinition(edited, base, parts, &region);
    }
    // A region beside the TINs holds nothing.
    tin::core::Polygon away;
    for (auto const& [x, y] : {std::make_pair(100.0, 0.0), std::make_pair(120.0, 0.0), std::make_pair(110.0, 9.0)}) {
        away.addPoint(tin::core::Point2D(X0 + x, Y0 + y));
    }
    bool ok = false;
    double plus = -1.0, minus = 1.0;
    TinDifferences::calculateDifferences(base, edited, tin::util::PolygonToTin::convert(away), &ok, &plus, &minus);
    ASSERT_TRUE(ok);
    EXPECT_EQ(plus, 0.0);
    EXPECT_EQ(minus, 0.0);
}

TEST(TinDifferencesTest, EditReadBackFromArchivesAgreesWithTheDefinition)
{
    // In memory the edited TIN shares the base's triangles beside the edit; read back, only
    // their vertices.
    Tin const base = survey(&uneven, 17);
    Tin const edited = moundBesideTrench(base, &uneven, 28.0, 30.0, 0.7);
    expectAgreesWithTheDefinition(base, edited);
    Tin const baseRead = readBack(base, "oracle_base.tin");
    Tin const editedRead = readBack(edited, "oracle_edited.tin");
    expectAgreesWithTheDefinition(baseRead, editedRead);
    Sums const inMemory = differences(base, edited);
    Sums const read = differences(baseRead, editedRead);
    EXPECT_GT(inMemory.plus, 1.0);
    EXPECT_LT(inMemory.minus, -1.0);
    EXPECT_NEAR(read.plus, inMemory.plus, 1e-9 * inMemory.plus);
    EXPECT_NEAR(read.minus, inMemory.minus, -1e-9 * inMemory.minus);
}

namespace {

// n slivers from the corner (X0, Y0) of the square [0, side]^2 (x and y from X0, Y0) to n + 1
// points spaced evenly along its far sides (x = side, then y = side), on z(x, y): long, most
// of them diagonal, their rectangles up to the whole square. Mirrored, from the corner
// (X0 + side, Y0) to the sides x = 0 and y = side.
Tin fan(double side, int n, std::function<double(double, double)> const& z, bool mirrored = false)
{
    auto point = [&](double x, double y) {
        if (mirrored) {
            x = side - x;
        }
        return tin::core::PointFactory::instance().factory(Point(X0 + x, Y0 + y, z(x, y)));
    };
    std::vector<std::shared_ptr<Point>> rim;
    for (int k = 0; k <= n; ++k) {
        double const s = 2.0 * side * k / n;
        rim.push_back(point(s <= side ? side : 2.0 * side - s, s <= side ? s : side));
    }
    // The corner after the far points: the edge table homes an edge by its end at the lower
    // address, and thousands of edges homed by one point would crowd one stretch of it.
    auto const apex = point(0.0, 0.0);
    Tin tin;
    for (int k = 0; k < n; ++k) {
        tin.addTriangle(apex, rim[static_cast<std::size_t>(k)], rim[static_cast<std::size_t>(k) + 1]);
    }
    return tin;
}

// A plane that crosses the uneven ground.
double tilted(double x, double y)
{
    return 98.0 + 0.04 * (x - 30.0) - 0.01 * (y - 30.0);
}

}  // namespace

TEST(TinDifferencesTest, FanOfLongSliversOverAGridAgreesWithTheDefinition)
{
    // Slivers from one corner across a grid on uneven ground, and across a survey; the whole,
    // and within a drawn L.
    Tin const slivers = fan(60.0, 500, &tilted);
    Tin const grid = patch(0.0, 0.0, 60.0, 60.0, 12, &uneven);
    Tin const ground = survey(&uneven, 31);
    for (Tin const* base : {&grid, &ground}) {
        cutfilltest::CutFill const expected = cutfilltest::integrate(*base, slivers);
        ASSERT_GT(expected.fill, 100.0);
        ASSERT_GT(expected.cut, 100.0);
        expectAgreesWithTheDefinition(*base, slivers);
        expectAgreesWithTheDefinition(slivers, *base);
    }
    tin::core::Polygon l;
    for (auto const& [x, y] : {std::make_pair(5.0, 3.0), std::make_pair(58.0, 3.0), std::make_pair(58.0, 20.0),
                               std::make_pair(22.0, 20.0), std::make_pair(22.0, 57.0), std::make_pair(5.0, 57.0)}) {
        l.addPoint(tin::core::Point2D(X0 + x, Y0 + y));
    }
    std::vector<cutfilltest::ConvexPart> const parts = {
        {{X0 + 5, Y0 + 3}, {X0 + 58, Y0 + 3}, {X0 + 58, Y0 + 20}, {X0 + 5, Y0 + 20}},
        {{X0 + 5, Y0 + 20}, {X0 + 22, Y0 + 20}, {X0 + 22, Y0 + 57}, {X0 + 5, Y0 + 57}}};
    Tin const region = tin::util::PolygonToTin::convert(l);
    expectAgreesWithTheDefinition(grid, slivers, parts, &region);
    expectAgreesWithTheDefinition(slivers, grid, parts, &region);
}

// The cost of a comparison follows the pairs of triangles that share area. A fan of long
// diagonal slivers over a grid: the pairs whose rectangles meet are many times the pairs that
// share area; the pairs looked at may not be. The same for two ordinary surveys, and within a
// drawn region.
TEST(TinDifferencesTest, PairsLookedAtFollowThePairsThatShareAreaNotTheirRectangles)
{
    Tin const slivers = fan(60.0, 3000, &tilted);
    Tin const grid = patch(0.0, 0.0, 60.0, 60.0, 24, &uneven);
    TinDifferences::PairCounts const counts = TinDifferences::countPairs(grid, slivers, nullptr);
    ASSERT_GT(counts.sharingArea, 3000u * 24u);
    EXPECT_GT(cutfilltest::rectanglePairs(grid, slivers), 8 * counts.sharingArea) << "the slivers' rectangles hold most of the grid";
    EXPECT_LE(counts.lookedAt, 3 * counts.sharingArea);
    TinDifferences::PairCounts const back = TinDifferences::countPairs(slivers, grid, nullptr);
    EXPECT_EQ(back.sharingArea, counts.sharingArea);
    EXPECT_LE(back.lookedAt, 3 * back.sharingArea);

    // Two jittered surveys: a few pairs looked at per pair that shares area, fewer than the
    // pairs of rectangles.
    Tin const first = survey(&uneven, 41);
    Tin const second = survey(&sloped, 43);
    TinDifferences::PairCounts const ordinary = TinDifferences::countPairs(first, second, nullptr);
    EXPECT_GT(ordinary.sharingArea, first.allTriangles().size());
    EXPECT_LE(ordinary.lookedAt, 3 * ordinary.sharingArea);

    tin::core::Polygon strip;
    for (auto const& [x, y] : {std::make_pair(2.0, 0.0), std::make_pair(30.0, 27.0), std::make_pair(28.0, 30.0),
                               std::make_pair(0.0, 3.0)}) {
        strip.addPoint(tin::core::Point2D(X0 + x, Y0 + y));
    }
    Tin const region = tin::util::PolygonToTin::convert(strip);
    TinDifferences::PairCounts const within = TinDifferences::countPairs(grid, slivers, &region);
    EXPECT_LE(within.lookedAt, 3 * within.sharingArea);
    EXPECT_LT(within.sharingArea, counts.sharingArea);
}

namespace {

// A 12 x 12 grid patch over [0, 60]^2 on `ground` with what real TINs hold: a hole (the cells
// of columns and rows 3 to 4), a non-convex outline (the cells of columns 9 to 11, rows 9 to
// 11, cut off the corner), a separate part (the cells of columns and rows 6 to 7, ringed by
// missing cells) and, when `step` is not 0, a vertical step along x = 30 below y = 25: the
// cells east of the line and below y = 25 stand on vertices of their own, `step` higher, at
// the same plan positions as their neighbours' vertices.
Tin holedSteppedAndParted(double (*ground)(double, double), double step)
{
    int const n = 12;
    double const cell = 5.0;
    std::vector<overlaytest::Vertex> vertices;
    std::map<std::pair<int, int>, int> west, east;
    auto vertex = [&](int i, int j, bool raised) {
        auto& table = raised ? east : west;
        auto const found = table.find({i, j});
        if (found != table.end()) {
            return found->second;
        }
        double const x = cell * i, y = cell * j;
        vertices.push_back({X0 + x, Y0 + y, ground(x, y) + (raised ? step : 0.0)});
        return table[{i, j}] = static_cast<int>(vertices.size()) - 1;
    };
    auto within = [](int i, int j, int lo, int hi) { return i >= lo && i <= hi && j >= lo && j <= hi; };
    std::vector<overlaytest::Corners> triangles;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            bool const hole = within(i, j, 3, 4);
            bool const corner = i >= 9 && j >= 9;
            bool const ring = within(i, j, 5, 8) && !within(i, j, 6, 7);
            if (hole || corner || ring) {
                continue;
            }
            bool const raised = step != 0.0 && i >= 6 && j < 5;
            int const p = vertex(i, j, raised), q = vertex(i + 1, j, raised);
            int const r = vertex(i + 1, j + 1, raised), s = vertex(i, j + 1, raised);
            triangles.push_back({p, q, r});
            triangles.push_back({p, r, s});
        }
    }
    return overlaytest::makeTin(vertices, triangles);
}

}  // namespace

TEST(TinDifferencesTest, HolesStepsOutlinesAndSeparatePartsAgreeWithTheDefinition)
{
    Tin const parted = holedSteppedAndParted(&uneven, 1.5);
    // The step: two vertex objects at one plan position.
    std::set<std::pair<double, double>> positions;
    std::set<Point const*> objects;
    for (auto const& t : parted.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            positions.insert({t->point(k)->x(), t->point(k)->y()});
            objects.insert(t->point(k).get());
        }
    }
    ASSERT_GT(objects.size(), positions.size());
    // Slivers across the hole, the step, the cut corner and the separate part; a survey; a
    // fan from the other corner whose slivers run along the step.
    Tin const slivers = fan(60.0, 700, &tilted);
    Tin const other = fan(60.0, 300, &sloped, true);
    Tin const ground = survey(&sloped, 47);
    for (Tin const* tin : {&slivers, &other, &ground}) {
        cutfilltest::CutFill const expected = cutfilltest::integrate(parted, *tin);
        ASSERT_GT(expected.fill + expected.cut, 10.0);
        expectAgreesWithTheDefinition(parted, *tin);
        expectAgreesWithTheDefinition(*tin, parted);
    }
    // Against the same without the step: fill is nil, cut is the step's 1.5 m over its 30 m x
    // 25 m.
    Tin const level = holedSteppedAndParted(&uneven, 0.0);
    expectAgreesWithTheDefinition(parted, level);
    bool ok = false;
    double plus = -1.0, minus = 1.0;
    TinDifferences::calculateDifferences(parted, level, &ok, &plus, &minus);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(plus, 0.0, 1e-6);
    EXPECT_NEAR(minus, -1.5 * 30.0 * 25.0, 1e-6);
}

// The pairs are summed in blocks on helper threads; the sums must not depend on how many.
TEST(TinDifferencesTest, SumsAreTheSameWhateverTheHelperThreads)
{
    // Ten thousand slivers look up the grid's triangles: blocks enough for the helpers.
    Tin const slivers = fan(60.0, 10000, &tilted);
    Tin const grid = patch(0.0, 0.0, 60.0, 60.0, 10, &uneven);
    tin::core::Polygon triangle;
    for (auto const& [x, y] : {std::make_pair(1.0, 1.0), std::make_pair(59.0, 30.0), std::make_pair(20.0, 59.0)}) {
        triangle.addPoint(tin::core::Point2D(X0 + x, Y0 + y));
    }
    Tin const region = tin::util::PolygonToTin::convert(triangle);
    std::vector<std::array<double, 4>> sums;
    for (int const helpers : {0, 1, 2}) {
        tin::support::LaneThreads::setForTests(helpers);
        std::array<double, 4> s{};
        bool ok = false;
        TinDifferences::calculateDifferences(grid, slivers, &ok, &s[0], &s[1]);
        EXPECT_TRUE(ok);
        TinDifferences::calculateDifferences(grid, slivers, region, &ok, &s[2], &s[3]);
        EXPECT_TRUE(ok);
        sums.push_back(s);
    }
    tin::support::LaneThreads::setForTests(-1);
    EXPECT_GT(sums[0][0], 1.0);
    EXPECT_LT(sums[0][1], -1.0);
    EXPECT_GT(sums[0][2], 1.0);
    EXPECT_LT(sums[0][3], -1.0);
    for (std::size_t k = 1; k < sums.size(); ++k) {
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(sums[k][i], sums[0][i]) << k << " " << i;
        }
    }
}

namespace {

// A strip 10 m wide and 60 m long along the diagonal of the survey square, cut along its
// length into `across` slivers (two triangles each) from end to end, on z(x, y); `shift` moves
// its inner long sides across.
Tin stripAlongTheDiagonal(int across, double shift, double (*z)(double, double))
{
    double const c = std::sqrt(0.5);
    std::vector<overlaytest::Vertex> vertices;
    std::vector<overlaytest::Corners> triangles;
    for (int j = 0; j <= across; ++j) {
        double const v = 10.0 * j / across + (j > 0 && j < across ? shift : 0.0);
        for (double const u : {0.0, 60.0}) {
            double const x = 8.0 + c * (u - v), y = 2.0 + c * (u + v);
            vertices.push_back({X0 + x, Y0 + y, z(x, y)});
        }
    }
    for (int j = 0; j < across; ++j) {
        int const s = 2 * j, e = 2 * j + 1;
        triangles.push_back({s, e, e + 2});
        triangles.push_back({s, e + 2, s + 2});
    }
    return overlaytest::makeTin(vertices, triangles);
}

}  // namespace

// Two TINs of long slivers lying along each other: each sliver shares area with two or three
// of the other's, but every cell along it holds hundreds of them.
TEST(TinDifferencesTest, SliversAlongEachOtherLookAtTheirFewNeighboursOnly)
{
    Tin const first = stripAlongTheDiagonal(2000, 0.0, &uneven);
    Tin const second = stripAlongTheDiagonal(1993, 0.3 * 10.0 / 2000, &tilted);
    TinDifferences::PairCounts const counts = TinDifferences::countPairs(first, second, nullptr);
    ASSERT_GT(counts.sharingArea, 4000u);
    EXPECT_LE(counts.lookedAt, 3 * counts.sharingArea);
    TinDifferences::PairCounts const back = TinDifferences::countPairs(second, first, nullptr);
    EXPECT_EQ(back.sharingArea, counts.sharingArea);
    EXPECT_LE(back.lookedAt, 3 * back.sharingArea);
    Tin const fewer = stripAlongTheDiagonal(200, 0.0, &uneven);
    Tin const others = stripAlongTheDiagonal(193, 0.3 * 10.0 / 200, &tilted);
    expectAgreesWithTheDefinition(fewer, others);
    expectAgreesWithTheDefinition(others, fewer);
}

// Under one large triangle lie separate parts of the other TIN (two islands and a ring round a
// hole) that no neighbour joins: each is found, whichever TIN floods through the other.
TEST(TinDifferencesTest, SeparatePartsUnderOneTriangleAreAllFound)
{
    std::vector<overlaytest::Vertex> corners;
    for (auto const& [x, y] : {std::make_pair(0.0, 0.0), std::make_pair(60.0, 0.0), std::make_pair(0.0, 60.0)}) {
        corners.push_back({X0 + x, Y0 + y, tilted(x, y)});
    }
    Tin const large = overlaytest::makeTin(corners, {{0, 1, 2}});
    std::vector<overlaytest::Vertex> vertices;
    std::vector<overlaytest::Corners> triangles;
    // Cells of 2 m in three blocks: [4, 12] x [4, 12], [30, 36] x [2, 8] and the ring of
    // [4, 20] x [30, 46] round the hole [8, 16] x [34, 42].
    auto cell = [&](double x, double y) {
        int const p = static_cast<int>(vertices.size());
        for (auto const& [dx, dy] : {std::make_pair(0.0, 0.0), std::make_pair(2.0, 0.0), std::make_pair(2.0, 2.0),
                                     std::make_pair(0.0, 2.0)}) {
            vertices.push_back({X0 + x + dx, Y0 + y + dy, uneven(x + dx, y + dy)});
        }
        triangles.push_back({p, p + 1, p + 2});
        triangles.push_back({p, p + 2, p + 3});
    };
    for (double y = 4.0; y < 12.0; y += 2.0) {
        for (double x = 4.0; x < 12.0; x += 2.0) {
            cell(x, y);
        }
    }
    for (double y = 2.0; y < 8.0; y += 2.0) {
        for (double x = 30.0; x < 36.0; x += 2.0) {
            cell(x, y);
        }
    }
    for (double y = 30.0; y < 46.0; y += 2.0) {
        for (double x = 4.0; x < 20.0; x += 2.0) {
            if (!(x >= 8.0 && x < 16.0 && y >= 34.0 && y < 42.0)) {
                cell(x, y);
            }
        }
    }
    Tin const parts = overlaytest::makeTin(vertices, triangles);
    cutfilltest::CutFill const expected = cutfilltest::integrate(large, parts);
    ASSERT_GT(expected.fill + expected.cut, 100.0);
    expectAgreesWithTheDefinition(large, parts);
    expectAgreesWithTheDefinition(parts, large);
    // The same parts against a fine grid, so that the parts' triangles are the ones that flood.
    Tin const grid = patch(0.0, 0.0, 60.0, 60.0, 40, &tilted);
    expectAgreesWithTheDefinition(grid, parts);
    expectAgreesWithTheDefinition(parts, grid);
}
