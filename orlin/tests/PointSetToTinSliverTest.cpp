// Create TIN on input that sits a rounding from a triangle of no area: breaklines crossing a
// few 1e-9 apart beside a point, a point just over the tolerance from another, a breakline
// whose piece passes a point. Each output is checked in exact rationals on its doubles.

#include "orlin/core/Breakline.h"
#include "orlin/core/Point.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/PointSetToTin.h"

#include "TinTestSupport.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace tin::core;
using namespace tin::util;
using namespace tintest;

namespace {

using Exact = boost::multiprecision::cpp_rational;

struct Place {
    double east, north;
};

Place const PLACES[] = {{0.0, 0.0}, {674500.0, 1206700.0}};
unsigned const CASES = 30;
double const PI = 3.14159265358979323846;

// The least height over the longest side among coordinates up to `magnitude`: 1e-10 m, or four
// units in the last place of the magnitude where those are more.
double noHeight(double magnitude)
{
    double const unit = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    return std::max(1e-10, 4.0 * unit);
}

// Checks every triangle in exact rationals on its corners' doubles: counter-clockwise, its
// twice area squared at least the height squared times its longest side squared, and all of
// them adding up to the 8 m square of the survey, or to `twiceArea` (so none overlaps another
// or is missing).
void expectEveryTriangleCounterClockwiseWithArea(Tin const& tin, double height, std::string const& what,
                                                 Exact const& twiceArea = Exact(128))
{
    Exact const h2 = Exact(height) * Exact(height);
    Exact total = 0;
    std::size_t clockwise = 0, flat = 0;
    for (auto const& t : tin.allTriangles()) {
        Exact x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = Exact(t->point(k)->x());
            y[k] = Exact(t->point(k)->y());
        }
        Exact const twice = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        Exact longest = 0;
        for (int k = 0; k < 3; ++k) {
            Exact const dx = x[(k + 1) % 3] - x[k], dy = y[(k + 1) % 3] - y[k];
            longest = std::max(longest, Exact(dx * dx + dy * dy));
        }
        clockwise += twice <= 0 ? 1 : 0;
        flat += twice > 0 && twice * twice < h2 * longest ? 1 : 0;
        total += twice;
    }
    EXPECT_EQ(clockwise, 0u) << what;
    EXPECT_EQ(flat, 0u) << what;
    EXPECT_EQ(total, twiceArea) << what;
}

// Every point of the set is a vertex or, joined to another, takes the id of a vertex within
// `reach` of it (the first entered stands for the others).
void expectEveryPointAVertexOrJoined(PointSet const& set, Tin const& tin, double reach, std::string const& what)
{
    auto const used = vertices(tin);
    for (auto const& p : set.allPoints()) {
        if (used.count(p.get()) > 0) {
            continue;
        }
        bool const joined = std::any_of(used.begin(), used.end(), [&](Point const* v) {
            return v->id() == p->id() && std::hypot(v->x() - p->x(), v->y() - p->y()) <= reach;
        });
        EXPECT_TRUE(joined) << what << ": no vertex stands for " << p->x() << ", " << p->y();
    }
}

// A survey of 1 m grid points over [0, 8]^2 at the place, random elevations.
std::vector<PointPtr> addGrid(PointSet& set, Place at, std::mt19937& rng)
{
    std::uniform_real_distribution<double> z(5.0, 15.0);
    std::vector<PointPtr> grid;
    for (int j = 0; j <= 8; ++j) {
        for (int i = 0; i <= 8; ++i) {
            grid.push_back(pt(at.east + i, at.north + j, z(rng)));
            set.addPoint(grid.back());
        }
    }
    return grid;
}

std::string caseName(Place at, unsigned seed)
{
    return (at.east > 0.0 ? "far out, case " : "at the origin, case ") + std::to_string(seed);
}

} // namespace

TEST(PointSetToTin, BreaklinesCrossingNextToOneAnotherBesideAPointLeaveNoFoldNorTriangleOfNoArea)
{
    // Three or four breaklines passing within a few 1e-9 of one spot 1e-9 to 1e-8 from the
    // survey point (4, 4): their crossings lie that near one another and the point. Half the
    // cases keep every elevation at the point's (the crossings' interpolated elevations then
    // agree too).
    for (Place at : PLACES) {
        for (unsigned seed = 1; seed <= CASES; ++seed) {
            std::mt19937 rng(seed);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            PointSet set;
            PointPtr const s = addGrid(set, at, rng)[4 * 9 + 4];
            double const r = 1e-9 + 9e-9 * unit(rng), phi = 2 * PI * unit(rng);
            double const cx = s->x() + r * std::cos(phi), cy = s->y() + r * std::sin(phi);
            bool const flat = seed % 2 == 0;
            std::vector<std::pair<PointPtr, PointPtr>> lines;
            for (int k = 0, count = unit(rng) < 0.5 ? 3 : 4; k < count; ++k) {
                double const d = 5e-10 + 4.5e-9 * unit(rng), psi = 2 * PI * unit(rng), theta = PI * unit(rng);
                double const px = cx + d * std::cos(psi), py = cy + d * std::sin(psi);
                double const r1 = 1.3 + 2.4 * unit(rng), r2 = 1.3 + 2.4 * unit(rng);
                PointPtr a = pt(px + r1 * std::cos(theta), py + r1 * std::sin(theta), flat ? s->elevation() : 20.0 * unit(rng));
                PointPtr b = pt(px - r2 * std::cos(theta), py - r2 * std::sin(theta), flat ? s->elevation() : 20.0 * unit(rng));
                set.addPoint(a);
                set.addPoint(b);
                set.addBreakline(a, b, true);
                lines.emplace_back(a, b);
            }

            Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
            std::string const what = caseName(at, seed);
            expectEveryTriangleCounterClockwiseWithArea(tin, noHeight(at.north + 8.0), what);
            expectEveryPointAVertexOrJoined(set, tin, 1e-7, what);
            // A vertex the run made is a crossing: on two breaklines at least (within the
            // joins), its elevation between theirs.
            std::set<Point const*> surveyed;
            for (auto const& p : set.allPoints()) {
                surveyed.insert(p.get());
            }
            for (Point const* v : vertices(tin)) {
                if (surveyed.count(v) > 0) {
                    continue;
                }
                int on = 0;
                for (auto const& [a, b] : lines) {
                    double const dx = b->x() - a->x(), dy = b->y() - a->y();
                    double const off = std::fabs(dx * (v->y() - a->y()) - dy * (v->x() - a->x())) / std::hypot(dx, dy);
                    on += off <= 2e-7 ? 1 : 0;
                }
                EXPECT_GE(on, 2) << what << ": a new vertex on no crossing";
                EXPECT_GE(v->elevation(), 0.0) << what;
                EXPECT_LE(v->elevation(), 20.0) << what;
            }
        }
    }
}

TEST(PointSetToTin, PointJustOverTheToleranceFromAGridPointIsJoinedOrLeavesItsTrianglesTheirArea)
{
    for (Place at : PLACES) {
        double const tolerance = noHeight(at.north + 8.0);
        for (unsigned seed = 1; seed <= CASES; ++seed) {
            std::mt19937 rng(seed);
            std::uniform_int_distribution<int> cell(1, 7);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            PointSet set;
            auto const grid = addGrid(set, at, rng);
            PointPtr const g = grid[static_cast<std::size_t>(cell(rng) * 9 + cell(rng))];
            double const d = tolerance * (1.02 + 0.5 * unit(rng)), phi = 2 * PI * unit(rng);
            PointPtr const p = pt(g->x() + d * std::cos(phi), g->y() + d * std::sin(phi), g->elevation() + 1.0);
            set.addPoint(p);

            Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
            std::string const what = caseName(at, seed);
            expectEveryTriangleCounterClockwiseWithArea(tin, tolerance, what);
            expectEveryPointAVertexOrJoined(set, tin, 1e-8, what);
            EXPECT_TRUE(vertices(tin).count(g.get())) << what << ": the grid point, entered first, stays";
        }
    }
}

// The grid and breakline a-b passing p within the tolerance, so that it is cut there; its piece
// p-b then passes q within the tolerance, though q lies farther than it from a-b.
struct BreaklineBesidePoints {
    PointSet set;
    PointPtr a, b, p, q;

    BreaklineBesidePoints(Place at, unsigned seed)
    {
        double const tolerance = noHeight(at.north + 8.0);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        addGrid(set, at, rng);
        double const ax = at.east + 0.5 + 2 * unit(rng), ay = at.north + 0.5 + 2 * unit(rng);
        double const bx = at.east + 5.5 + 2 * unit(rng), by = at.north + 5.5 + 2 * unit(rng);
        double const length = std::hypot(bx - ax, by - ay);
        double const nx = -(by - ay) / length, ny = (bx - ax) / length;
        double const t1 = 0.2 + 0.3 * unit(rng), off1 = (0.4 + 0.3 * unit(rng)) * tolerance;
        double const s = 0.05 + 0.2 * unit(rng), t2 = t1 + s * (1 - t1);
        double const off2 = off1 * (1 - s) + (0.4 + 0.4 * unit(rng)) * tolerance;
        a = pt(ax, ay, 10.0);
        b = pt(bx, by, 12.0);
        p = pt(ax + t1 * (bx - ax) + off1 * nx, ay + t1 * (by - ay) + off1 * ny, 20.0);
        q = pt(ax + t2 * (bx - ax) + off2 * nx, ay + t2 * (by - ay) + off2 * ny, 3.0);
        for (auto const& x : {a, b, p, q}) {
            set.addPoint(x);
        }
        set.addBreakline(a, b, true);
    }
};

// Whether u and v are the ends of an edge of the TIN.
bool joined(Tin const& tin, PointPtr const& u, PointPtr const& v)
{
    for (auto const& t : tin.findTriangleFromPoint(u)) {
        for (int k = 0; k < 3; ++k) {
            if (t->point(k) == v) {
                return true;
            }
        }
    }
    return false;
}

TEST(PointSetToTin, BreaklineCutAtAPointLeavesNoPieceBesideAnother)
{
    for (Place at : PLACES) {
        for (unsigned seed = 1; seed <= CASES; ++seed) {
            BreaklineBesidePoints const c(at, seed);
            Tin tin = PointSetToTin::convertCleanPointSet(c.set, false, false);
            std::string const what = caseName(at, seed);
            expectEveryTriangleCounterClockwiseWithArea(tin, noHeight(at.north + 8.0), what);
            EXPECT_TRUE(joined(tin, c.a, c.p) && joined(tin, c.p, c.q) && joined(tin, c.q, c.b))
                << what << ": the breakline runs a, p, q, b";
        }
    }
}

// The same with one triangulation only. Where q lies farther than the tolerance from a-b (in
// exact arithmetic), the breakline went into the triangulation cut at p alone, and the triangle
// of no area over its piece p-b, which the next run would mend, stays: the piece is still an
// edge. The triangle across it would leave both with area were the piece turned for the other
// diagonal, but a breakline is never turned away.
TEST(PointSetToTin, TriangleOfNoAreaLeftOnABreaklineKeepsTheBreakline)
{
    struct OneRun {
        OneRun() { PointSetToTin::setMaximumRunsForTests(1); }
        ~OneRun() { PointSetToTin::setMaximumRunsForTests(0); }
    } const oneRun;
    int uncut = 0;
    for (Place at : PLACES) {
        Exact const tolerance = Exact(noHeight(at.north + 8.0));
        for (unsigned seed = 1; seed <= CASES; ++seed) {
            BreaklineBesidePoints const c(at, seed);
            Tin tin = PointSetToTin::convertCleanPointSet(c.set, false, false);
            std::string const what = caseName(at, seed);
            Exact const dx = Exact(c.b->x()) - Exact(c.a->x()), dy = Exact(c.b->y()) - Exact(c.a->y());
            Exact const cross = dx * (Exact(c.q->y()) - Exact(c.a->y())) - dy * (Exact(c.q->x()) - Exact(c.a->x()));
            bool const qBeside = cross * cross < tolerance * tolerance * (dx * dx + dy * dy);
            EXPECT_TRUE(joined(tin, c.a, c.p)) << what;
            if (qBeside) {
                EXPECT_TRUE(joined(tin, c.p, c.q) && joined(tin, c.q, c.b)) << what << ": the breakline runs a, p, q, b";
            } else {
                EXPECT_TRUE(joined(tin, c.p, c.b)) << what << ": the piece p-b was turned away";
                ++uncut;
            }
        }
    }
    EXPECT_GT(uncut, 10) << "cases with a triangle of no area left on the breakline";
}

// A side a millimetre long with a point 5e-11 beside its middle, and the nearest point across it
// 3 km away, outside the circle through the three (about 2.5 km across): the Delaunay
// triangulation keeps the side, no segment holds it, and no corner is near another. It is turned
// for the other diagonal with the triangle across, and every triangle has its area.
TEST(PointSetToTin, TriangleOfNoAreaOnASideNoSegmentHoldsIsTurnedAway)
{
    for (Place at : PLACES) {
        SCOPED_TRACE(at.east);
        PointSet set;
        PointPtr const a = pt(at.east, at.north, 1.0), b = pt(at.east + 1e-3, at.north, 2.0);
        PointPtr const c = pt(at.east + 5e-4, at.north + (at.east > 0.0 ? 4.6e-10 : 5e-11), 3.0);
        PointPtr const d = pt(at.east + 3000.0, at.north - 1.0, 4.0), e = pt(at.east + 3000.0, at.north + 1.0, 5.0);
        for (auto const& x : {a, b, c, d, e}) {
            set.addPoint(x);
        }
        Tin tin = PointSetToTin::convertCleanPointSet(set, false, false);
        EXPECT_EQ(vertices(tin).size(), 5u);
        EXPECT_FALSE(joined(tin, a, b)) << "the side of no area stays";
        EXPECT_TRUE(joined(tin, c, d));
        // The triangle a, d, e twice: 3000 * 2.
        expectEveryTriangleCounterClockwiseWithArea(tin, noHeight(at.east + 3000.0), "", Exact(6000));
    }
}
