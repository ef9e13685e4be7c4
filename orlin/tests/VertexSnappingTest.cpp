#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

    // One millimetre away in plan is far enough.
    SplitSquare apart(5.0, 4.999, 2.0);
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
    EXPECT_EQ(VertexSnapping::refusedSoFar(), tally + 1);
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
