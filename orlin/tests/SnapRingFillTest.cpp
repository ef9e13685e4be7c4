// Which vertices may leave the added triangles of an edit, asked of the ring fill directly on
// the neighbourhood of an edit: a new vertex on a straight outline leaves it, so that the
// outline goes straight through; one standing where the TIN before the edit had a vertex of its
// outline stays. Oracles: the vertices of the added triangles and their plan area, by brute
// force.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "orlin/core/Point.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/SnapNeighbourhood.h"
#include "orlin/util/SnapRingFill.h"
#include "orlin/util/VertexSnapping.h"

using namespace tin::core;
using tin::util::SnapNeighbourhood;
using tin::util::SnapRingFill;
using tin::util::VertexSnapping;

namespace {

using PointPtr = std::shared_ptr<Point>;

PointPtr at(double x, double y, double z = 0.0)
{
    return PointFactory::instance().factory(Point(x, y, z));
}

// The triangle a (0, 0), b (10, 0), c (5, 6), level, its south side straight; the edit fills it
// with a new vertex v on that side at (5, 0), level with it, and a new side m - n 0.9 mm above
// v: v stands beside a side it does not end, on the outline. `former` puts a vertex w of the
// TIN at v's position (1 m higher), which the edit takes out.
struct OutlineEdit {
    PointPtr a = at(0, 0), b = at(10, 0), c = at(5, 6);
    PointPtr w = at(5, 0, 1.0);
    PointPtr v = at(5, 0, 0.0);
    PointPtr m = at(2, 0.0009), n = at(8, 0.0009);
    Tin tin;
    VertexSnapping::Change change;

    explicit OutlineEdit(bool former)
    {
        if (former) {
            change.removed.push_back(tin.addTriangle(a, w, c));
            change.removed.push_back(tin.addTriangle(w, b, c));
        } else {
            change.removed.push_back(tin.addTriangle(a, b, c));
        }
        Tin made;
        for (auto const& t : {std::array<PointPtr, 3>{a, v, m}, {v, n, m}, {v, b, n}, {a, m, c}, {m, n, c}, {n, b, c}}) {
            change.added.push_back(made.addTriangle(t[0], t[1], t[2]));
        }
    }

    double addedArea() const
    {
        double sum = 0.0;
        for (auto const& t : change.added) {
            if (t) {
                Point const &p = *t->point1(), &q = *t->point2(), &r = *t->point3();
                sum += 0.5 * ((q.x() - p.x()) * (r.y() - p.y()) - (r.x() - p.x()) * (q.y() - p.y()));
            }
        }
        return sum;
    }
    bool holdsV() const
    {
        for (auto const& t : change.added) {
            for (int k = 0; t && k < 3; ++k) {
                if (t->point(k) == v) {
                    return true;
                }
            }
        }
        return false;
    }
};

} // namespace

TEST(SnapRingFillTest, NewVertexOnAStraightOutlineLeavesAndTheOutlineGoesStraightThrough)
{
    OutlineEdit edit(false);
    SnapNeighbourhood view(edit.tin, edit.change, nullptr);
    view.orient();
    view.gather();
    std::uint32_t const c = view.clusterOfPosition(*edit.v);
    ASSERT_FALSE(view.formerlyAt(*edit.v));
    EXPECT_TRUE(SnapRingFill(view).leave(c, SnapNeighbourhood::NONE, 0.0));
    view.finish();
    EXPECT_FALSE(edit.holdsV());
    EXPECT_NEAR(edit.addedArea(), 30.0, 1e-9) << "the triangle a, b, c covered as before";
    for (auto const& t : edit.change.added) {
        Point const &p = *t->point1(), &q = *t->point2(), &r = *t->point3();
        EXPECT_GT((q.x() - p.x()) * (r.y() - p.y()) - (r.x() - p.x()) * (q.y() - p.y()), 0.0);
    }
}

TEST(SnapRingFillTest, VertexWhereTheTinHadAVertexOfItsOutlineStaysOnIt)
{
    // The same edit where the TIN had w at v's position: v keeps that vertex of the outline,
    // and nothing changes.
    OutlineEdit edit(true);
    std::vector<std::shared_ptr<Triangle>> const added = edit.change.added;
    SnapNeighbourhood view(edit.tin, edit.change, nullptr);
    view.orient();
    view.gather();
    std::uint32_t const c = view.clusterOfPosition(*edit.v);
    ASSERT_TRUE(view.formerlyAt(*edit.v));
    EXPECT_FALSE(SnapRingFill(view).leave(c, SnapNeighbourhood::NONE, 0.0));
    view.finish();
    EXPECT_TRUE(edit.holdsV());
    EXPECT_EQ(edit.change.added, added);

    // The whole snapping keeps a vertex at (5, 0) too.
    OutlineEdit again(true);
    VertexSnapping::clean(again.tin, &again.change);
    bool kept = false;
    for (auto const& t : again.change.added) {
        for (int k = 0; k < 3; ++k) {
            kept = kept || (t->point(k)->x() == 5.0 && t->point(k)->y() == 0.0);
        }
    }
    EXPECT_TRUE(kept) << "the outline lost the vertex the TIN had at (5, 0)";
}
