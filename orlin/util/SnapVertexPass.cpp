#include "orlin/util/SnapVertexPass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "orlin/core/EdgeFactory.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/SnapGeometry.h"
#include "orlin/util/SnapNeighbourhood.h"
#include "orlin/util/SnapRingFill.h"

namespace tin {
namespace util {

namespace {

using core::Point;
using G = SnapGeometry;
using PointPtr = SnapNeighbourhood::PointPtr;
using TrianglePtr = SnapNeighbourhood::TrianglePtr;
using Cluster = SnapNeighbourhood::Cluster;

constexpr std::uint32_t NONE = SnapNeighbourhood::NONE;

} // namespace

void SnapVertexPass::run()
{
    // In the order of rank and position, not of the lists: an edit gives the same result
    // whatever order its triangles came in.
    std::vector<std::uint32_t> movers;
    for (std::uint32_t c = 0; c < m_view.clusterCount(); ++c) {
        if (m_view.cluster(c).movable) {
            movers.push_back(c);
        }
    }
    std::sort(movers.begin(), movers.end(), [&](std::uint32_t a, std::uint32_t b) {
        Cluster const& p = m_view.cluster(a);
        Cluster const& q = m_view.cluster(b);
        return std::make_tuple(-p.rank(), p.x, p.y) < std::make_tuple(-q.rank(), q.x, q.y);
    });
    // A snap refused now may be made once a neighbour has moved (the neighbour's own short
    // side was what folded): passes over the refused ones while any snap is made.
    std::vector<std::uint32_t> refused;
    for (bool progress = true; progress && !movers.empty();) {
        progress = false;
        refused.clear();
        for (std::uint32_t const c : movers) {
            if (m_view.cluster(c).gone || !m_view.cluster(c).movable) {
                continue;
            }
            std::vector<std::uint32_t> const targets = targetsOf(c);
            if (targets.empty()) {
                continue;
            }
            if (std::any_of(targets.begin(), targets.end(), [&](std::uint32_t t) { return moveOnto(c, t, 0.0); })) {
                ++m_view.outcome().snapped;
                progress = true;
            } else {
                refused.push_back(c);
            }
        }
        movers.swap(refused);
    }
    m_view.outcome().refused = movers.size();
}

bool SnapVertexPass::moveOnto(std::uint32_t c, std::uint32_t target, double surfaceWithin)
{
    return snap(c, target) || m_fill.leave(c, target, surfaceWithin) ||
           (flipTowards(c, target) && (snap(c, target) || m_fill.leave(c, target, surfaceWithin)));
}

// The clusters of the edited TIN within NEAR of c, not exempt with it, in the order they
// are tried as targets.
std::vector<std::uint32_t> SnapVertexPass::targetsOf(std::uint32_t c) const
{
    Cluster const& m = m_view.cluster(c);
    std::vector<std::pair<std::tuple<int, double, double, double>, std::uint32_t>> found;
    m_view.anyClusterAround(m.x, m.y, [&](std::uint32_t o) {
        Cluster const& t = m_view.cluster(o);
        double const d = std::hypot(t.x - m.x, t.y - m.y);
        if (o != c && !t.gone && !m.exemptWith(t) && d < VertexSnapping::NEAR) {
            found.push_back({std::make_tuple(t.rank(), d, t.x, t.y), o});
        }
        return false;
    });
    std::sort(found.begin(), found.end());
    std::vector<std::uint32_t> order;
    for (auto const& f : found) {
        order.push_back(f.second);
    }
    return order;
}

// Whether moving cluster c onto target keeps the TIN's outline: c lies inside, or on a
// straight piece of the outline whose next vertex along it is the target. A vertex the TIN
// before the edit had on its outline stays where it is (the new one may come to it).
bool SnapVertexPass::keepsOutline(std::uint32_t c, std::uint32_t target, std::vector<std::uint32_t> const& around) const
{
    auto const sides = m_view.sidesOut(around, [&](Point const* q) { return m_view.clusterOf(q) == c; });
    std::vector<Point const*> outline;
    for (auto const& side : sides) {
        if (side.second == 1) {
            outline.push_back(side.first);
        }
    }
    if (outline.empty()) {
        return true;
    }
    Cluster const& from = m_view.cluster(c);
    if (m_view.formerlyAt(Point(from.x, from.y, 0.0))) {
        return false;
    }
    Cluster const& onto = m_view.cluster(target);
    Point const at(onto.x, onto.y, 0.0);
    if (outline.size() != 2 || !(G::samePlace(*outline[0], at) || G::samePlace(*outline[1], at))) {
        return false;
    }
    return G::onSegment(from.x, from.y, outline[0]->x(), outline[0]->y(), outline[1]->x(), outline[1]->y());
}

// Moves cluster c onto target, when no triangle folds and the outline stays.
bool SnapVertexPass::snap(std::uint32_t c, std::uint32_t target)
{
    Cluster const& from = m_view.cluster(c);
    Cluster const& onto = m_view.cluster(target);
    // What each vertex at c becomes.
    std::unordered_map<Point const*, PointPtr> becomes;
    std::vector<PointPtr> made;
    std::vector<std::uint32_t> const ontoMembers = onto.members();
    for (std::uint32_t v : from.members()) {
        SnapNeighbourhood::Vertex const& m = m_view.vertex(v);
        PointPtr best;
        double bestDz = VertexSnapping::SAME_HEIGHT;
        for (std::uint32_t w : ontoMembers) {
            SnapNeighbourhood::Vertex const& o = m_view.vertex(w);
            double const dz = std::fabs(o.point->elevation() - m.point->elevation());
            if (dz <= bestDz) {
                best = o.point;
                bestDz = dz;
            }
        }
        if (!best) {
            best = core::PointFactory::instance().factory(Point(onto.x, onto.y, m.point->elevation()), false);
            made.push_back(best);
        }
        becomes.emplace(m.point.get(), best);
    }
    std::vector<std::uint32_t> const around = m_view.trianglesAt(from);
    if (!keepsOutline(c, target, around)) {
        return false;
    }
    auto atTarget = [&](PointPtr const& p) {
        return m_view.clusterOf(p.get()) == target || std::find(made.begin(), made.end(), p) != made.end();
    };
    // The triangles after the move: null where one has no area left.
    std::vector<std::array<PointPtr, 3>> corners(around.size());
    std::vector<bool> drop(around.size(), false);
    for (std::size_t n = 0; n < around.size(); ++n) {
        auto const& t = *m_view.added(around[n]);
        int onTarget = 0;
        for (int k = 0; k < 3; ++k) {
            auto const it = becomes.find(t.point(k).get());
            corners[n][static_cast<std::size_t>(k)] = it == becomes.end() ? t.point(k) : it->second;
            onTarget += atTarget(corners[n][static_cast<std::size_t>(k)]) ? 1 : 0;
        }
        if (onTarget >= 2) {
            drop[n] = true;
            continue;
        }
        if (G::worsens(t, corners[n], m_view.noHeight())) {
            return false;
        }
    }
    // Made: the vertices that keep their elevations join the target.
    for (PointPtr const& p : made) {
        m_view.joinCluster(p, target);
    }
    for (std::size_t n = 0; n < around.size(); ++n) {
        std::uint32_t const i = around[n];
        if (drop[n]) {
            m_view.dropTriangle(i);
            continue;
        }
        m_view.setTriangle(i, corners[n][0], corners[n][1], corners[n][2]);
    }
    Cluster& moved = m_view.cluster(c);
    moved.gone = true;
    Cluster& into = m_view.cluster(target);
    into.atFormer = into.atFormer || moved.atFormer;
    into.atOwn = into.atOwn || moved.atOwn;
    for (std::uint32_t v : moved.members()) {
        m_view.vertex(v).cluster = target;
    }
    return true;
}

// Flips the sides of added triangles that part the one vertex at c from the one at target
// (a side the straight line between them crosses), each where the two triangles on it form
// a convex quadrilateral, until the two are neighbours: a vertex a hair beside a side, with
// the one it should meet just across. False when they are not neighbours after a few flips.
bool SnapVertexPass::flipTowards(std::uint32_t c, std::uint32_t target)
{
    PointPtr const m = m_view.soleVertex(m_view.cluster(c));
    PointPtr const w = m_view.soleVertex(m_view.cluster(target));
    if (!m || !w) {
        return false;
    }
    double const noHeight = m_view.noHeight();
    for (int round = 0; round < 4; ++round) {
        std::vector<std::uint32_t> const around = m_view.trianglesAt(m_view.cluster(c));
        bool crossed = false;
        for (std::uint32_t i : around) {
            auto const& t = *m_view.added(i);
            if (t.point1() == w || t.point2() == w || t.point3() == w) {
                return true;
            }
        }
        for (std::uint32_t i : around) {
            TrianglePtr const t = m_view.added(i);
            int k = 0;
            while (k < 3 && t->point(k) != m) {
                ++k;
            }
            PointPtr const a = t->point(k + 1);
            PointPtr const b = t->point(k + 2);
            double const sa = G::doubleArea(*m, *w, *a), sb = G::doubleArea(*m, *w, *b);
            double const sm = G::doubleArea(*a, *b, *m), sw = G::doubleArea(*a, *b, *w);
            if (!((sa > 0.0 && sb < 0.0) || (sa < 0.0 && sb > 0.0)) || !((sm > 0.0) != (sw > 0.0))) {
                continue;
            }
            // The triangle across a - b, and its third corner q.
            std::uint32_t j = NONE;
            PointPtr q;
            for (std::uint32_t o : m_view.trianglesOf(a.get())) {
                auto const& u = m_view.added(o);
                if (o == i) {
                    continue;
                }
                int has = 0;
                PointPtr third;
                for (int n = 0; n < 3; ++n) {
                    if (u->point(n) == a || u->point(n) == b) {
                        ++has;
                    } else {
                        third = u->point(n);
                    }
                }
                if (has == 2) {
                    j = o;
                    q = third;
                }
            }
            // Across a side the edit did not touch lies a kept triangle: it joins the
            // triangles the edit removes.
            TrianglePtr kept;
            if (j == NONE) {
                for (auto const& u : m_view.tin().findTriangleFromEdge(core::EdgeFactory::instance().factory(a, b))) {
                    if (!m_view.isRemoved(u.get())) {
                        kept = u;
                        for (int n = 0; n < 3; ++n) {
                            if (u->point(n) != a && u->point(n) != b) {
                                q = u->point(n);
                            }
                        }
                    }
                }
            }
            if ((j == NONE && !kept) || !q || !G::hasArea(*m, *a, *q, noHeight) || !G::hasArea(*m, *q, *b, noHeight)) {
                return false;
            }
            if (kept) {
                m_view.takeIn(kept);
                m_view.vertexFor(q, SnapNeighbourhood::Kind::Kept);
                j = m_view.appendTriangle(m_view.change().tags[i]);
            }
            m_view.setTriangle(i, m, a, q);
            m_view.setTriangle(j, m, q, b);
            ++m_view.outcome().flipped;
            crossed = true;
            break;
        }
        if (!crossed) {
            return false;
        }
    }
    return false;
}

} // namespace util
} // namespace tin
