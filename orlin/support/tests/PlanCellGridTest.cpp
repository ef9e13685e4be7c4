#include "orlin/support/PlanCellGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

using tin::support::PlanCellGrid;

namespace {

using Triangle = std::array<double, 6>;  // x0, y0, x1, y1, x2, y2

// The area of the triangle inside the rectangle [x0, x1] x [y0, y1] grown by `grow` on every
// side: the triangle clipped by the rectangle's four sides, in coordinates from (x0, y0).
double areaInside(Triangle const& t, double x0, double y0, double x1, double y1, double grow)
{
    std::vector<std::array<double, 2>> ring;
    for (int k = 0; k < 3; ++k) {
        ring.push_back({t[2 * k] - x0, t[2 * k + 1] - y0});
    }
    double const w = x1 - x0, h = y1 - y0;
    // Keep a x + b y + c >= 0 for each side.
    for (auto const& [a, b, c] : {std::array<double, 3>{1, 0, grow}, std::array<double, 3>{-1, 0, w + grow},
                                  std::array<double, 3>{0, 1, grow}, std::array<double, 3>{0, -1, h + grow}}) {
        std::vector<std::array<double, 2>> out;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            auto const& p = ring[i];
            auto const& q = ring[(i + 1) % ring.size()];
            double const vp = a * p[0] + b * p[1] + c, vq = a * q[0] + b * q[1] + c;
            if (vp >= 0) {
                out.push_back(p);
            }
            if ((vp >= 0) != (vq >= 0)) {
                double const s = vp / (vp - vq);
                out.push_back({p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1])});
            }
        }
        ring = out;
        if (ring.empty()) {
            return -1.0;
        }
    }
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        auto const& p = ring[i];
        auto const& q = ring[(i + 1) % ring.size()];
        twice += p[0] * q[1] - q[0] * p[1];
    }
    return std::abs(twice) / 2.0;
}

double area(Triangle const& t)
{
    return std::abs((t[2] - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (t[3] - t[1])) / 2.0;
}

// Random triangles over a square of side 100 from (x0, y0): small ones, and long slivers
// from side to side in any direction, either way round.
std::vector<Triangle> randomTriangles(double x0, double y0, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Triangle> triangles;
    for (int i = 0; i < 300; ++i) {
        double const cx = x0 + 100 * unit(random), cy = y0 + 100 * unit(random);
        Triangle t;
        if (i % 3 == 0) {
            double const angle = 2 * M_PI * unit(random), length = 30 + 70 * unit(random);
            double const ex = std::cos(angle) * length, ey = std::sin(angle) * length, width = 0.01 + 0.5 * unit(random);
            t = {cx - ex / 2, cy - ey / 2, cx + ex / 2, cy + ey / 2, cx - ex / 2 - ey / length * width,
                 cy - ey / 2 + ex / length * width};
        } else {
            double const size = 0.5 + 5 * unit(random);
            t = {cx, cy, cx + size * unit(random), cy + size * (unit(random) - 0.5), cx + size * (unit(random) - 0.5),
                 cy + size * unit(random)};
        }
        if (unit(random) < 0.5) {
            std::swap(t[2], t[4]);
            std::swap(t[3], t[5]);
        }
        if (area(t) > 0.0) {
            triangles.push_back(t);
        }
    }
    return triangles;
}

PlanCellGrid::ListSums sumsOf(std::vector<Triangle> const& triangles)
{
    PlanCellGrid::ListSums sums;
    for (Triangle const& t : triangles) {
        double const xs[3] = {t[0], t[2], t[4]}, ys[3] = {t[1], t[3], t[5]};
        sums.add(xs, ys, 3);
    }
    return sums;
}

}  // namespace

// Every cell whose interior the triangle's interior meets is visited, once; none is visited
// that lies farther from the triangle than a thousandth of a cell (no cell of its rectangle
// that it misses), but for a triangle within two rows and two columns, which may take the
// cells of its rectangle. At survey coordinates, for cells of several sizes.
TEST(PlanCellGridTest, EveryCellATriangleMeetsIsVisitedOnceAndNoneFarFromIt)
{
    for (auto const& [x0, y0] : {std::make_pair(0.0, 0.0), std::make_pair(639920.0, 485150.0)}) {
        std::vector<Triangle> const triangles = randomTriangles(x0, y0, 7);
        PlanCellGrid::ListSums const sums = sumsOf(triangles);
        // The frame holds every triangle (beyond it, the outermost cells take what lies there).
        double left = x0, bottom = y0, right = x0 + 100, top = y0 + 100;
        for (Triangle const& t : triangles) {
            left = std::min({left, t[0], t[2], t[4]});
            right = std::max({right, t[0], t[2], t[4]});
            bottom = std::min({bottom, t[1], t[3], t[5]});
            top = std::max({top, t[1], t[3], t[5]});
        }
        PlanCellGrid::Frame const chosen = PlanCellGrid::frameFor(left, bottom, right, top, sums, sums);
        ASSERT_FALSE(chosen.empty());
        for (double const cell : {chosen.cell, 0.77, 3.1, 17.0}) {
            SCOPED_TRACE(testing::Message() << "origin " << x0 << ", cell " << cell);
            PlanCellGrid::Frame frame = chosen;
            frame.cell = cell;
            frame.columns = static_cast<std::int64_t>((right - left) / cell) + 1;
            frame.rows = static_cast<std::int64_t>((top - bottom) / cell) + 1;
            PlanCellGrid const grid(frame, 0, [](std::size_t, double*, double*) { return 0; });
            for (std::size_t i = 0; i < triangles.size(); ++i) {
                Triangle const& t = triangles[i];
                double const xs[3] = {t[0], t[2], t[4]}, ys[3] = {t[1], t[3], t[5]};
                std::map<std::size_t, int> visited;
                grid.forEachCell(xs, ys, 3, [&](std::size_t cell) { ++visited[cell]; });
                // A triangle within two columns and two rows may take its rectangle's cells.
                auto const span = [&](double lo, double hi, double origin) {
                    return std::floor((hi - origin) / cell) - std::floor((lo - origin) / cell);
                };
                bool const small = span(std::min({xs[0], xs[1], xs[2]}), std::max({xs[0], xs[1], xs[2]}), left) <= 1 &&
                                   span(std::min({ys[0], ys[1], ys[2]}), std::max({ys[0], ys[1], ys[2]}), bottom) <= 1;
                // The cells of the triangle's rectangle (no other cell can meet it).
                auto const index = [&](double v, double origin, std::int64_t count) {
                    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor((v - origin) / cell)), 0,
                                                    count - 1);
                };
                for (std::int64_t r = index(std::min({ys[0], ys[1], ys[2]}), bottom, frame.rows);
                     r <= index(std::max({ys[0], ys[1], ys[2]}), bottom, frame.rows); ++r) {
                    for (std::int64_t c = index(std::min({xs[0], xs[1], xs[2]}), left, frame.columns);
                         c <= index(std::max({xs[0], xs[1], xs[2]}), left, frame.columns); ++c) {
                        double const cx = left + c * cell, cy = bottom + r * cell;
                        if (areaInside(t, cx, cy, cx + cell, cy + cell, 0.0) > 1e-9 * cell * cell) {
                            ASSERT_EQ(visited.count(static_cast<std::size_t>(r * frame.columns + c)), 1u)
                                << "triangle " << i << " misses cell " << c << ", " << r;
                        }
                    }
                }
                for (auto const& [at, times] : visited) {
                    auto const c = static_cast<std::int64_t>(at) % frame.columns;
                    auto const r = static_cast<std::int64_t>(at) / frame.columns;
                    ASSERT_EQ(times, 1) << "triangle " << i << " cell " << c << ", " << r;
                    double const cx = left + c * cell, cy = bottom + r * cell;
                    if (!small) {
                        ASSERT_GE(areaInside(t, cx, cy, cx + cell, cy + cell, 1e-3 * cell), 0.0)
                            << "triangle " << i << " filed in cell " << c << ", " << r << " far from it";
                    }
                }
            }
        }
    }
}

// A sliver from corner to corner of a 100 x 100 grid takes a band of about three cells a row,
// not the ten thousand under its rectangle.
TEST(PlanCellGridTest, LongDiagonalSliverTakesABandOfCellsNotItsRectangle)
{
    PlanCellGrid::Frame frame;
    frame.cell = 1.0;
    frame.columns = frame.rows = 100;
    frame.pad = 1e-6;
    PlanCellGrid const grid(frame, 0, [](std::size_t, double*, double*) { return 0; });
    double const xs[3] = {0.0, 100.0, 99.9}, ys[3] = {0.0, 100.0, 100.0};
    std::size_t cells = 0;
    grid.forEachCell(xs, ys, 3, [&](std::size_t) { ++cells; });
    EXPECT_GE(cells, 100u);
    EXPECT_LE(cells, 300u);
}

// forEachSharingCell reports every filed triangle that shares a cell with the one looked up,
// once per look-up, the same as a look at each of the cells; marks of one look-up do not hide
// a triangle from the next.
TEST(PlanCellGridTest, LookUpReportsEachTriangleSharingACellOnce)
{
    std::vector<Triangle> const filed = randomTriangles(0.0, 0.0, 21);
    std::vector<Triangle> const looking = randomTriangles(0.0, 0.0, 22);
    PlanCellGrid::Frame const frame = PlanCellGrid::frameFor(0, 0, 100, 100, sumsOf(filed), sumsOf(looking));
    PlanCellGrid const grid(frame, filed.size(), [&](std::size_t n, double* xs, double* ys) {
        for (int k = 0; k < 3; ++k) {
            xs[k] = filed[n][2 * k];
            ys[k] = filed[n][2 * k + 1];
        }
        return 3;
    });
    // Each filed triangle's cells, to tell which share a cell with a looked-up one.
    std::vector<std::vector<std::size_t>> cellsOf(filed.size());
    for (std::size_t n = 0; n < filed.size(); ++n) {
        double const xs[3] = {filed[n][0], filed[n][2], filed[n][4]}, ys[3] = {filed[n][1], filed[n][3], filed[n][5]};
        grid.forEachCell(xs, ys, 3, [&](std::size_t cell) { cellsOf[n].push_back(cell); });
    }
    PlanCellGrid::Marks marks(filed.size());
    std::size_t reported = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (Triangle const& t : looking) {
            double const xs[3] = {t[0], t[2], t[4]}, ys[3] = {t[1], t[3], t[5]};
            std::vector<std::size_t> mine;
            grid.forEachCell(xs, ys, 3, [&](std::size_t cell) { mine.push_back(cell); });
            std::vector<int> got(filed.size(), 0);
            marks.next();
            grid.forEachSharingCell(xs, ys, 3, marks, [&](std::uint32_t n) { ++got[n]; });
            for (std::size_t n = 0; n < filed.size(); ++n) {
                bool const shares = std::any_of(mine.begin(), mine.end(), [&](std::size_t c) {
                    return std::find(cellsOf[n].begin(), cellsOf[n].end(), c) != cellsOf[n].end();
                });
                ASSERT_EQ(got[n], shares ? 1 : 0) << n;
                reported += got[n];
            }
        }
    }
    EXPECT_GT(reported, looking.size());
}

// The cells follow the coarser list, slivers counted by their length: a fan of 2000 slivers
// across a square over a grid of 20 x 20 cells gets cells about the grid's (not the far finer
// ones 2000 small triangles would get, which every sliver would cross by the hundred). A
// rectangle without area, or not finite, gets no cells.
TEST(PlanCellGridTest, CellsFollowTheCoarserListAndARectangleWithoutAreaHasNone)
{
    PlanCellGrid::ListSums fan, grid;
    for (int k = 0; k < 2000; ++k) {
        double const s0 = 200.0 * k / 2000, s1 = 200.0 * (k + 1) / 2000;
        auto rim = [](double s) { return s <= 100 ? std::array<double, 2>{100, s} : std::array<double, 2>{200 - s, 100}; };
        double const xs[3] = {0, rim(s0)[0], rim(s1)[0]}, ys[3] = {0, rim(s0)[1], rim(s1)[1]};
        fan.add(xs, ys, 3);
    }
    for (int j = 0; j < 20; ++j) {
        for (int i = 0; i < 20; ++i) {
            double const x = 5.0 * i, y = 5.0 * j;
            double const xa[3] = {x, x + 5, x + 5}, ya[3] = {y, y, y + 5};
            double const xb[3] = {x, x + 5, x}, yb[3] = {y, y + 5, y + 5};
            grid.add(xa, ya, 3);
            grid.add(xb, yb, 3);
        }
    }
    EXPECT_NEAR(fan.area, 10000.0, 1e-6);
    PlanCellGrid::Frame const frame = PlanCellGrid::frameFor(0, 0, 100, 100, grid, fan);
    ASSERT_FALSE(frame.empty());
    EXPECT_GE(frame.cell, 2.5);
    EXPECT_LE(frame.cell, 10.0);
    EXPECT_LT(PlanCellGrid::expectedFilings(frame, grid), PlanCellGrid::expectedFilings(frame, fan));

    EXPECT_TRUE(PlanCellGrid::frameFor(0, 0, 100, 0, grid, fan).empty());
    EXPECT_TRUE(PlanCellGrid::frameFor(0, 0, -1, 5, grid, fan).empty());
    EXPECT_TRUE(PlanCellGrid::frameFor(0, 0, INFINITY, 5, grid, fan).empty());
    EXPECT_TRUE(PlanCellGrid::frameFor(0, 0, NAN, 5, grid, fan).empty());
}

// The triangles filed in the cell of a point include every one that holds the point.
TEST(PlanCellGridTest, PointsCellHoldsEveryTriangleUnderThePoint)
{
    std::vector<Triangle> const filed = randomTriangles(639920.0, 485150.0, 31);
    PlanCellGrid::ListSums const sums = sumsOf(filed);
    PlanCellGrid::Frame const frame = PlanCellGrid::frameFor(639920.0, 485150.0, 640020.0, 485250.0, sums, sums);
    PlanCellGrid const grid(frame, filed.size(), [&](std::size_t n, double* xs, double* ys) {
        for (int k = 0; k < 3; ++k) {
            xs[k] = filed[n][2 * k];
            ys[k] = filed[n][2 * k + 1];
        }
        return 3;
    });
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::size_t held = 0;
    for (std::size_t n = 0; n < filed.size(); ++n) {
        Triangle const& t = filed[n];
        for (int i = 0; i < 20; ++i) {
            // A point inside the triangle, its corners weighted at random.
            double a = unit(random), b = unit(random);
            if (a + b > 1.0) {
                a = 1.0 - a;
                b = 1.0 - b;
            }
            double const x = t[0] + a * (t[2] - t[0]) + b * (t[4] - t[0]);
            double const y = t[1] + a * (t[3] - t[1]) + b * (t[5] - t[1]);
            bool found = false;
            grid.forEachFiledAt(x, y, [&](std::uint32_t m) { found = found || m == n; });
            ASSERT_TRUE(found) << "triangle " << n << " at " << x << ", " << y;
            ++held;
        }
    }
    EXPECT_EQ(held, 20 * filed.size());
}
