// The neighbourhood's searches by cells of NEAR: a vertex and another within NEAR of it in any
// of the eight cells around its own, each pair just across a cell's side or corner, found by
// every search that promises the 3 x 3 cells (the clustering of near vertices, the clusters
// around a position, the vertices around a position). Oracle: the plan distance of the two,
// and which cell each lies in, worked out from the coordinates alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "orlin/core/Point.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/SnapNeighbourhood.h"
#include "orlin/util/VertexSnapping.h"

using namespace tin::core;
using tin::util::SnapNeighbourhood;
using tin::util::VertexSnapping;

namespace {

using PointPtr = std::shared_ptr<Point>;

PointPtr at(double x, double y, double z = 0.0)
{
    return PointFactory::instance().factory(Point(x, y, z));
}

// A 10 m square of two triangles; the edit takes the southern one out and puts in two
// triangles, one at p, the other at q.
struct PairEdit {
    PointPtr a = at(0, 0), b = at(10, 0), c = at(10, 10), d = at(0, 10);
    Tin tin;
    VertexSnapping::Change change;

    PairEdit(PointPtr const& p, PointPtr const& q)
    {
        auto const south = tin.addTriangle(a, b, c);
        tin.addTriangle(a, c, d);
        Tin made;
        change.added.push_back(made.addTriangle(a, b, p));
        change.added.push_back(made.addTriangle(b, c, q));
        change.removed.push_back(south);
    }
};

std::int64_t cellIndex(double v)
{
    return static_cast<std::int64_t>(std::floor(v / VertexSnapping::NEAR));
}

} // namespace

TEST(SnapNeighbourhoodTest, NearVertexInEveryCellAroundIsFoundByEverySearch)
{
    // p in the middle of its cell, q 0.6 mm off in each of the eight directions: in the cell
    // beside, above, below or across a corner, 0.6 mm or 0.85 mm away.
    double const px = 6.0005, py = 3.0005;
    int cases = 0;
    for (int di = -1; di <= 1; ++di) {
        for (int dj = -1; dj <= 1; ++dj) {
            if (di == 0 && dj == 0) {
                continue;
            }
            PointPtr const p = at(px, py, 1.0);
            PointPtr const q = at(px + di * 0.0006, py + dj * 0.0006, 1.0);
            SCOPED_TRACE(::testing::Message() << "q " << di << ", " << dj << " cells from p");
            ASSERT_EQ(cellIndex(q->x()) - cellIndex(p->x()), di);
            ASSERT_EQ(cellIndex(q->y()) - cellIndex(p->y()), dj);
            ASSERT_LT(std::hypot(q->x() - p->x(), q->y() - p->y()), VertexSnapping::NEAR);

            PairEdit edit(p, q);
            SnapNeighbourhood view(edit.tin, edit.change, nullptr);
            view.orient();
            view.gather();
            std::uint32_t const cp = view.clusterOf(p.get());
            std::uint32_t const cq = view.clusterOf(q.get());
            ASSERT_NE(cp, SnapNeighbourhood::NONE) << "p has a near one and no cluster";
            ASSERT_NE(cq, SnapNeighbourhood::NONE) << "q has a near one and no cluster";
            EXPECT_NE(cp, cq);

            // From either one the clusters around hold the other's.
            for (auto const& look : {std::pair{p, cq}, std::pair{q, cp}}) {
                std::uint32_t const other = look.second;
                bool const found = view.anyClusterAround(look.first->x(), look.first->y(),
                                                         [other](std::uint32_t c) { return c == other; });
                EXPECT_TRUE(found);
            }
            // And the vertices around hold the other vertex.
            for (auto const& look : {std::pair{p, q}, std::pair{q, p}}) {
                std::uint32_t const* wanted = view.indexOf(look.second.get());
                ASSERT_NE(wanted, nullptr);
                bool found = false;
                view.vertexesAround(look.first->x(), look.first->y(),
                                    [&](std::uint32_t v) { found = found || v == *wanted; });
                EXPECT_TRUE(found);
            }
            ++cases;
        }
    }
    EXPECT_EQ(cases, 8);
}

TEST(SnapNeighbourhoodTest, VerticesFartherThanNearAreNoClusters)
{
    // 1.2 mm apart across a cell's side: in neighbouring cells, yet no pair.
    PointPtr const p = at(6.0005, 3.0005, 1.0), q = at(6.0017, 3.0005, 1.0);
    ASSERT_EQ(cellIndex(q->x()) - cellIndex(p->x()), 1);
    PairEdit edit(p, q);
    SnapNeighbourhood view(edit.tin, edit.change, nullptr);
    view.orient();
    view.gather();
    EXPECT_EQ(view.clusterOf(p.get()), SnapNeighbourhood::NONE);
    EXPECT_EQ(view.clusterOf(q.get()), SnapNeighbourhood::NONE);
}
