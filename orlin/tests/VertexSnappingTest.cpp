#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "orlin/core/Point.h"
#include "orlin/core/Point2D.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/TinMerge.h"
#include "orlin/util/VertexSnapping.h"

using namespace tin::core;
using tin::util::TinMerge;
using tin::util::VertexSnapping;

namespace {

using PointPtr = std::shared_ptr<Point>;
using TrianglePtr = std::shared_ptr<Triangle>;

PointPtr at(double x, double y, double z = 0.0)
{
    return PointFactory::instance().factory(Point(x, y, z));
}

double signedArea(Triangle const& t)
{
    Point const& a = *t.point1();
    Point const& b = *t.point2();
    Point const& c = *t.point3();
    return 0.5 * ((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
}

// The change that replaces `removed` by triangles over the given corners.
VertexSnapping::Change replacing(std::vector<TrianglePtr> removed, std::vector<std::array<PointPtr, 3>> const& added)
{
    VertexSnapping::Change change;
    Tin made;
    for (auto const& c : added) {
        change.added.push_back(made.addTriangle(c[0], c[1], c[2]));
    }
    change.removed = std::move(removed);
    return change;
}

// The TIN after the change: tin less removed plus added.
Tin applied(Tin const& tin, VertexSnapping::Change const& change)
{
    Tin result = tin;
    for (auto const& t : change.removed) {
        result.removeTriangle(t);
    }
    for (auto const& t : change.added) {
        result.addTriangle(t);
    }
    return result;
}

double planArea(Tin const& tin)
{
    double sum = 0.0;
    for (auto const& t : tin.allTriangles()) {
        sum += std::fabs(signedArea(*t));
    }
    return sum;
}

// The pairs of distinct vertices of the TIN nearer than 1 mm in plan and not at one position,
// by brute force.
std::vector<std::pair<Point const*, Point const*>> nearPairs(Tin const& tin)
{
    std::set<Point const*> vertices;
    for (auto const& t : tin.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            vertices.insert(t->point(k).get());
        }
    }
    std::vector<Point const*> list(vertices.begin(), vertices.end());
    std::vector<std::pair<Point const*, Point const*>> pairs;
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            double const dx = list[i]->x() - list[j]->x(), dy = list[i]->y() - list[j]->y();
            bool const samePosition = std::fabs(dx) <= 1e-8 && std::fabs(dy) <= 1e-8;
            if (!samePosition && std::hypot(dx, dy) < 1e-3) {
                pairs.emplace_back(list[i], list[j]);
            }
        }
    }
    return pairs;
}

// A vertex of the TIN within 1 mm in plan of a side it does not end.
struct BesidePair {
    Point const* vertex;
    Point const* a;
    Point const* b;
    double distance;
};

// The vertices of the TIN within 1 mm in plan of a side they do not end, their nearest point on
// it between its ends and 1 mm or more from both (nearer, the two are a pair of vertices), by
// brute force.
std::vector<BesidePair> besidePairs(Tin const& tin)
{
    std::set<std::pair<Point const*, Point const*>> sides;
    std::set<Point const*> vertices;
    for (auto const& t : tin.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            vertices.insert(t->point(k).get());
            sides.insert(std::minmax(t->point(k).get(), t->point(k + 1).get()));
        }
    }
    std::vector<BesidePair> pairs;
    for (Point const* v : vertices) {
        for (auto const& [a, b] : sides) {
            double const dx = b->x() - a->x(), dy = b->y() - a->y();
            double const length = std::hypot(dx, dy);
            double const u = ((v->x() - a->x()) * dx + (v->y() - a->y()) * dy) / (length * length);
            double const d = std::fabs((v->x() - a->x()) * dy - (v->y() - a->y()) * dx) / length;
            if (u > 0.0 && u < 1.0 && d < 1e-3 && std::hypot(v->x() - a->x(), v->y() - a->y()) >= 1e-3 &&
                std::hypot(v->x() - b->x(), v->y() - b->y()) >= 1e-3) {
                pairs.push_back({v, a, b, d});
            }
        }
    }
    return pairs;
}

// The least plan height of a triangle of the TIN over its longest side.
double lowestHeight(Tin const& tin)
{
    double lowest = HUGE_VAL;
    for (auto const& t : tin.allTriangles()) {
        double longest = 0.0;
        for (int k = 0; k < 3; ++k) {
            longest = std::max(longest, std::hypot(t->point(k + 1)->x() - t->point(k)->x(),
                                                   t->point(k + 1)->y() - t->point(k)->y()));
        }
        lowest = std::min(lowest, 2.0 * std::fabs(signedArea(*t)) / longest);
    }
    return lowest;
}

// The length of the sides that one triangle has, sides told by the plan positions of their
// ends (the two sides of a vertical step are one).
double outlineLength(Tin const& tin)
{
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> sides;
    for (auto const& t : tin.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            std::pair<double, double> const a{t->point(k)->x(), t->point(k)->y()};
            std::pair<double, double> const b{t->point(k + 1)->x(), t->point(k + 1)->y()};
            ++sides[std::minmax(a, b)];
        }
    }
    double length = 0.0;
    for (auto const& [side, count] : sides) {
        if (count == 1) {
            length += std::hypot(side.second.first - side.first.first, side.second.second - side.first.second);
        }
        EXPECT_LE(count, 2) << "a side of three triangles";
    }
    return length;
}

// The vertices of the TIN at plan position (x, y), within 1e-9.
std::vector<PointPtr> verticesAt(Tin const& tin, double x, double y)
{
    std::vector<PointPtr> found;
    for (auto const& t : tin.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            PointPtr const& p = t->point(k);
            if (std::fabs(p->x() - x) <= 1e-9 && std::fabs(p->y() - y) <= 1e-9 &&
                std::find(found.begin(), found.end(), p) == found.end()) {
                found.push_back(p);
            }
        }
    }
    return found;
}

// Every triangle of the TIN counter-clockwise.
bool allCounterClockwise(Tin const& tin)
{
    return std::all_of(tin.allTriangles().begin(), tin.allTriangles().end(),
                       [](TrianglePtr const& t) { return signedArea(*t) > 0.0; });
}

// A 10 m square of four triangles around its centre W (5, 5) at z 2; the change splits the
// southern triangle on a vertex v at (x, y, z).
struct SplitSquare {
    PointPtr a = at(0, 0, 1), b = at(10, 0, 1), c = at(10, 10, 1), d = at(0, 10, 1), w = at(5, 5, 2);
    Tin tin;
    TrianglePtr south;
    PointPtr v;
    VertexSnapping::Change change;

    SplitSquare(double x, double y, double z)
    {
        south = tin.addTriangle(a, b, w);
        tin.addTriangle(b, c, w);
        tin.addTriangle(c, d, w);
        tin.addTriangle(d, a, w);
        v = at(x, y, z);
        change = replacing({south}, {{a, b, v}, {b, w, v}, {w, a, v}});
    }
};

} // namespace

TEST(VertexSnappingTest, VertexHalfAMillimetreFromAKeptVertexOfTheSameHeightBecomesIt)
{
    SplitSquare s(5.0, 4.9995, 2.0008);
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(s.tin, &s.change);
    EXPECT_EQ(outcome.snapped, 1u);
    EXPECT_EQ(outcome.refused, 0u);
    // The two triangles on the short side fold away; the third is the removed one again.
    EXPECT_TRUE(s.change.added.empty());
    EXPECT_TRUE(s.change.removed.empty());
    EXPECT_EQ(outcome.restored, 1u);
}

TEST(VertexSnappingTest, VertexOfAnotherHeightMovesOntoTheKeptOneAndKeepsItsHeightAsAVerticalStep)
{
    SplitSquare s(5.0, 4.9995, 2.5);
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(s.tin, &s.change);
    EXPECT_EQ(outcome.snapped, 1u);
    ASSERT_EQ(s.change.added.size(), 1u);
    ASSERT_EQ(s.change.removed.size(), 1u);
    Triangle const& t = *s.change.added.front();
    EXPECT_EQ(t.point1(), s.a);
    EXPECT_EQ(t.point2(), s.b);
    EXPECT_NE(t.point3(), s.w);
    EXPECT_EQ(t.point3()->x(), 5.0);
    EXPECT_EQ(t.point3()->y(), 5.0);
    EXPECT_EQ(t.point3()->elevation(), 2.5);
    Tin const result = applied(s.tin, s.change);
    EXPECT_NEAR(planArea(result), 100.0, 1e-9);
    EXPECT_TRUE(nearPairs(result).empty());
}

TEST(VertexSnappingTest, HeightsOneMillimetreApartMergeAndOnePointOneMillimetreApartDoNot)
{
    SplitSquare within(5.0004, 4.9997, 2.001);
    VertexSnapping::clean(within.tin, &within.change);
    EXPECT_TRUE(within.change.added.empty());

    SplitSquare beyond(5.0004, 4.9997, 2.0011);
    VertexSnapping::clean(beyond.tin, &beyond.change);
    ASSERT_EQ(beyond.change.added.size(), 1u);
    EXPECT_NE(beyond.change.added.front()->point3(), beyond.w);

    // 1.5 mm away in plan is far enough: 1.06 mm from the sides to w as well.
    SplitSquare apart(5.0, 4.9985, 2.0);
    EXPECT_EQ(VertexSnapping::clean(apart.tin, &apart.change).snapped, 0u);
    EXPECT_EQ(apart.change.added.size(), 3u);
}

TEST(VertexSnappingTest, VertexAcrossAKeptSliverFromTheOneItMeetsTakesTheSliverIntoTheEdit)
{
    // A sliver kept in the TIN, (p, q, w), with w 0.3 mm north of the side p - q; its neighbour
    // south of p - q is split on v 0.2 mm south of it, 5 mm above the plane (so that v may not
    // simply leave). Moving v onto w would turn (q, p, v) over the sliver: the side p - q is
    // flipped, the sliver joining the removed triangles, and v goes onto w's position, a
    // vertical step there.
    PointPtr const p = at(0, 0), q = at(10, 0), w = at(5, 0.0003), r = at(5, -5), s = at(5, 5);
    Tin tin;
    TrianglePtr const sliver = tin.addTriangle(p, q, w);
    tin.addTriangle(q, s, w);
    tin.addTriangle(s, p, w);
    TrianglePtr const southern = tin.addTriangle(q, p, r);
    PointPtr const v = at(5, -0.0002, 0.005);
    VertexSnapping::Change change = replacing({southern}, {{q, p, v}, {p, r, v}, {r, q, v}});
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.refused, 0u);
    EXPECT_EQ(outcome.snapped, 1u);
    EXPECT_EQ(std::set<TrianglePtr>(change.removed.begin(), change.removed.end()),
              (std::set<TrianglePtr>{sliver, southern}));
    Tin const result = applied(tin, change);
    EXPECT_NEAR(planArea(result), planArea(tin), 1e-9);
    EXPECT_TRUE(nearPairs(result).empty());
    for (auto const& t : result.allTriangles()) {
        EXPECT_GT(signedArea(*t), 0.0);
    }
}

TEST(VertexSnappingTest, SnapThatWouldFoldATriangleIsRefusedAndCounted)
{
    // A vertical step along p - m - q, bent at m (10 micrometres south of the line p - q): the
    // ground north of it, a surface 3 m above south of it, its triangle (m, x, q) reaching far
    // east just south of the line. m is 0.5 mm east of the ground's vertex w: moved onto w, that
    // triangle would turn over; nor can the step go straight through m. Refused and counted.
    PointPtr const p = at(-0.002, 0), q = at(0.004, 0), w = at(0, 0.0004), n = at(0, 5);
    PointPtr const pUp = at(-0.002, 0, 3), qUp = at(0.004, 0, 3), x = at(30, -0.2, 3);
    PointPtr const m = at(0.0003, -0.00001), mUp = at(0.0003, -0.00001, 3);
    Tin tin;
    tin.addTriangle(q, n, w);
    tin.addTriangle(w, n, p);
    TrianglePtr const ground = tin.addTriangle(p, q, w);
    VertexSnapping::Change change = replacing({ground}, {{m, w, p}, {m, q, w}, {mUp, pUp, x}, {mUp, x, qUp}});
    std::vector<TrianglePtr> const before = change.added;
    std::size_t const tally = VertexSnapping::refusedSoFar();

    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.refused, 1u);
    EXPECT_EQ(outcome.snapped, 0u);
    // The surface's two triangles are slivers as well (mUp 5 micrometres beside pUp - x, qUp
    // 35 beside mUp - x), on the outline and with no vertex to spare: refused too.
    EXPECT_EQ(outcome.refusedSides, 2u);
    EXPECT_EQ(VertexSnapping::refusedSoFar(), tally + 3);
    EXPECT_EQ(change.added, before);
}

TEST(VertexSnappingTest, NewTrianglesTurnCounterClockwiseAndKeptOnesKeepTheirOrder)
{
    PointPtr const a = at(0, 0), b = at(4, 0), c = at(4, 4), d = at(0, 4), m = at(1, 2);
    Tin tin;
    // A clockwise triangle of the TIN, put back as it was.
    TrianglePtr const kept = tin.addTriangle(a, c, b);
    TrianglePtr const west = tin.addTriangle(a, c, d);
    // The fan over m: the first counter-clockwise, the other two not.
    VertexSnapping::Change change = replacing({kept, west}, {{a, m, d}, {d, c, m}, {c, a, m}});
    change.added.insert(change.added.begin(), kept);
    change.tags = {0, 1, 2, 3};
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.turned, 2u);
    ASSERT_EQ(change.added.size(), 4u);
    EXPECT_EQ(change.added[0], kept);
    EXPECT_LT(signedArea(*kept), 0.0);
    for (std::size_t i = 1; i < change.added.size(); ++i) {
        EXPECT_GT(signedArea(*change.added[i]), 0.0) << i;
        EXPECT_EQ(change.tags[i], static_cast<char>(i));
    }
    EXPECT_EQ(change.added[2]->point1(), d);
    EXPECT_EQ(change.added[2]->point2(), m);
    EXPECT_EQ(change.added[2]->point3(), c);
}

TEST(VertexSnappingTest, PairsOfTheTinOrOfTheEditsOwnTinStay)
{
    // Two vertices of the surface the edit brings, 0.5 mm apart: left as they are when they
    // are its own, snapped together when they are not.
    auto split = [](VertexSnapping::Change* change, Tin* tin, Tin* own) {
        PointPtr const a = at(0, 0), b = at(10, 0), c = at(5, 8);
        PointPtr const u = at(5, 3), v = at(5.0005, 3);
        *change = replacing({tin->addTriangle(a, b, c)}, {{a, b, v}, {b, c, v}, {c, u, v}, {c, a, u}, {a, v, u}});
        own->addTriangle(u, v, c);
    };
    VertexSnapping::Change asOwn, asComputed;
    Tin tin1, tin2, own1, own2;
    split(&asOwn, &tin1, &own1);
    split(&asComputed, &tin2, &own2);
    EXPECT_EQ(VertexSnapping::clean(tin1, &asOwn, &own1).snapped, 0u);
    EXPECT_EQ(asOwn.added.size(), 5u);
    EXPECT_EQ(VertexSnapping::clean(tin2, &asComputed).snapped, 1u);
    EXPECT_EQ(asComputed.added.size(), 3u);
    EXPECT_TRUE(nearPairs(applied(tin2, asComputed)).empty());
}

TEST(VertexSnappingTest, VertexOnAStraightOutlineMovesAlongItOntoItsNeighbour)
{
    // v on the south side, 0.5 mm east of the outline's next vertex w: it goes onto w, the
    // outline as it was.
    PointPtr const a = at(0, 0), w = at(5, 0), b = at(10, 0), c = at(5, 6);
    Tin tin;
    tin.addTriangle(a, w, c);
    TrianglePtr const east = tin.addTriangle(w, b, c);
    PointPtr const v = at(5.0005, 0);
    VertexSnapping::Change change = replacing({east}, {{w, v, c}, {v, b, c}});
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.snapped, 1u);
    EXPECT_TRUE(change.added.empty());
    EXPECT_TRUE(change.removed.empty());
}

TEST(VertexSnappingTest, VertexOnTheOutlineLeavesItWhereStraightAndIsRefusedWhereBent)
{
    // The TIN (a, b, c) split on k 0.7 mm above its south side a - b; the edit splits the sliver
    // (a, b, k) on v on that side, 0.76 mm from k. Moved onto k, v would take a sliver of area
    // off the TIN: it leaves the straight side instead, and the sliver is whole again. Where
    // the side bends at v (0.2 mm south of a - b), neither keeps the outline: refused, counted.
    PointPtr const a = at(0, 0), b = at(10, 0), c = at(5, 6), k = at(5, 0.0007);
    Tin tin;
    TrianglePtr const sliver = tin.addTriangle(a, b, k);
    tin.addTriangle(b, c, k);
    tin.addTriangle(c, a, k);
    auto split = [&](PointPtr const& v) { return replacing({sliver}, {{a, v, k}, {v, b, k}}); };

    VertexSnapping::Change straight = split(at(5.0003, 0));
    VertexSnapping::Outcome const left = VertexSnapping::clean(tin, &straight);
    EXPECT_EQ(left.snapped, 1u);
    EXPECT_EQ(left.refused, 0u);
    EXPECT_TRUE(straight.added.empty());
    EXPECT_TRUE(straight.removed.empty());

    VertexSnapping::Change bent = split(at(5.0003, -0.0002));
    std::size_t const tally = VertexSnapping::refusedSoFar();
    EXPECT_EQ(VertexSnapping::clean(tin, &bent).refused, 1u);
    EXPECT_EQ(VertexSnapping::refusedSoFar(), tally + 1);
    EXPECT_EQ(bent.added.size(), 2u);
}

TEST(VertexSnappingTest, VerticalStepAlongAStraightSideGoesStraightThroughAVertexBesideIt)
{
    // A surface 3 m above the ground along the straight line y = 0 from p to q, its foot the
    // ground's vertices there; m (both heights) 0.5 mm east of the ground vertex w north of the
    // line. Moved onto w, m's upper triangle (m, x, q) would turn over (x lies far east, just
    // south of the line); so both m leave, and the step runs straight from p to q.
    PointPtr const p = at(-0.002, 0), q = at(0.004, 0), w = at(0, 0.0004), n = at(0, 5);
    PointPtr const pUp = at(-0.002, 0, 3), qUp = at(0.004, 0, 3), x = at(30, -0.001, 3);
    PointPtr const m = at(0.0003, 0), mUp = at(0.0003, 0, 3);
    Tin tin;
    tin.addTriangle(q, n, w);
    tin.addTriangle(w, n, p);
    TrianglePtr const ground = tin.addTriangle(p, q, w);
    VertexSnapping::Change change = replacing({ground}, {{m, w, p}, {m, q, w}, {mUp, pUp, x}, {mUp, x, qUp}});
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.refused, 0u);
    EXPECT_EQ(outcome.snapped, 1u);
    for (auto const& t : change.added) {
        EXPECT_GT(signedArea(*t), 0.0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NE(t->point(k), m);
            EXPECT_NE(t->point(k), mUp);
        }
    }
    EXPECT_EQ(change.added.size(), 1u) << "the upper triangle (p, x, q) of the step";
    EXPECT_TRUE(change.removed.empty()) << "the ground's triangle (p, q, w) is whole again";
}

TEST(VertexSnappingTest, VertexBesideASideMeetsTheOneAcrossItAfterAFlip)
{
    // v lies 0.05 mm north of the side p - q, the new vertex u 0.5 mm south of it: the side
    // between them is flipped, then v goes onto u (or u onto v).
    PointPtr const p = at(0, 0), q = at(10, 0), n = at(5, 5), s = at(5, -5);
    Tin tin;
    TrianglePtr const north = tin.addTriangle(p, q, n);
    TrianglePtr const south = tin.addTriangle(q, p, s);
    PointPtr const v = at(5, 0.00005), u = at(5.0001, -0.0005);
    VertexSnapping::Change change =
        replacing({north, south}, {{p, q, v}, {q, n, v}, {n, p, v}, {q, p, u}, {p, s, u}, {s, q, u}});
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.refused, 0u);
    EXPECT_EQ(outcome.snapped, 1u);
    Tin const result = applied(tin, change);
    EXPECT_NEAR(planArea(result), 50.0, 1e-9);
    EXPECT_TRUE(nearPairs(result).empty());
    for (auto const& t : result.allTriangles()) {
        EXPECT_GT(signedArea(*t), 0.0);
    }
}

TEST(VertexSnappingTest, VertexWhoseNeighboursAreNotAllInSightOfTheOneItMeetsLeavesItsPlace)
{
    // v's neighbours w (0.5 mm north, the one it meets) and e (0.9 mm east of w, below the line
    // from w to d): moved onto w, v's triangle (v, d, e) would turn over. v leaves, and the
    // polygon around it is triangulated again.
    PointPtr const w = at(0, 0.0005), a = at(-5, 1), b = at(-5, -5), c = at(5, -5), d = at(5, 1),
                   e = at(0.0009, 0.0006);
    Tin tin;
    std::vector<TrianglePtr> const removed{tin.addTriangle(w, a, b), tin.addTriangle(w, b, c),
                                           tin.addTriangle(w, c, e), tin.addTriangle(c, d, e)};
    PointPtr const v = at(0, 0);
    VertexSnapping::Change change =
        replacing(removed, {{v, w, a}, {v, a, b}, {v, b, c}, {v, c, d}, {v, d, e}, {v, e, w}});
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.snapped, 1u);
    EXPECT_EQ(outcome.refused, 0u);
    Tin const result = applied(tin, change);
    EXPECT_NEAR(planArea(result), planArea(tin), 1e-9);
    for (auto const& t : result.allTriangles()) {
        EXPECT_GT(signedArea(*t), 0.0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NE(t->point(k), v);
        }
    }
}

TEST(VertexSnappingTest, MergeOfAPatchHalfAMillimetreBesideBaseVerticesLeavesNoPairNearer)
{
    // A level patch 1 m above a flat grid of 1 m, its west side 0.5 mm east of the grid line
    // x = 2: the crossings of that side with the grid's sides, 0.5 and 0.7 mm from the grid's
    // vertices there, go onto those vertices (the patch's foot the base vertex itself, its top
    // a vertex at the same position: a vertical step).
    Tin base;
    for (int j = 0; j < 10; ++j) {
        for (int i = 0; i < 10; ++i) {
            base.addTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            base.addTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    Tin patch;
    PointPtr const sw = at(2.0005, 2.5, 1), se = at(7.3, 2.5, 1), ne = at(7.3, 7.5, 1), nw = at(2.0005, 7.5, 1);
    patch.addTriangle(sw, se, ne);
    patch.addTriangle(sw, ne, nw);
    bool ok = false;
    Tin added, removed;
    Tin const result = TinMerge::add(base, patch, &ok, nullptr, &added, &removed);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(planArea(result), 100.0, 1e-9);
    for (auto const& t : added.allTriangles()) {
        EXPECT_GT(signedArea(*t), 0.0);
    }
    EXPECT_TRUE(nearPairs(result).empty());
    // The patch's top stands on the grid vertex beside its side, the ground keeps its own.
    std::vector<PointPtr> atVertex;
    for (auto const& t : result.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            if (t->point(k)->x() == 2.0 && t->point(k)->y() == 4.0) {
                atVertex.push_back(t->point(k));
            }
        }
    }
    std::set<double> heights;
    for (auto const& p : atVertex) {
        heights.insert(p->elevation());
    }
    EXPECT_EQ(heights, (std::set<double>{0.0, 1.0}));
    double z = 0.0;
    ASSERT_TRUE(result.interpolatedElevation(Point2D(5, 5), &z));
    EXPECT_DOUBLE_EQ(z, 1.0);
    ASSERT_TRUE(result.interpolatedElevation(Point2D(1, 5), &z));
    EXPECT_DOUBLE_EQ(z, 0.0);
}

TEST(VertexSnappingTest, VertexJustOverAMillimetreFromAnotherButBesideItsSidesBecomesIt)
{
    // v is 1 mm south of w, 0.71 mm from the sides from w to the square's southern corners:
    // the triangles on those sides would be slivers. v goes onto w.
    SplitSquare s(5.0, 4.999, 2.0);
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(s.tin, &s.change);
    EXPECT_EQ(outcome.snapped, 1u);
    EXPECT_EQ(outcome.refused + outcome.refusedSides, 0u);
    EXPECT_TRUE(s.change.added.empty());
    EXPECT_TRUE(s.change.removed.empty());
}

TEST(VertexSnappingTest, VertexHalfAMillimetreBesideASideGoesOntoItAndSplitsTheTriangleAcross)
{
    // The southern of two triangles on p - q (at z 0) split on v, 0.5 mm south of that side:
    // v goes onto the side at its own height, the sliver (q, p, v) goes, and the northern
    // triangle is split there in two: on v itself when v stands within 1 mm of the side's
    // height, else on a vertex of the side's height, a vertical step as where two vertices
    // of other heights meet.
    for (double const z : {0.0005, 0.3}) {
        SCOPED_TRACE(z);
        PointPtr const p = at(0, 0), q = at(10, 0), n = at(5, 5, 1), s = at(5, -5, -1);
        Tin tin;
        TrianglePtr const north = tin.addTriangle(p, q, n);
        TrianglePtr const south = tin.addTriangle(q, p, s);
        PointPtr const v = at(5.2, -0.0005, z);
        VertexSnapping::Change change = replacing({south}, {{q, p, v}, {p, s, v}, {s, q, v}});
        ASSERT_EQ(besidePairs(applied(tin, change)).size(), 1u);

        VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
        EXPECT_EQ(outcome.split, 1u);
        EXPECT_EQ(outcome.refused + outcome.refusedSides, 0u);
        EXPECT_EQ(std::set<TrianglePtr>(change.removed.begin(), change.removed.end()),
                  (std::set<TrianglePtr>{north, south}));
        EXPECT_EQ(change.added.size(), 4u);
        Tin const result = applied(tin, change);
        EXPECT_NEAR(planArea(result), planArea(tin), 1e-9);
        EXPECT_NEAR(outlineLength(result), outlineLength(tin), 1e-9) << "a crack along p - q";
        EXPECT_TRUE(allCounterClockwise(result));
        EXPECT_TRUE(besidePairs(result).empty());
        EXPECT_TRUE(nearPairs(result).empty());
        EXPECT_GE(lowestHeight(result), 1e-3);
        std::set<double> heights;
        for (PointPtr const& there : verticesAt(result, 5.2, 0.0)) {
            heights.insert(there->elevation());
        }
        std::set<double> const expected = z < 1e-3 ? std::set<double>{z} : std::set<double>{0.0, z};
        EXPECT_EQ(heights, expected);
        // The northern half keeps its surface: (2.6, 2.5) lies in it, at z 0.5.
        double elevation = 0.0;
        ASSERT_TRUE(result.interpolatedElevation(Point2D(2.6, 2.5), &elevation));
        EXPECT_NEAR(elevation, 0.5, z < 1e-3 ? 1e-3 : 1e-12);
    }
}

TEST(VertexSnappingTest, SideHalfAMillimetreBesideAKeptVertexGoesThroughIt)
{
    // A square around its centre w, re-triangulated with the new side x - y across it, 0.5 mm
    // north of w: the sliver (w, y, x) goes, and the triangle north of x - y is split at w.
    PointPtr const a = at(0, 0), b = at(10, 0), c = at(10, 10), d = at(0, 10), w = at(5, 5);
    Tin tin;
    tin.addTriangle(a, b, w);
    std::vector<TrianglePtr> const removed{tin.addTriangle(b, c, w), tin.addTriangle(c, d, w), tin.addTriangle(d, a, w)};
    PointPtr const x = at(0, 5.0005), y = at(10, 5.0005);
    VertexSnapping::Change change = replacing(removed, {{b, y, w}, {w, y, x}, {a, w, x}, {x, y, c}, {x, c, d}});
    ASSERT_EQ(besidePairs(applied(tin, change)).size(), 1u);

    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.split, 1u);
    EXPECT_EQ(outcome.refused + outcome.refusedSides, 0u);
    Tin const result = applied(tin, change);
    EXPECT_NEAR(planArea(result), 100.0, 1e-9);
    EXPECT_TRUE(allCounterClockwise(result));
    EXPECT_TRUE(besidePairs(result).empty());
    EXPECT_GE(lowestHeight(result), 1e-3);
    for (auto const& t : result.allTriangles()) {
        bool const holdsX = t->point1() == x || t->point2() == x || t->point3() == x;
        bool const holdsY = t->point1() == y || t->point2() == y || t->point3() == y;
        EXPECT_FALSE(holdsX && holdsY) << "the side x - y is still there";
    }
}

TEST(VertexSnappingTest, SliverOfTheTinMadeAgainOrOfTheEditsOwnTinStaysAndOneMadeOfOldVerticesIsMended)
{
    PointPtr const p = at(0, 0), q = at(10, 0), w = at(5, 0.0005), n = at(5, 5), s = at(5, -5);
    // The TIN's sliver (p, q, w), w 0.5 mm north of p - q, made again with its apex raised (a
    // new vertex at w's position): the sliver the TIN had, it stays.
    {
        Tin tin;
        std::vector<TrianglePtr> const removed{tin.addTriangle(p, q, w), tin.addTriangle(q, n, w), tin.addTriangle(n, p, w)};
        tin.addTriangle(q, p, s);
        PointPtr const raised = at(5, 0.0005, 0.3);
        VertexSnapping::Change change = replacing(removed, {{p, q, raised}, {q, n, raised}, {n, p, raised}});
        VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
        EXPECT_EQ(outcome.split + outcome.refusedSides, 0u);
        EXPECT_EQ(change.added.size(), 3u);
    }
    // The TIN's triangles (p, s, w) and (s, q, w) flipped over to (p, s, q) and (p, q, w): all
    // four vertices old, but the side p - q, 0.5 mm from w, new. Mended: the side goes through
    // w, which gives the TIN's triangles back.
    {
        Tin tin;
        tin.addTriangle(p, w, n);
        tin.addTriangle(w, q, n);
        VertexSnapping::Change change = replacing({tin.addTriangle(p, s, w), tin.addTriangle(s, q, w)}, {{p, s, q}, {p, q, w}});
        VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
        EXPECT_EQ(outcome.split, 1u);
        EXPECT_EQ(outcome.refusedSides, 0u);
        EXPECT_TRUE(change.added.empty());
        EXPECT_TRUE(change.removed.empty());
    }
    // Of the edit's own TIN: v 0.5 mm north of u1 - u2, all three the surface's own vertices;
    // mended when they are not.
    auto split = [](Tin* tin, Tin* own) {
        PointPtr const a = at(0, 0), b = at(10, 0), c = at(5, 8);
        PointPtr const u1 = at(4, 3), u2 = at(6, 3), v = at(5, 3.0005);
        own->addTriangle(u1, u2, v);
        return replacing({tin->addTriangle(a, b, c)},
                         {{a, b, u2}, {b, c, u2}, {u2, c, v}, {v, c, u1}, {c, a, u1}, {a, u2, u1}, {u1, u2, v}});
    };
    Tin tin1, tin2, own1, own2;
    VertexSnapping::Change asOwn = split(&tin1, &own1);
    VertexSnapping::Change asComputed = split(&tin2, &own2);
    ASSERT_NEAR(planArea(applied(tin1, asOwn)), 40.0, 1e-9);
    VertexSnapping::Outcome const kept = VertexSnapping::clean(tin1, &asOwn, &own1);
    EXPECT_EQ(kept.split + kept.refusedSides, 0u);
    EXPECT_EQ(asOwn.added.size(), 7u);
    VertexSnapping::Outcome const mended = VertexSnapping::clean(tin2, &asComputed);
    EXPECT_EQ(mended.split, 1u);
    EXPECT_EQ(mended.refusedSides, 0u);
    Tin const result = applied(tin2, asComputed);
    EXPECT_TRUE(besidePairs(result).empty());
    EXPECT_NEAR(planArea(result), 40.0, 1e-9);
    EXPECT_TRUE(allCounterClockwise(result));
}

TEST(VertexSnappingTest, NewVertexBesideTheOutlineGoesOntoItAndTheOutlineStays)
{
    // The TIN's one triangle split on v, 0.5 mm inside its south side: v goes onto that side.
    PointPtr const a = at(0, 0), b = at(10, 0), c = at(5, 8);
    Tin tin;
    TrianglePtr const whole = tin.addTriangle(a, b, c);
    VertexSnapping::Change change = replacing({whole}, {{a, b, at(4, 0.0005, 0.2)}, {b, c, at(4, 0.0005, 0.2)}, {c, a, at(4, 0.0005, 0.2)}});
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.split, 1u);
    EXPECT_EQ(outcome.refusedSides, 0u);
    Tin const result = applied(tin, change);
    EXPECT_EQ(result.allTriangles().size(), 2u);
    EXPECT_NEAR(planArea(result), 40.0, 1e-12);
    EXPECT_NEAR(outlineLength(result), outlineLength(tin), 1e-12);
    EXPECT_TRUE(besidePairs(result).empty());
    EXPECT_TRUE(allCounterClockwise(result));
    ASSERT_EQ(verticesAt(result, 4, 0).size(), 1u);
    EXPECT_EQ(verticesAt(result, 4, 0).front()->elevation(), 0.2);
}

TEST(VertexSnappingTest, NewSideOfTheOutlineBesideAKeptVertexLeavesWithItsNewEnd)
{
    // The TIN's sliver (a, b, w), w 0.5 mm inside the outline a - b: the edit splits a - b at
    // n, and n - b passes w. The outline may not go through w; n, on the straight outline,
    // leaves instead, and the sliver of the TIN is whole again.
    PointPtr const a = at(0, 0), b = at(10, 0), w = at(5, 0.0005), c = at(5, 6);
    Tin tin;
    TrianglePtr const sliver = tin.addTriangle(a, b, w);
    tin.addTriangle(b, c, w);
    tin.addTriangle(c, a, w);
    PointPtr const n = at(2, 0);
    VertexSnapping::Change change = replacing({sliver}, {{a, n, w}, {n, b, w}});
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.refusedSides, 0u);
    EXPECT_TRUE(change.added.empty());
    EXPECT_TRUE(change.removed.empty());
}

TEST(VertexSnappingTest, VertexBesideAVerticalStepGoesOntoItAndTheUpperSideSplitsAtItsHeight)
{
    // A step along p - q: the ground north of it, a surface 2 m above south of it. The ground's
    // triangle split on v, 0.5 mm north of the step: v goes onto the step at its own height,
    // and the upper triangle is split there at the upper side's height, so that the step stays
    // closed.
    PointPtr const p = at(0, 0), q = at(10, 0), n = at(5, 5);
    PointPtr const pUp = at(0, 0, 2), qUp = at(10, 0, 2), s = at(5, -5, 2);
    Tin tin;
    TrianglePtr const ground = tin.addTriangle(p, q, n);
    TrianglePtr const upper = tin.addTriangle(qUp, pUp, s);
    PointPtr const v = at(4, 0.0005, 0.1);
    VertexSnapping::Change change = replacing({ground}, {{p, q, v}, {q, n, v}, {n, p, v}});
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.split, 1u);
    EXPECT_EQ(outcome.refusedSides, 0u);
    EXPECT_NE(std::find(change.removed.begin(), change.removed.end(), upper), change.removed.end());
    Tin const result = applied(tin, change);
    EXPECT_NEAR(planArea(result), planArea(tin), 1e-9);
    EXPECT_NEAR(outlineLength(result), outlineLength(tin), 1e-9) << "a crack along the step";
    EXPECT_TRUE(allCounterClockwise(result));
    EXPECT_TRUE(besidePairs(result).empty());
    std::set<double> heights;
    for (PointPtr const& at : verticesAt(result, 4, 0)) {
        heights.insert(at->elevation());
    }
    EXPECT_EQ(heights, (std::set<double>{0.1, 2.0}));
}

TEST(VertexSnappingTest, KeptVertexUpToAMillimetreOutsideTheRemovedTrianglesIsMet)
{
    // A kept sliver (p, q, w), w 0.55 to 0.75 mm north of its side p - q; the triangle south of
    // p - q is split on v 0.2 mm south of that side, 5 mm above the plane: v lies within 1 mm of
    // w, outside the removed triangle. v must meet w.
    for (double const north : {0.00055, 0.0007, 0.00075}) {
        SCOPED_TRACE(north);
        PointPtr const p = at(0, 0), q = at(10, 0), w = at(5, north), r = at(5, -5), s = at(5, 5);
        Tin tin;
        tin.addTriangle(p, q, w);
        tin.addTriangle(q, s, w);
        tin.addTriangle(s, p, w);
        TrianglePtr const southern = tin.addTriangle(q, p, r);
        PointPtr const v = at(5, -0.0002, 0.005);
        VertexSnapping::Change change = replacing({southern}, {{q, p, v}, {p, r, v}, {r, q, v}});
        VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
        EXPECT_EQ(outcome.snapped, 1u);
        EXPECT_EQ(outcome.refused + outcome.refusedSides, 0u);
        Tin const result = applied(tin, change);
        EXPECT_NEAR(planArea(result), planArea(tin), 1e-9);
        EXPECT_TRUE(nearPairs(result).empty());
        EXPECT_TRUE(allCounterClockwise(result));
    }
}

namespace {

// The largest difference in elevation between two TINs over the same plan, at the points of a
// grid of `step` over the rectangle (x0, y0) - (x1, y1) that both cover, but those in or on the
// counter-clockwise triangle `except`, when given.
double largestRise(Tin const& one, Tin const& other, double x0, double y0, double x1, double y1, double step,
                   std::array<PointPtr, 3> const& except = {})
{
    auto const excepted = [&](Point const& p) {
        if (!except[0]) {
            return false;
        }
        for (int k = 0; k < 3; ++k) {
            Point const& a = *except[static_cast<std::size_t>(k)];
            Point const& b = *except[static_cast<std::size_t>((k + 1) % 3)];
            if ((b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y()) < 0.0) {
                return false;
            }
        }
        return true;
    };
    double largest = 0.0;
    for (double x = x0; x <= x1; x += step) {
        for (double y = y0; y <= y1; y += step) {
            double z1 = 0.0, z2 = 0.0;
            if (!excepted(Point(x, y, 0.0)) && one.interpolatedElevation(Point2D(x, y), &z1) &&
                other.interpolatedElevation(Point2D(x, y), &z2)) {
                largest = std::max(largest, std::fabs(z1 - z2));
            }
        }
    }
    return largest;
}

} // namespace

TEST(VertexSnappingTest, VertexBesideASideLeavesAlongTheCreaseItsNeighboursMake)
{
    // v, 5 cm from a and 0.4 mm north of the side a - b, splits the square (a, b, k, m), whose
    // surface folds along a - k. The long thin triangle across a - b (its apex c nearly on the
    // line) would leave a sliver at a if split, and v lies off the plane: v leaves, and of the
    // square's two diagonals the one that keeps the fold (a - k) comes back, though the other
    // cuts the rounder ears.
    PointPtr const a = at(0, 0), b = at(10, 0), k = at(10, 14, 0.1), m = at(0, 10), c = at(20, -0.02);
    Tin tin;
    std::vector<TrianglePtr> const removed{tin.addTriangle(a, b, k), tin.addTriangle(a, k, m)};
    tin.addTriangle(b, a, c);
    PointPtr const v = at(0.05, 0.0004, 0.0004 / 140.0);
    VertexSnapping::Change change = replacing(removed, {{v, b, k}, {v, k, m}, {v, m, a}, {v, a, b}});
    Tin const edited = applied(tin, change);
    ASSERT_FALSE(besidePairs(edited).empty());

    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.refusedSides, 0u);
    Tin const result = applied(tin, change);
    EXPECT_TRUE(besidePairs(result).empty());
    EXPECT_NEAR(planArea(result), planArea(tin), 1e-9);
    EXPECT_TRUE(allCounterClockwise(result));
    EXPECT_LE(largestRise(result, edited, 0, 0, 10, 10, 0.05), VertexSnapping::SAME_HEIGHT);
}

TEST(VertexSnappingTest, VertexWhereAVerticalStepEndsLeavesAndTheStepEndsAtItsNeighbour)
{
    // A surface 4 cm above the ground east of the line from p (on the south side of the square)
    // through a, where it comes down to the ground at v, 2.7 mm north of a and 0.9 mm beside the
    // side a - n. The triangle across a - n, (n, a, p), nearly straight at a, would leave a
    // sliver at a if split, and the side cannot go through v. v leaves; its neighbours around it
    // run from a's upper vertex to its lower one, and without the lower one they are the
    // triangle (a, n, w), which keeps the surface: the step ends at w instead.
    PointPtr const sw = at(-1, -1), se = at(1, -1), ne = at(1, 1), nw = at(-1, 1), n = at(0, 1);
    PointPtr const pLow = at(0.1, -1), pHigh = at(0.1, -1, 0.04), aLow = at(0, 0), aHigh = at(0, 0, 0.04);
    PointPtr const v = at(-0.0009, 0.0025, 0.04), w = at(-0.0065, 0.0015, 0.04);
    Tin tin;
    std::vector<TrianglePtr> const removed{tin.addTriangle(sw, se, n), tin.addTriangle(se, ne, n),
                                           tin.addTriangle(n, nw, sw)};
    VertexSnapping::Change change = replacing(
        removed, {{n, aHigh, pHigh}, {pHigh, se, ne}, {pHigh, ne, n}, {pLow, aLow, sw}, {aLow, w, sw}, {w, nw, sw},
                  {w, n, nw}, {aHigh, n, v}, {n, w, v}, {w, aLow, v}});
    Tin const edited = applied(tin, change);
    ASSERT_NEAR(planArea(edited), 4.0, 1e-12);
    ASSERT_EQ(besidePairs(edited).size(), 1u);

    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.refusedSides, 0u);
    Tin const result = applied(tin, change);
    EXPECT_TRUE(besidePairs(result).empty());
    EXPECT_TRUE(nearPairs(result).empty());
    EXPECT_NEAR(planArea(result), 4.0, 1e-12);
    EXPECT_NEAR(outlineLength(result), 8.0, 1e-12) << "a crack";
    EXPECT_TRUE(allCounterClockwise(result));
    EXPECT_TRUE(verticesAt(result, -0.0009, 0.0025).empty());
    EXPECT_EQ(verticesAt(result, 0, 0).size(), 2u) << "the step along p - a";
    // The surface stays but in the steep wedge (w, a, v) between the step's two sides at v,
    // which becomes the step's wall.
    EXPECT_LE(largestRise(result, edited, -0.00995, -0.00995, 0.01, 0.01, 0.0001, {w, aLow, v}),
              VertexSnapping::SAME_HEIGHT);
}

TEST(VertexSnappingTest, SplitOfASlopedSideKeepsTheSurfaceAcrossIt)
{
    // As above, the side p - q now rising from z 0 to z 2, so that the northern triangle lies on
    // the plane z = x / 5. v, 0.3 m high, goes onto the side at (5.2, 0), where the side stands
    // at 1.04: the northern triangle is split on a vertex of that height, and its surface stays.
    PointPtr const p = at(0, 0), q = at(10, 0, 2), n = at(5, 5, 1), s = at(5, -5, -1);
    Tin tin;
    TrianglePtr const north = tin.addTriangle(p, q, n);
    TrianglePtr const south = tin.addTriangle(q, p, s);
    PointPtr const v = at(5.2, -0.0005, 0.3);
    VertexSnapping::Change change = replacing({south}, {{q, p, v}, {p, s, v}, {s, q, v}});

    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.split, 1u);
    EXPECT_EQ(outcome.refused + outcome.refusedSides, 0u);
    Tin const result = applied(tin, change);
    EXPECT_TRUE(besidePairs(result).empty());
    std::set<double> heights;
    for (PointPtr const& there : verticesAt(result, 5.2, 0.0)) {
        heights.insert(there->elevation());
    }
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(*heights.begin(), 0.3);
    EXPECT_NEAR(*heights.rbegin(), 1.04, 1e-12);
    for (Point2D const& inNorth : {Point2D(5.2, 1e-6), Point2D(2.6, 2.5), Point2D(7.4, 2.5), Point2D(5.1, 4.9)}) {
        double elevation = 0.0;
        ASSERT_TRUE(result.interpolatedElevation(inNorth, &elevation));
        EXPECT_NEAR(elevation, inNorth.x() / 5.0, 1e-9) << inNorth.x() << ", " << inNorth.y();
    }
}

TEST(VertexSnappingTest, SideMetAgainThroughTheTriangleAcrossIsSplitTheSameWay)
{
    // v, 0.45 mm south of the side a - b of both its own sliver (b, a, v) and the edit's
    // triangle (a, b, n) across it, at a place where the distance measured from b's end comes
    // out a rounding shorter than from a's: v goes onto the side and (a, b, n) is split in two,
    // whichever way round the side was met.
    PointPtr const a = at(0.3, 0.7), b = at(10.1, 3.3), n = at(4, 8), s = at(6, -4);
    Tin tin;
    std::vector<TrianglePtr> const removed{tin.addTriangle(a, b, n), tin.addTriangle(b, a, s)};
    PointPtr const v = at(5.1358, 1.9825, 0.3);
    VertexSnapping::Change change = replacing(removed, {{a, b, n}, {b, a, v}, {a, s, v}, {s, b, v}});
    ASSERT_EQ(besidePairs(applied(tin, change)).size(), 1u);

    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.split, 1u);
    EXPECT_EQ(outcome.refusedSides, 0u);
    Tin const result = applied(tin, change);
    EXPECT_TRUE(besidePairs(result).empty());
    EXPECT_NEAR(planArea(result), planArea(tin), 1e-9);
    EXPECT_TRUE(allCounterClockwise(result));
    EXPECT_GE(lowestHeight(result), 1e-3);
}

TEST(VertexSnappingTest, FarFromTheOriginATriangleOverThreePointsOfALineHasNoArea)
{
    // A level quadrilateral (a, w, b, c) of a surface's own TIN, w put on the side a - b a tenth
    // of the way along, made of (w, b, c) and (c, a, w). The edit splits it on v, 0.5 mm inside
    // the side c - a: v adds nothing to the surface and leaves, and the quadrilateral is made
    // again from w, the same near the origin and at UTM coordinates. There w lies 3.5e-10 m
    // beside a - b (rounding): the triangle (a, w, b) has no area, though the rounder ear
    // (b, c, a) leaves it (and w, a and b being the surface's own, nothing mends it after).
    for (double const offset : {0.0, 1.0}) {
        double const x0 = 500000.0 * offset, y0 = 6000000.0 * offset;
        SCOPED_TRACE(y0);
        PointPtr const a = at(x0, y0), b = at(x0 + 3, y0 + 1), w = at(x0 + 0.3, y0 + 0.1), c = at(x0 + 0.6, y0 + 3.1);
        Tin tin, own;
        std::vector<TrianglePtr> const removed{tin.addTriangle(w, b, c), tin.addTriangle(c, a, w)};
        own.addTriangle(w, b, c);
        own.addTriangle(c, a, w);
        PointPtr const v = at(x0 + 0.3005, y0 + 1.5499);
        VertexSnapping::Change change = replacing(removed, {{v, a, w}, {v, w, b}, {v, b, c}, {v, c, a}});
        ASSERT_EQ(besidePairs(applied(tin, change)).size(), 1u);

        VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change, &own);
        EXPECT_EQ(outcome.refusedSides, 0u);
        EXPECT_TRUE(change.added.empty());
        EXPECT_TRUE(change.removed.empty());
        for (auto const& t : change.added) {
            std::set<Point const*> const corners{t->point1().get(), t->point2().get(), t->point3().get()};
            EXPECT_NE(corners, (std::set<Point const*>{a.get(), w.get(), b.get()}));
        }
    }
}

TEST(VertexSnappingTest, VertexBesideANewSideNearItsEndIsMendedThoughBothStandWhereTheTinHadVertices)
{
    // v and e, vertices of the TIN 1.25 mm apart, are no pair. The edit turns the diagonal v - s
    // of the quadrilateral (a, s, e, v) into a - e, which passes v at 0.92 mm, its foot 0.85 mm
    // from e: a sliver the TIN did not have, though all its corners are the TIN's. Neither
    // vertex may move; the side goes back through v, which gives the TIN's triangles back.
    PointPtr const a = at(-10, 1), s = at(-5, -5), e = at(0, 0), v = at(-0.00075, 0.001), n = at(5, 5), b = at(5, -5);
    Tin tin;
    std::vector<TrianglePtr> const removed{tin.addTriangle(a, s, v), tin.addTriangle(s, e, v)};
    tin.addTriangle(e, n, v);
    tin.addTriangle(v, n, a);
    tin.addTriangle(s, b, e);
    tin.addTriangle(b, n, e);
    ASSERT_TRUE(besidePairs(tin).empty());
    VertexSnapping::Change change = replacing(removed, {{a, s, e}, {a, e, v}});
    ASSERT_EQ(besidePairs(applied(tin, change)).size(), 1u);

    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    EXPECT_EQ(outcome.split, 1u);
    EXPECT_EQ(outcome.refused + outcome.refusedSides, 0u);
    EXPECT_TRUE(change.added.empty());
    EXPECT_TRUE(change.removed.empty());
}

TEST(VertexSnappingTest, VertexIsLookedAtAgainOnceTheSideItWasBesideIsGone)
{
    // A fan of sides from the kept vertex q westwards, q - x1 (a side of the surface's own
    // TIN), q - x2 and q - x3, passes the raised new vertex p, 16 mm west of q, at 0.3, 0.4 and
    // 0.55 mm; p's own sliver over q - x1 is the surface's. x2 and x3, on the plane, are new:
    // x2 leaves for p, and then p lies beside q - x3, which must be mended too.
    PointPtr const x1 = at(-4, 0), s = at(-1, -3), q = at(0, 0), n = at(-1, 3), e = at(2, 0);
    PointPtr const p = at(-0.016, 0.0003, 0.5), x2 = at(-3.5, -0.022), x3 = at(-3, -0.047);
    Tin tin, own;
    std::vector<TrianglePtr> const removed{tin.addTriangle(x1, s, q), tin.addTriangle(n, x1, q)};
    tin.addTriangle(s, e, q);
    tin.addTriangle(e, n, q);
    own.addTriangle(q, p, x1);
    VertexSnapping::Change change = replacing(removed, {{q, n, p}, {p, n, x1}, {q, p, x1}, {q, x1, x2}, {q, x2, x3},
                                                        {x1, s, x2}, {x2, s, x3}, {x3, s, q}});
    ASSERT_NEAR(planArea(applied(tin, change)), planArea(tin), 1e-9);
    ASSERT_EQ(besidePairs(applied(tin, change)).size(), 3u);

    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change, &own);
    EXPECT_EQ(outcome.refusedSides, 0u);
    Tin const result = applied(tin, change);
    EXPECT_NEAR(planArea(result), planArea(tin), 1e-9);
    EXPECT_TRUE(allCounterClockwise(result));
    // What is left is the surface's own sliver.
    std::vector<BesidePair> const left = besidePairs(result);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().vertex, p.get());
    EXPECT_EQ(std::set<Point const*>({left.front().a, left.front().b}), (std::set<Point const*>{q.get(), x1.get()}));
}

// The plan distance from v to side a - b where its nearest point lies strictly between the ends,
// else infinity.
double distanceToSide(Point const& v, Point const& a, Point const& b)
{
    double const dx = b.x() - a.x(), dy = b.y() - a.y();
    double const u = ((v.x() - a.x()) * dx + (v.y() - a.y()) * dy) / (dx * dx + dy * dy);
    return u > 0.0 && u < 1.0 ? std::fabs((v.x() - a.x()) * dy - (v.y() - a.y()) * dx) / std::hypot(dx, dy) : HUGE_VAL;
}

// The edit fills a, g, e, f, h anew: a thin fan at e, its sides e - a and e - h passing v 0.99 mm
// and 0.86 mm away. v, 13 mm from e, belongs to kept triangles only (e, v, f among them), at
// elevation vz; the rest lie at 0. Mirrored (y turned over, each triangle's corners reversed),
// v lies to the right of the sides and the fan runs the other way round e.
struct FanBesideKeptVertex {
    double sign;
    PointPtr a = pt(-10, 0), g = pt(-5, -5), e = pt(0, 0), f = pt(-3, 0.1), h = pt(-10, 0.1);
    PointPtr c = pt(-5, -1), t = pt(-5, 5), v;
    Tin tin;
    VertexSnapping::Change change;

    explicit FanBesideKeptVertex(double vz, bool mirrored = false)
        : sign(mirrored ? -1.0 : 1.0), v(pt(-0.013, 0.00099, vz))
    {
        auto const turned = [&](std::array<PointPtr, 3> r) {
            return sign > 0 ? r : std::array<PointPtr, 3>{r[0], r[2], r[1]};
        };
        std::vector<TrianglePtr> removed;
        for (auto const& r : {std::array<PointPtr, 3>{a, g, c}, {g, e, c}, {e, f, c}, {f, h, c}, {h, a, c}}) {
            auto const q = turned(r);
            removed.push_back(tin.addTriangle(q[0], q[1], q[2]));
        }
        for (auto const& k : {std::array<PointPtr, 3>{e, v, f}, {e, t, v}, {v, t, f}, {f, t, h}}) {
            auto const q = turned(k);
            tin.addTriangle(q[0], q[1], q[2]);
        }
        change = replacing(removed, {turned({a, g, e}), turned({e, h, a}), turned({h, e, f})});
    }

    PointPtr pt(double x, double y, double z = 0.0) const { return at(x, sign * y, z); }

    // The sides of tin within 1 mm of v, by their far ends (every one passing v starts at e).
    std::set<Point const*> sidesBesideV(Tin const& of) const
    {
        std::set<Point const*> found;
        for (auto const& tri : of.allTriangles()) {
            for (int k = 0; k < 3; ++k) {
                Point const& p = *tri->point(k);
                Point const& q = *tri->point(k + 1);
                if (&p != v.get() && &q != v.get() && distanceToSide(*v, p, q) < 1e-3) {
                    found.insert(&p == e.get() ? &q : &p);
                }
            }
        }
        return found;
    }
};

namespace {

// Cleans the change and checks that nothing was refused and the result is sound: no vertex
// beside a side it does not end, no near pair, every triangle counter-clockwise, the plan area
// and outline of `unmended` kept, and no sliver made (every triangle 8 mm or more high over its
// longest side). Returns the TIN with the cleaned change applied.
Tin cleanedSoundly(Tin const& tin, VertexSnapping::Change& change, Tin const& unmended)
{
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(tin, &change);
    Tin after = applied(tin, change);
    EXPECT_EQ(outcome.refused + outcome.refusedSides, 0u);
    EXPECT_TRUE(besidePairs(after).empty());
    EXPECT_TRUE(nearPairs(after).empty());
    EXPECT_TRUE(allCounterClockwise(after));
    EXPECT_NEAR(planArea(after), planArea(unmended), 1e-9);
    EXPECT_NEAR(outlineLength(after), outlineLength(unmended), 1e-9);
    EXPECT_GE(lowestHeight(after), 0.008);
    return after;
}

} // namespace

TEST(VertexSnappingTest, KeptVertexBesideNewSidesBeyondAThinFanBecomesACornerOfTheFan)
{
    for (bool const mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as drawn");
        FanBesideKeptVertex fan(0.0, mirrored);
        ASSERT_TRUE(allCounterClockwise(fan.tin));
        Tin const unmended = applied(fan.tin, fan.change);
        ASSERT_EQ(fan.sidesBesideV(unmended), (std::set<Point const*>{fan.a.get(), fan.h.get(), fan.f.get()}));
        ASSERT_NEAR(distanceToSide(*fan.v, *fan.e, *fan.a), 0.00099, 1e-6);

        Tin const after = cleanedSoundly(fan.tin, fan.change, unmended);
        EXPECT_TRUE(fan.sidesBesideV(after).empty());
        // Every vertex stays where it was, with its elevation.
        EXPECT_EQ(verticesAt(after, -0.013, fan.sign * 0.00099), (std::vector<PointPtr>{fan.v}));
    }
}

TEST(VertexSnappingTest, FanIsNotTurnedOntoAKeptVertexWhereTheSurfaceWouldMove)
{
    // v stands 0.5 m above the fan: the sides flipped onto it would lift the surface between
    // them, so the pair is refused, counted, and v keeps its triangles.
    FanBesideKeptVertex fan(0.5);
    VertexSnapping::Outcome const outcome = VertexSnapping::clean(fan.tin, &fan.change);
    Tin const after = applied(fan.tin, fan.change);
    EXPECT_GE(outcome.refusedSides, 1u);
    EXPECT_FALSE(fan.sidesBesideV(after).empty());
    EXPECT_NEAR(planArea(after), planArea(fan.tin), 1e-9);
    EXPECT_TRUE(allCounterClockwise(after));
    std::size_t heldByV = 0;
    for (auto const& tri : after.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            heldByV += tri->point(k) == fan.v ? 1 : 0;
        }
    }
    EXPECT_EQ(heldByV, 3u);
}

TEST(VertexSnappingTest, FanWhoseEndStandsNearlyInLineWithItsLastCornersTakesAVertexAtTheEndsFoot)
{
    // As above, but the fan at e goes on from a to w, 177 degrees round: the triangle (e, v, w)
    // would fold, so the side a - w takes a vertex at e's foot. Every point lies on one tilted
    // plane, which any triangulation of them keeps.
    auto const onPlane = [](double x, double y) { return at(x, y, 0.1 * x + 0.2 * y); };
    PointPtr const e = onPlane(0, 0), v = onPlane(-0.013, 0.00099), f = onPlane(-3, 0.1), h = onPlane(-10, 0.1);
    PointPtr const a = onPlane(-10, 0), w = onPlane(10, -0.5), x = onPlane(10, 5), t = onPlane(-5, 5);
    PointPtr const below = onPlane(0, -5), centre = onPlane(-5, 0);
    Tin tin;
    std::vector<TrianglePtr> removed;
    for (auto const& r : {std::array<PointPtr, 3>{centre, e, f}, {centre, f, h}, {centre, h, a}, {centre, a, w},
                          {centre, w, e}}) {
        removed.push_back(tin.addTriangle(r[0], r[1], r[2]));
    }
    for (auto const& k : {std::array<PointPtr, 3>{e, v, f}, {e, t, v}, {v, t, f}, {f, t, h}, {e, w, x}, {e, x, t},
                          {w, a, below}}) {
        tin.addTriangle(k[0], k[1], k[2]);
    }
    ASSERT_TRUE(allCounterClockwise(tin));
    VertexSnapping::Change change = replacing(removed, {{e, f, h}, {e, h, a}, {e, a, w}});
    Tin const unmended = applied(tin, change);
    ASSERT_GE(besidePairs(unmended).size(), 2u);

    Tin const after = cleanedSoundly(tin, change, unmended);
    // The one new vertex: e's foot on a - w, on the plane.
    double const dx = w->x() - a->x(), dy = w->y() - a->y();
    double const u = ((e->x() - a->x()) * dx + (e->y() - a->y()) * dy) / (dx * dx + dy * dy);
    std::set<Point const*> before, made;
    for (Tin const* of : {&unmended, &after}) {
        for (auto const& tri : of->allTriangles()) {
            for (int k = 0; k < 3; ++k) {
                (of == &unmended ? before : made).insert(tri->point(k).get());
            }
        }
    }
    std::vector<Point const*> fresh;
    for (Point const* p : made) {
        if (before.count(p) == 0) {
            fresh.push_back(p);
        }
    }
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_NEAR(fresh.front()->x(), a->x() + u * dx, 1e-9);
    EXPECT_NEAR(fresh.front()->y(), a->y() + u * dy, 1e-9);
    EXPECT_NEAR(fresh.front()->elevation(), 0.1 * fresh.front()->x() + 0.2 * fresh.front()->y(), 1e-9);
    for (Point const* p : before) {
        EXPECT_EQ(made.count(p), 1u) << "a vertex lost at " << p->x() << " " << p->y();
    }
}
