#include "orlin/util/VertexSnapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <tuple>
#include <utility>

#include "orlin/core/Edge.h"
#include "orlin/core/EdgeFactory.h"
#include "orlin/core/Point.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/Rect.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/VertexTriple.h"
#include "orlin/support/AddressMapT.h"
#include "orlin/support/FixedSizePoolAllocatorT.h"
#include "orlin/support/HashMix.h"
#include "orlin/util/NearPointSegmentSplitter.h"

namespace tin {
namespace util {

using core::Point;
using PointPtr = std::shared_ptr<Point>;
using TrianglePtr = VertexSnapping::TrianglePtr;

namespace {

std::size_t refusedTally = 0;

// Positions within this in x and in y are one (the point factory's tolerance).
constexpr double SAME_POSITION = 1e-8;

// Whether a and b stand at one plan position.
bool samePlace(Point const& a, Point const& b)
{
    return std::fabs(a.x() - b.x()) <= SAME_POSITION && std::fabs(a.y() - b.y()) <= SAME_POSITION;
}

// Twice the signed plan area of abc (positive counter-clockwise).
double doubleArea(Point const& a, Point const& b, Point const& c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
}

// Counter-clockwise with a height of at least noHeight over the longest side.
bool hasArea(Point const& a, Point const& b, Point const& c, double noHeight)
{
    double const area2 = doubleArea(a, b, c);
    double const longest = std::max({std::hypot(b.x() - a.x(), b.y() - a.y()),
                                     std::hypot(c.x() - b.x(), c.y() - b.y()),
                                     std::hypot(a.x() - c.x(), a.y() - c.y())});
    return area2 > 0.0 && area2 >= noHeight * longest;
}

// Whether triangle t with its corners moved to `after` folds or loses its area, or, having
// none, loses more of it.
bool worsens(core::Triangle const& t, std::array<PointPtr, 3> const& after, double noHeight)
{
    bool const had = hasArea(*t.point1(), *t.point2(), *t.point3(), noHeight);
    return had ? !hasArea(*after[0], *after[1], *after[2], noHeight)
               : doubleArea(*after[0], *after[1], *after[2]) < doubleArea(*t.point1(), *t.point2(), *t.point3());
}

// The triangle p, q, r over the edge factory's edges (edge i opposite point i), as a TIN makes it.
TrianglePtr makeTriangle(PointPtr const& p, PointPtr const& q, PointPtr const& r)
{
    core::EdgeFactory& edges = core::EdgeFactory::instance();
    return std::allocate_shared<core::Triangle>(support::FixedSizePoolAllocatorT<core::Triangle>(), p, q, r,
                                                edges.factory(q, r), edges.factory(r, p),
                                                edges.factory(p, q));
}

// A plan position by the bits of its coordinates.
struct PositionBits {
    std::uint64_t x;
    std::uint64_t y;
    bool operator==(PositionBits const& o) const { return x == o.x && y == o.y; }
};

PositionBits bitsOf(double x, double y)
{
    PositionBits b{};
    std::memcpy(&b.x, &x, sizeof x);
    std::memcpy(&b.y, &y, sizeof y);
    return b;
}

struct PositionBitsHash {
    std::size_t operator()(PositionBits const& b) const { return static_cast<std::size_t>(support::mixWords(b.x, b.y)); }
};

// Cells of NEAR in the plane: the positions within NEAR of one lie in the 3 x 3 cells around it.
struct Cell {
    std::int64_t i;
    std::int64_t j;
    bool operator==(Cell const& o) const { return i == o.i && j == o.j; }
};

struct CellHash {
    std::size_t operator()(Cell const& c) const
    {
        return static_cast<std::size_t>(
            support::mixWords(static_cast<std::uint64_t>(c.i), static_cast<std::uint64_t>(c.j)));
    }
};

Cell cellOf(double x, double y)
{
    return Cell{static_cast<std::int64_t>(std::floor(x / VertexSnapping::NEAR)),
                static_cast<std::int64_t>(std::floor(y / VertexSnapping::NEAR))};
}

// One cleaning run over a change.
class Cleaner {
public:
    Cleaner(core::Tin const& tin, VertexSnapping::Change& change, core::Tin const* own)
        : m_tin(tin), m_change(change)
    {
        if (m_change.tags.size() != m_change.added.size()) {
            m_change.tags.assign(m_change.added.size(), 0);
        }
        if (own != nullptr) {
            for (auto const& t : own->allTriangles()) {
                for (int k = 0; k < 3; ++k) {
                    m_ownPositions.insert(bitsOf(t->point(k)->x(), t->point(k)->y()));
                }
            }
        }
    }

    VertexSnapping::Outcome run()
    {
        orient();
        gatherVertices();
        snapAll();
        snapSides();
        restoreRemoved();
        compact();
        return m_outcome;
    }

private:
    // How a vertex stands to the TIN before the edit.
    enum class Kind : char {
        New,      // brought by the edit: only added triangles hold it
        Kept,     // held by the TIN and by the edited TIN
        Unknown,  // of an added triangle, not asked yet (only a vertex in a cluster is)
    };

    struct Vertex {
        PointPtr point;
        Kind kind;
        std::uint32_t cluster;
    };

    // The vertices at one plan position.
    struct Cluster {
        double x;
        double y;
        // The first member and the others (most positions have one vertex).
        std::uint32_t first = NONE;
        std::vector<std::uint32_t> more;
        bool kept = false;       // holds a kept vertex: it does not move
        bool atFormer = false;   // stands where the TIN had a vertex the edit removes
        bool atOwn = false;      // stands where the edit's own TIN has a vertex
        bool movable = false;    // holds a new vertex and no kept one
        bool gone = false;       // moved onto another

        std::vector<std::uint32_t> members() const
        {
            std::vector<std::uint32_t> all;
            if (first != NONE) {
                all.push_back(first);
            }
            all.insert(all.end(), more.begin(), more.end());
            return all;
        }
        void add(std::uint32_t v) { (first == NONE ? first : more.emplace_back()) = v; }

        // The order in which targets are preferred and movers go (lower first as a target).
        int rank() const { return kept ? 0 : atFormer ? 1 : atOwn ? 2 : 3; }
        // Both of the TIN before the edit, or both of the edit's own TIN.
        bool exemptWith(Cluster const& o) const
        {
            return ((kept || atFormer) && (o.kept || o.atFormer)) || (atOwn && o.atOwn);
        }
    };

    // The new triangles in counter-clockwise order.
    void orient()
    {
        for (auto& t : m_change.added) {
            if (doubleArea(*t->point1(), *t->point2(), *t->point3()) < 0.0 && !m_tin.containsTriangle(t)) {
                t = makeTriangle(t->point1(), t->point3(), t->point2());
                ++m_outcome.turned;
            }
        }
    }

    // Every vertex of the added triangles with the added triangles at it, and the kept vertices
    // near the removed region (a kept vertex within NEAR of a new one lies within NEAR of that
    // region's boundary); the positions of those that lie within NEAR of another become
    // clusters, the rest cannot take part in a snap.
    void gatherVertices()
    {
        m_removed.reserve(m_change.removed.size());
        for (auto const& t : m_change.removed) {
            m_removed.insert(t.get(), true);
        }
        // A surface has about half as many vertices as triangles.
        m_index.reserve(m_change.added.size() / 2 + 16);
        m_vertices.reserve(m_change.added.size() / 2 + 16);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> held;
        held.reserve(3 * m_change.added.size());
        for (std::uint32_t i = 0; i < m_change.added.size(); ++i) {
            auto const& t = m_change.added[i];
            for (int k = 0; k < 3; ++k) {
                PointPtr const& p = t->point(k);
                std::uint32_t const* found = m_index.find(p.get());
                held.emplace_back(found != nullptr ? *found : addVertex(p, Kind::Unknown), i);
            }
        }
        listTriangles(held);
        if (m_change.added.empty()) {
            return;
        }
        // Far from the origin the coordinates' own rounding is more than NO_HEIGHT: a corner put
        // on a line between two others may lie a few units in the last place beside it.
        double magnitude = 0.0;
        for (Vertex const& v : m_vertices) {
            magnitude = std::max({magnitude, std::fabs(v.point->x()), std::fabs(v.point->y())});
        }
        m_noHeight = NearPointSegmentSplitter::widenedTolerance(VertexSnapping::NO_HEIGHT, magnitude);
        for (core::Edge const* e : boundarySides()) {
            nearSide(*e->point1(), *e->point2());
        }
        clusterNearOnes();
    }

    // The sides of the removed region's boundary: those one removed triangle has.
    std::vector<core::Edge const*> boundarySides() const
    {
        support::AddressMapT<core::Edge, std::uint8_t> count;
        count.reserve(3 * m_change.removed.size() / 2 + 16);
        for (auto const& t : m_change.removed) {
            for (int k = 0; k < 3; ++k) {
                ++count[t->edge(k).get()];
            }
        }
        std::vector<core::Edge const*> boundary;
        for (auto const& t : m_change.removed) {
            for (int k = 0; k < 3; ++k) {
                if (*count.find(t->edge(k).get()) == 1) {
                    boundary.push_back(t->edge(k).get());
                }
            }
        }
        return boundary;
    }

    // Files every vertex of a triangle that stays within NEAR of side a - b as kept.
    void nearSide(Point const& a, Point const& b)
    {
        double const near = VertexSnapping::NEAR;
        core::Rect const box(std::min(a.x(), b.x()) - near, std::min(a.y(), b.y()) - near,
                             std::max(a.x(), b.x()) + near, std::max(a.y(), b.y()) + near);
        double const dx = b.x() - a.x(), dy = b.y() - a.y();
        double const length2 = dx * dx + dy * dy;
        for (auto const& t : m_tin.findTrianglesIntersectRect(box)) {
            if (m_removed.find(t.get()) != nullptr) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                PointPtr const& p = t->point(k);
                if (m_index.find(p.get()) != nullptr) {
                    continue;
                }
                double const u = length2 > 0.0 ? std::clamp(((p->x() - a.x()) * dx + (p->y() - a.y()) * dy) / length2, 0.0, 1.0) : 0.0;
                if (std::hypot(p->x() - (a.x() + u * dx), p->y() - (a.y() + u * dy)) < near) {
                    addVertex(p, Kind::Kept);
                }
            }
        }
    }

    // Clusters the vertices that lie within NEAR of another not at their position, with those
    // at their positions: the vertices sorted by cells of NEAR, each compared with the ones in
    // the 3 x 3 cells around it.
    void clusterNearOnes()
    {
        struct Filed {
            std::int64_t j;
            std::int64_t i;
            std::uint32_t v;
            bool operator<(Filed const& o) const { return std::tie(j, i, v) < std::tie(o.j, o.i, o.v); }
        };
        std::vector<Filed> filed;
        filed.reserve(m_vertices.size());
        for (std::uint32_t v = 0; v < m_vertices.size(); ++v) {
            Cell const c = cellOf(m_vertices[v].point->x(), m_vertices[v].point->y());
            filed.push_back(Filed{c.j, c.i, v});
        }
        std::sort(filed.begin(), filed.end());
        std::vector<std::uint32_t> near;
        for (Filed const& f : filed) {
            Point const& p = *m_vertices[f.v].point;
            for (std::int64_t dj = -1; dj <= 1; ++dj) {
                auto it = std::lower_bound(filed.begin(), filed.end(), Filed{f.j + dj, f.i - 1, 0});
                for (; it != filed.end() && it->j == f.j + dj && it->i <= f.i + 1; ++it) {
                    Point const& q = *m_vertices[it->v].point;
                    if (it->v != f.v && !samePlace(p, q) && std::hypot(q.x() - p.x(), q.y() - p.y()) < VertexSnapping::NEAR) {
                        near.push_back(f.v);
                        dj = 2;
                        break;
                    }
                }
            }
        }
        for (std::uint32_t v : near) {
            cluster(v);
            // The others at its position go with it.
            Point const& p = *m_vertices[v].point;
            Cell const home = cellOf(p.x(), p.y());
            for (std::int64_t dj = -1; dj <= 1; ++dj) {
                auto it = std::lower_bound(filed.begin(), filed.end(), Filed{home.j + dj, home.i - 1, 0});
                for (; it != filed.end() && it->j == home.j + dj && it->i <= home.i + 1; ++it) {
                    if (samePlace(p, *m_vertices[it->v].point)) {
                        cluster(it->v);
                    }
                }
            }
        }
    }

    // The added triangles of each vertex, from (vertex, triangle) pairs.
    void listTriangles(std::vector<std::pair<std::uint32_t, std::uint32_t>> const& held)
    {
        m_listStart.assign(m_vertices.size() + 1, 0);
        for (auto const& h : held) {
            ++m_listStart[h.first + 1];
        }
        for (std::size_t v = 1; v < m_listStart.size(); ++v) {
            m_listStart[v] += m_listStart[v - 1];
        }
        m_list.resize(held.size());
        std::vector<std::uint32_t> fill(m_listStart.begin(), m_listStart.end() - 1);
        for (auto const& h : held) {
            m_list[fill[h.first]++] = h.second;
        }
    }

    std::uint32_t addVertex(PointPtr const& p, Kind kind)
    {
        auto const v = static_cast<std::uint32_t>(m_vertices.size());
        m_vertices.push_back(Vertex{p, kind, NONE});
        m_index.insert(p.get(), v);
        filePosition(v);
        return v;
    }

    // Files vertex v in the cluster at its position (once), learning how it stands to the TIN.
    void cluster(std::uint32_t v)
    {
        Vertex& vertex = m_vertices[v];
        if (vertex.cluster != NONE) {
            return;
        }
        if (vertex.kind == Kind::Unknown) {
            vertex.kind = m_tin.findTriangleFromPoint(vertex.point).empty() ? Kind::New : Kind::Kept;
        }
        std::uint32_t const c = clusterAt(vertex.point->x(), vertex.point->y());
        vertex.cluster = c;
        m_clusters[c].add(v);
        note(c, vertex);
    }

    void note(std::uint32_t c, Vertex const& v)
    {
        Cluster& cluster = m_clusters[c];
        if (v.kind == Kind::Kept) {
            cluster.kept = true;
            cluster.movable = false;
        } else {
            cluster.movable = !cluster.kept;
        }
        cluster.atOwn = cluster.atOwn || m_ownPositions.count(bitsOf(v.point->x(), v.point->y())) != 0;
        cluster.atFormer = cluster.atFormer || isFormerPosition(*v.point);
    }

    // Whether a vertex of the TIN that the edit drops stands at p's position: one that no added
    // triangle holds, under the added triangles (a vertex of the TIN outside them is kept).
    bool isFormerPosition(Point const& p) const
    {
        core::Rect const box(p.x() - SAME_POSITION, p.y() - SAME_POSITION, p.x() + SAME_POSITION, p.y() + SAME_POSITION);
        for (auto const& t : m_tin.findTrianglesIntersectRect(box)) {
            for (int k = 0; k < 3; ++k) {
                Point const& q = *t->point(k);
                if (samePlace(p, q) && m_index.find(&q) == nullptr && m_removed.find(t.get()) != nullptr) {
                    return true;
                }
            }
        }
        return false;
    }

    // Visits the clusters filed in the 3 x 3 cells around (x, y), which hold every one within
    // NEAR of it, until visit returns true; whether one did.
    template <typename Visit>
    bool anyClusterAround(double x, double y, Visit visit) const
    {
        Cell const home = cellOf(x, y);
        for (std::int64_t di = -1; di <= 1; ++di) {
            for (std::int64_t dj = -1; dj <= 1; ++dj) {
                auto const it = m_cells.find(Cell{home.i + di, home.j + dj});
                if (it == m_cells.end()) {
                    continue;
                }
                for (std::uint32_t c = it->second; c != NONE; c = m_nextInCell[c]) {
                    if (visit(c)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The cluster at (x, y) within SAME_POSITION, made when there is none.
    std::uint32_t clusterAt(double x, double y)
    {
        std::uint32_t found = NONE;
        anyClusterAround(x, y, [&](std::uint32_t c) {
            if (std::fabs(m_clusters[c].x - x) <= SAME_POSITION && std::fabs(m_clusters[c].y - y) <= SAME_POSITION) {
                found = c;
            }
            return found != NONE;
        });
        if (found != NONE) {
            return found;
        }
        auto const c = static_cast<std::uint32_t>(m_clusters.size());
        m_clusters.push_back(Cluster{x, y});
        auto const filed = m_cells.emplace(cellOf(x, y), c);
        m_nextInCell.push_back(filed.second ? NONE : filed.first->second);
        filed.first->second = c;
        return c;
    }

    // The clusters of the edited TIN within NEAR of c, not exempt with it, in the order they
    // are tried as targets.
    std::vector<std::uint32_t> targetsOf(std::uint32_t c) const
    {
        Cluster const& m = m_clusters[c];
        std::vector<std::pair<std::tuple<int, double, double, double>, std::uint32_t>> found;
        anyClusterAround(m.x, m.y, [&](std::uint32_t o) {
            Cluster const& t = m_clusters[o];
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

    // The movable clusters, vertices the edit computed first, then its own, then those at
    // former positions; each onto the first target it can take.
    void snapAll()
    {
        // In the order of rank and position, not of the lists: an edit gives the same result
        // whatever order its triangles came in.
        std::vector<std::uint32_t> movers;
        for (std::uint32_t c = 0; c < m_clusters.size(); ++c) {
            if (m_clusters[c].movable) {
                movers.push_back(c);
            }
        }
        std::sort(movers.begin(), movers.end(), [&](std::uint32_t a, std::uint32_t b) {
            Cluster const& p = m_clusters[a];
            Cluster const& q = m_clusters[b];
            return std::make_tuple(-p.rank(), p.x, p.y) < std::make_tuple(-q.rank(), q.x, q.y);
        });
        // A snap refused now may be made once a neighbour has moved (the neighbour's own short
        // side was what folded): passes over the refused ones while any snap is made.
        std::vector<std::uint32_t> refused;
        for (bool progress = true; progress && !movers.empty();) {
            progress = false;
            refused.clear();
            for (std::uint32_t const c : movers) {
                if (m_clusters[c].gone || !m_clusters[c].movable) {
                    continue;
                }
                std::vector<std::uint32_t> const targets = targetsOf(c);
                if (targets.empty()) {
                    continue;
                }
                if (std::any_of(targets.begin(), targets.end(), [&](std::uint32_t t) { return moveOnto(c, t); })) {
                    ++m_outcome.snapped;
                    progress = true;
                } else {
                    refused.push_back(c);
                }
            }
            movers.swap(refused);
        }
        m_outcome.refused = movers.size();
    }

    // The added triangles that hold a vertex of cluster c, each once.
    std::vector<std::uint32_t> trianglesAt(Cluster const& c) const
    {
        std::vector<std::uint32_t> found;
        for (std::uint32_t v : c.members()) {
            std::vector<std::uint32_t> const of = trianglesOf(m_vertices[v].point.get());
            found.insert(found.end(), of.begin(), of.end());
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

    std::uint32_t clusterOf(Point const* p) const
    {
        std::uint32_t const* v = m_index.find(p);
        return v == nullptr ? NONE : m_vertices[*v].cluster;
    }

    // The positions the sides of the triangles `around` lead to from the vertices `inside`
    // holds, each with the number of those triangles on its side: a side one triangle has is
    // on the outline.
    template <typename Inside>
    std::vector<std::pair<Point const*, int>> sidesOut(std::vector<std::uint32_t> const& around,
                                                       Inside const& inside) const
    {
        std::vector<std::pair<Point const*, int>> sides;
        auto count = [&](Point const* other) {
            for (auto& side : sides) {
                if (samePlace(*side.first, *other)) {
                    ++side.second;
                    return;
                }
            }
            sides.emplace_back(other, 1);
        };
        for (std::uint32_t const i : around) {
            auto const& t = *m_change.added[i];
            for (int k = 0; k < 3; ++k) {
                bool const a = inside(t.point(k).get());
                bool const b = inside(t.point(k + 1).get());
                if (a != b) {
                    count((a ? t.point(k + 1) : t.point(k)).get());
                }
            }
        }
        return sides;
    }

    // Whether moving cluster c onto target keeps the TIN's outline: c lies inside, or on a
    // straight piece of the outline whose next vertex along it is the target. A vertex the TIN
    // before the edit had on its outline stays where it is (the new one may come to it).
    bool keepsOutline(std::uint32_t c, std::uint32_t target, std::vector<std::uint32_t> const& around) const
    {
        auto const sides = sidesOut(around, [&](Point const* q) { return clusterOf(q) == c; });
        std::vector<Point const*> outline;
        for (auto const& side : sides) {
            if (side.second == 1) {
                outline.push_back(side.first);
            }
        }
        if (outline.empty()) {
            return true;
        }
        Cluster const& from = m_clusters[c];
        if (formerlyAt(Point(from.x, from.y, 0.0))) {
            return false;
        }
        Cluster const& onto = m_clusters[target];
        Point const at(onto.x, onto.y, 0.0);
        if (outline.size() != 2 || !(samePlace(*outline[0], at) || samePlace(*outline[1], at))) {
            return false;
        }
        return onSegment(m_clusters[c], outline[0]->x(), outline[0]->y(), outline[1]->x(), outline[1]->y());
    }

    // Whether the cluster stands on the segment from (ax, ay) to (bx, by), within 1e-9 of it
    // and between its ends.
    static bool onSegment(Cluster const& m, double ax, double ay, double bx, double by)
    {
        double const dx = bx - ax, dy = by - ay;
        double const length = std::hypot(dx, dy);
        if (!(length > 0.0)) {
            return false;
        }
        double const off = std::fabs(dx * (m.y - ay) - dy * (m.x - ax)) / length;
        double const along = (dx * (m.x - ax) + dy * (m.y - ay)) / length;
        return off <= 1e-9 && along > 0.0 && along < length;
    }

    // Moves cluster c onto target, when no triangle folds and the outline stays.
    bool snap(std::uint32_t c, std::uint32_t target)
    {
        Cluster const& from = m_clusters[c];
        Cluster const& onto = m_clusters[target];
        // What each vertex at c becomes.
        std::unordered_map<Point const*, PointPtr> becomes;
        std::vector<PointPtr> made;
        std::vector<std::uint32_t> const ontoMembers = onto.members();
        for (std::uint32_t v : from.members()) {
            Vertex const& m = m_vertices[v];
            PointPtr best;
            double bestDz = VertexSnapping::SAME_HEIGHT;
            for (std::uint32_t w : ontoMembers) {
                Vertex const& o = m_vertices[w];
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
        std::vector<std::uint32_t> const around = trianglesAt(from);
        if (!keepsOutline(c, target, around)) {
            return false;
        }
        auto atTarget = [&](PointPtr const& p) {
            return clusterOf(p.get()) == target ||
                   std::find(made.begin(), made.end(), p) != made.end();
        };
        // The triangles after the move: null where one has no area left.
        std::vector<std::array<PointPtr, 3>> corners(around.size());
        std::vector<bool> drop(around.size(), false);
        for (std::size_t n = 0; n < around.size(); ++n) {
            auto const& t = *m_change.added[around[n]];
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
            if (worsens(t, corners[n], m_noHeight)) {
                return false;
            }
        }
        // Made: the vertices that keep their elevations join the target.
        for (PointPtr const& p : made) {
            if (m_index.find(p.get()) == nullptr) {
                auto const v = static_cast<std::uint32_t>(m_vertices.size());
                m_vertices.push_back(Vertex{p, Kind::New, target});
                m_index.insert(p.get(), v);
                filePosition(v);
                m_clusters[target].add(v);
            }
        }
        for (std::size_t n = 0; n < around.size(); ++n) {
            std::uint32_t const i = around[n];
            if (drop[n]) {
                m_change.added[i] = nullptr;
                continue;
            }
            m_change.added[i] = makeTriangle(corners[n][0], corners[n][1], corners[n][2]);
            m_changed.insert(i);
            noteTriangle(i);
        }
        Cluster& moved = m_clusters[c];
        moved.gone = true;
        Cluster& into = m_clusters[target];
        into.atFormer = into.atFormer || moved.atFormer;
        into.atOwn = into.atOwn || moved.atOwn;
        for (std::uint32_t v : moved.members()) {
            m_vertices[v].cluster = target;
        }
        return true;
    }

    // Cluster c onto target: moved, else dissolved, else the same once the sides between them
    // are flipped away.
    bool moveOnto(std::uint32_t c, std::uint32_t target)
    {
        return snap(c, target) || dissolve(c, target) ||
               (flipTowards(c, target) && (snap(c, target) || dissolve(c, target)));
    }

    // The one vertex of c that the edited TIN holds, or null.
    PointPtr soleVertex(Cluster const& c) const
    {
        return c.first != NONE && c.more.empty() ? m_vertices[c.first].point : nullptr;
    }

    // Flips the sides of added triangles that part the one vertex at c from the one at target
    // (a side the straight line between them crosses), each where the two triangles on it form
    // a convex quadrilateral, until the two are neighbours: a vertex a hair beside a side, with
    // the one it should meet just across. False when they are not neighbours after a few flips.
    bool flipTowards(std::uint32_t c, std::uint32_t target)
    {
        PointPtr const m = soleVertex(m_clusters[c]);
        PointPtr const w = soleVertex(m_clusters[target]);
        if (!m || !w) {
            return false;
        }
        for (int round = 0; round < 4; ++round) {
            std::vector<std::uint32_t> const around = trianglesAt(m_clusters[c]);
            bool crossed = false;
            for (std::uint32_t i : around) {
                auto const& t = *m_change.added[i];
                if (t.point1() == w || t.point2() == w || t.point3() == w) {
                    return true;
                }
            }
            for (std::uint32_t i : around) {
                auto const t = m_change.added[i];
                int k = 0;
                while (k < 3 && t->point(k) != m) {
                    ++k;
                }
                PointPtr const a = t->point(k + 1);
                PointPtr const b = t->point(k + 2);
                double const sa = doubleArea(*m, *w, *a), sb = doubleArea(*m, *w, *b);
                double const sm = doubleArea(*a, *b, *m), sw = doubleArea(*a, *b, *w);
                if (!((sa > 0.0 && sb < 0.0) || (sa < 0.0 && sb > 0.0)) || !((sm > 0.0) != (sw > 0.0))) {
                    continue;
                }
                // The triangle across a - b, and its third corner q.
                std::uint32_t j = NONE;
                PointPtr q;
                for (std::uint32_t o : trianglesOf(a.get())) {
                    auto const& u = m_change.added[o];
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
                    for (auto const& u : m_tin.findTriangleFromEdge(core::EdgeFactory::instance().factory(a, b))) {
                        if (m_removed.find(u.get()) == nullptr) {
                            kept = u;
                            for (int n = 0; n < 3; ++n) {
                                if (u->point(n) != a && u->point(n) != b) {
                                    q = u->point(n);
                                }
                            }
                        }
                    }
                }
                if ((j == NONE && !kept) || !q || !hasArea(*m, *a, *q, m_noHeight) || !hasArea(*m, *q, *b, m_noHeight)) {
                    return false;
                }
                if (kept) {
                    m_change.removed.push_back(kept);
                    m_removed.insert(kept.get(), true);
                    if (m_index.find(q.get()) == nullptr) {
                        addVertex(q, Kind::Kept);
                    }
                    j = static_cast<std::uint32_t>(m_change.added.size());
                    m_change.added.push_back(nullptr);
                    m_change.tags.push_back(m_change.tags[i]);
                }
                m_change.added[i] = makeTriangle(m, a, q);
                m_change.added[j] = makeTriangle(m, q, b);
                for (std::uint32_t n : {i, j}) {
                    m_changed.insert(n);
                    noteTriangle(n);
                }
                ++m_outcome.flipped;
                crossed = true;
                break;
            }
            if (!crossed) {
                return false;
            }
        }
        return false;
    }

    // The added triangles that hold p.
    std::vector<std::uint32_t> trianglesOf(Point const* p) const
    {
        std::vector<std::uint32_t> found;
        std::uint32_t const* v = m_index.find(p);
        if (v == nullptr) {
            return found;
        }
        auto consider = [&](std::uint32_t i) {
            auto const& t = m_change.added[i];
            if (t && (t->point1().get() == p || t->point2().get() == p || t->point3().get() == p) &&
                std::find(found.begin(), found.end(), i) == found.end()) {
                found.push_back(i);
            }
        };
        if (*v + 1 < m_listStart.size()) {
            for (std::uint32_t j = m_listStart[*v]; j < m_listStart[*v + 1]; ++j) {
                consider(m_list[j]);
            }
        }
        auto const more = m_moreTriangles.find(*v);
        if (more != m_moreTriangles.end()) {
            for (std::uint32_t i : more->second) {
                consider(i);
            }
        }
        return found;
    }

    // The neighbours of m in the triangles `around`, in order counter-clockwise: a closed ring
    // (the first not repeated at the end), or a path from the neighbour after which no triangle
    // follows to the one before which none does. False when they form neither.
    bool ringOf(PointPtr const& m, std::vector<std::uint32_t> const& around, std::vector<PointPtr>* ring,
                bool* closed) const
    {
        std::unordered_map<Point const*, PointPtr> next;
        std::unordered_set<Point const*> targets;
        for (std::uint32_t i : around) {
            auto const& t = *m_change.added[i];
            int k = 0;
            while (k < 3 && t.point(k) != m) {
                ++k;
            }
            if (k == 3 || !next.emplace(t.point(k + 1).get(), t.point(k + 2)).second) {
                return false;
            }
            targets.insert(t.point(k + 2).get());
        }
        if (next.empty()) {
            return false;
        }
        // A path starts where no side arrives; a ring anywhere.
        PointPtr start = next.begin()->second;
        *closed = true;
        for (auto const& [from, to] : next) {
            (void)to;
            if (targets.count(from) == 0) {
                for (std::uint32_t i : around) {
                    auto const& t = *m_change.added[i];
                    for (int k = 0; k < 3; ++k) {
                        if (t.point(k).get() == from) {
                            start = t.point(k);
                        }
                    }
                }
                *closed = false;
            }
        }
        ring->clear();
        PointPtr at = start;
        for (std::size_t n = 0; n <= next.size(); ++n) {
            ring->push_back(at);
            auto const it = next.find(at.get());
            if (it == next.end()) {
                return !*closed && n == next.size();
            }
            at = it->second;
        }
        if (!*closed || ring->back() != ring->front()) {
            return false;
        }
        ring->pop_back();
        return true;
    }

    // Triangulates the counter-clockwise polygon ear by ear, the roundest ear first (out,
    // appended); false when some step finds no ear with area and no corner inside.
    bool clipEars(std::vector<PointPtr> polygon, std::vector<std::array<PointPtr, 3>>* out) const
    {
        while (polygon.size() > 3) {
            std::size_t const n = polygon.size();
            std::size_t best = n;
            double bestShape = 0.0;
            for (std::size_t k = 0; k < n; ++k) {
                Point const& p = *polygon[(k + n - 1) % n];
                Point const& q = *polygon[k];
                Point const& r = *polygon[(k + 1) % n];
                if (!hasArea(p, q, r, m_noHeight)) {
                    continue;
                }
                bool empty = true;
                for (std::size_t o = 0; o < n && empty; ++o) {
                    Point const& x = *polygon[o];
                    if (&x != &p && &x != &q && &x != &r) {
                        empty = !(doubleArea(p, q, x) >= 0.0 && doubleArea(q, r, x) >= 0.0 && doubleArea(r, p, x) >= 0.0);
                    }
                }
                double const longest = std::max({std::hypot(q.x() - p.x(), q.y() - p.y()),
                                                 std::hypot(r.x() - q.x(), r.y() - q.y()),
                                                 std::hypot(p.x() - r.x(), p.y() - r.y())});
                double const shape = doubleArea(p, q, r) / (longest * longest);
                if (empty && shape > bestShape) {
                    best = k;
                    bestShape = shape;
                }
            }
            if (best == n) {
                return false;
            }
            out->push_back({polygon[(best + n - 1) % n], polygon[best], polygon[(best + 1) % n]});
            polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(best));
        }
        if (!hasArea(*polygon[0], *polygon[1], *polygon[2], m_noHeight)) {
            return false;
        }
        out->push_back({polygon[0], polygon[1], polygon[2]});
        return true;
    }

    // Where moving the vertices at c onto target would fold a triangle, they leave and the
    // polygon around each is triangulated again (clipEars):
    //  - one vertex inside the TIN, its neighbours once around it, one of them target's vertex
    //    of its elevation (SAME_HEIGHT): the vertex still goes into that one; its neighbours may
    //    run from one vertex of a position to another there, a vertical step ending at it;
    //  - vertices on one straight line between two positions, each with its neighbours on one
    //    side of it (a vertical step along a surface's outline, or the TIN's own outline), each
    //    within SAME_HEIGHT of the straight line between its two neighbours on that line: the
    //    line goes straight through where they stood.
    bool dissolve(std::uint32_t c, std::uint32_t target)
    {
        struct Member {
            PointPtr point;
            std::vector<std::uint32_t> around;
            std::vector<PointPtr> ring;
            bool closed = false;
        };
        std::vector<Member> members;
        for (std::uint32_t v : m_clusters[c].members()) {
            Member m;
            m.point = m_vertices[v].point;
            m.around = trianglesOf(m.point.get());
            if (m.around.empty()) {
                continue;
            }
            if (!ringOf(m.point, m.around, &m.ring, &m.closed)) {
                return false;
            }
            for (std::size_t a = 0; a < m.ring.size(); ++a) {
                for (std::size_t b = a + 1; b < m.ring.size(); ++b) {
                    bool const stepEnds = !m.closed && a == 0 && b + 1 == m.ring.size();
                    if (samePlace(*m.ring[a], *m.ring[b]) && !stepEnds) {
                        return false;  // the ring touches itself at a vertical step
                    }
                }
            }
            members.push_back(std::move(m));
        }
        if (members.empty()) {
            return false;
        }
        std::vector<std::array<PointPtr, 3>> made;
        std::vector<std::uint32_t> around;
        Member const& first = members.front();
        if (members.size() == 1 && !first.closed && first.ring.size() >= 4 &&
            samePlace(*first.ring.front(), *first.ring.back())) {
            // A vertical step ends at the vertex (the path around it starts and ends at one
            // position): without one of the step's two vertices there, the path is a polygon
            // around it, and the step ends at that one's neighbour instead.
            Member polygon = first;
            polygon.closed = true;
            for (bool const withoutLast : {true, false}) {
                polygon.ring.assign(first.ring.begin() + (withoutLast ? 0 : 1), first.ring.end() - (withoutLast ? 1 : 0));
                if (triangulateRing(polygon, c, target, &made)) {
                    return replaceAround(first.around, made, c);
                }
                made.clear();
            }
            return false;
        }
        if (members.front().closed) {
            if (members.size() != 1) {
                return false;
            }
        } else if (!onSegment(m_clusters[c], members.front().ring.front()->x(), members.front().ring.front()->y(),
                              members.front().ring.back()->x(), members.front().ring.back()->y())) {
            return false;
        } else if (members.size() == 1 && formerlyAt(*members.front().point)) {
            return false;  // a vertex of the outline before the edit stays on it
        }
        Point const& p = *members.front().ring.front();
        Point const& q = *members.front().ring.back();
        for (Member const& m : members) {
            if (m.closed != members.front().closed) {
                return false;
            }
            if (!m.closed) {
                // Each side of the step between the same two positions.
                Point const& s = *m.ring.front();
                Point const& e = *m.ring.back();
                if (!((samePlace(s, p) && samePlace(e, q)) || (samePlace(s, q) && samePlace(e, p))) || !onChord(m)) {
                    return false;
                }
            }
            if (!triangulateRing(m, c, target, &made)) {
                return false;
            }
            around.insert(around.end(), m.around.begin(), m.around.end());
        }
        return replaceAround(around, made, c);
    }

    // The added triangles `around` the vertices at c that leave, given the corners `made` (as
    // many as there are, the rest dropped); the cluster is gone.
    bool replaceAround(std::vector<std::uint32_t> const& around, std::vector<std::array<PointPtr, 3>> const& made,
                       std::uint32_t c)
    {
        for (std::size_t n = 0; n < around.size(); ++n) {
            std::uint32_t const i = around[n];
            if (n >= made.size()) {
                m_change.added[i] = nullptr;
                continue;
            }
            m_change.added[i] = makeTriangle(made[n][0], made[n][1], made[n][2]);
            m_changed.insert(i);
            noteTriangle(i);
        }
        m_clusters[c].gone = true;
        return true;
    }

    // Triangulates the polygon around a member that leaves (clipEars), appending to made: the
    // whole polygon, or where the new triangles would not keep the member's elevation (a
    // vertex inside only), the two polygons on either side of a chord between two of its
    // neighbours, the nearest chord to it first: a crease or a straight line of vertices
    // through the member goes on straight through its place, and a crease beside it stays
    // where the roundest ears would cut across it.
    template <typename Member>
    bool triangulateRing(Member const& m, std::uint32_t c, std::uint32_t target,
                         std::vector<std::array<PointPtr, 3>>* made) const
    {
        std::size_t const before = made->size();
        auto const kept = [&] {
            auto const begin = made->begin() + static_cast<std::ptrdiff_t>(before);
            return (!m.closed || keepsElevation(m, c, target, begin, made->end())) &&
                   (m_surfaceKeptWithin == 0.0 || keepsSurface(m, begin, made->end(), m_surfaceKeptWithin));
        };
        if (clipEars(m.ring, made) && kept()) {
            return true;
        }
        made->resize(before);
        if (!m.closed) {
            return false;
        }
        std::vector<PointPtr> const& ring = m.ring;
        std::size_t const n = ring.size();
        Point const here(m_clusters[c].x, m_clusters[c].y, 0.0);
        std::vector<std::tuple<double, std::size_t, std::size_t>> chords;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 2; j < n && !(i == 0 && j == n - 1); ++j) {
                chords.emplace_back(distanceToSegment(here, *ring[i], *ring[j]), i, j);
            }
        }
        std::sort(chords.begin(), chords.end());
        for (auto const& [d, i, j] : chords) {
            (void)d;
            if (crossesRing(ring, i, j)) {
                continue;
            }
            std::vector<PointPtr> const one(ring.begin() + static_cast<std::ptrdiff_t>(i),
                                            ring.begin() + static_cast<std::ptrdiff_t>(j) + 1);
            std::vector<PointPtr> other(ring.begin() + static_cast<std::ptrdiff_t>(j), ring.end());
            other.insert(other.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            // Both sides counter-clockwise: the chord runs inside the polygon.
            if (polygonArea(one) > 0.0 && polygonArea(other) > 0.0 && clipEars(one, made) && clipEars(other, made) &&
                kept()) {
                return true;
            }
            made->resize(before);
        }
        return false;
    }

    // Twice the signed plan area of the polygon (positive counter-clockwise).
    static double polygonArea(std::vector<PointPtr> const& polygon)
    {
        double sum = 0.0;
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
            sum += doubleArea(*polygon[0], *polygon[k], *polygon[k + 1]);
        }
        return sum;
    }

    // Whether the new triangles give the polygon around a member that leaves the surface its
    // triangles gave it, within `within` everywhere: at the member's position and where a side
    // from it to a neighbour crosses a new side (the two surfaces are linear between).
    template <typename Member, typename Iterator>
    static bool keepsSurface(Member const& m, Iterator begin, Iterator end, double within)
    {
        Point const& v = *m.point;
        bool placed = false;
        for (auto it = begin; it != end && !placed; ++it) {
            Point const& a = *(*it)[0];
            Point const& b = *(*it)[1];
            Point const& c = *(*it)[2];
            double const whole = doubleArea(a, b, c);
            double const u = doubleArea(v, b, c) / whole, w = doubleArea(a, v, c) / whole;
            if (u >= -1e-9 && w >= -1e-9 && 1.0 - u - w >= -1e-9) {
                double const z = u * a.elevation() + w * b.elevation() + (1.0 - u - w) * c.elevation();
                if (std::fabs(z - v.elevation()) > within) {
                    return false;
                }
                placed = true;
            }
        }
        if (!placed) {
            return false;
        }
        for (auto it = begin; it != end; ++it) {
            for (int k = 0; k < 3; ++k) {
                Point const& p = *(*it)[static_cast<std::size_t>(k)];
                Point const& q = *(*it)[static_cast<std::size_t>((k + 1) % 3)];
                for (PointPtr const& neighbour : m.ring) {
                    Point const& r = *neighbour;
                    if (&r == &p || &r == &q) {
                        continue;
                    }
                    // v + t (r - v) = p + s (q - p)
                    double const denominator = (r.x() - v.x()) * (q.y() - p.y()) - (r.y() - v.y()) * (q.x() - p.x());
                    if (denominator == 0.0) {
                        continue;
                    }
                    double const t = ((p.x() - v.x()) * (q.y() - p.y()) - (p.y() - v.y()) * (q.x() - p.x())) / denominator;
                    double const s = ((p.x() - v.x()) * (r.y() - v.y()) - (p.y() - v.y()) * (r.x() - v.x())) / denominator;
                    if (t > 0.0 && t < 1.0 && s > 0.0 && s < 1.0) {
                        double const before = v.elevation() + t * (r.elevation() - v.elevation());
                        double const after = p.elevation() + s * (q.elevation() - p.elevation());
                        if (std::fabs(after - before) > within) {
                            return false;
                        }
                    }
                }
            }
        }
        return true;
    }

    static double distanceToSegment(Point const& p, Point const& a, Point const& b)
    {
        double const dx = b.x() - a.x(), dy = b.y() - a.y();
        double const length2 = dx * dx + dy * dy;
        double const u =
            length2 > 0.0 ? std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2, 0.0, 1.0) : 0.0;
        return std::hypot(p.x() - (a.x() + u * dx), p.y() - (a.y() + u * dy));
    }

    // Whether the chord from ring[i] to ring[j] crosses or touches a side of the ring other than
    // at its ends.
    static bool crossesRing(std::vector<PointPtr> const& ring, std::size_t i, std::size_t j)
    {
        Point const& a = *ring[i];
        Point const& b = *ring[j];
        std::size_t const n = ring.size();
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t const l = (k + 1) % n;
            if (k == i || k == j || l == i || l == j) {
                continue;
            }
            Point const& c = *ring[k];
            Point const& d = *ring[l];
            double const c1 = doubleArea(a, b, c), c2 = doubleArea(a, b, d);
            double const c3 = doubleArea(c, d, a), c4 = doubleArea(c, d, b);
            if ((c1 >= 0.0) != (c2 >= 0.0) && (c3 >= 0.0) != (c4 >= 0.0)) {
                return true;
            }
            if (distanceToSegment(c, a, b) <= SAME_POSITION) {
                return true;
            }
        }
        return false;
    }

    // Whether the vertex inside, gone, still goes into the TIN: one of its neighbours is
    // target's vertex of its elevation, or the new triangles give its position its elevation
    // within SAME_HEIGHT.
    template <typename Member, typename Iterator>
    bool keepsElevation(Member const& m, std::uint32_t c, std::uint32_t target, Iterator begin, Iterator end) const
    {
        for (PointPtr const& p : m.ring) {
            if (target != NONE && clusterOf(p.get()) == target &&
                std::fabs(p->elevation() - m.point->elevation()) <= VertexSnapping::SAME_HEIGHT) {
                return true;
            }
        }
        Cluster const& at = m_clusters[c];
        Point const here(at.x, at.y, 0.0);
        for (auto it = begin; it != end; ++it) {
            Point const& a = *(*it)[0];
            Point const& b = *(*it)[1];
            Point const& d = *(*it)[2];
            double const whole = doubleArea(a, b, d);
            double const u = doubleArea(here, b, d) / whole, v = doubleArea(a, here, d) / whole;
            double const w = 1.0 - u - v;
            if (u >= -1e-9 && v >= -1e-9 && w >= -1e-9) {
                double const z = u * a.elevation() + v * b.elevation() + w * d.elevation();
                return std::fabs(z - m.point->elevation()) <= VertexSnapping::SAME_HEIGHT;
            }
        }
        return false;
    }

    // Whether a member on a straight line lies within SAME_HEIGHT of the line's elevation
    // between its neighbours along it.
    template <typename Member>
    static bool onChord(Member const& m)
    {
        Point const& a = *m.ring.front();
        Point const& b = *m.ring.back();
        double const length = std::hypot(b.x() - a.x(), b.y() - a.y());
        double const along = std::hypot(m.point->x() - a.x(), m.point->y() - a.y()) / length;
        double const z = a.elevation() + along * (b.elevation() - a.elevation());
        return std::fabs(z - m.point->elevation()) <= VertexSnapping::SAME_HEIGHT;
    }

    // Files added triangle i under its new vertices.
    void noteTriangle(std::uint32_t i)
    {
        auto const& t = *m_change.added[i];
        for (int k = 0; k < 3; ++k) {
            std::uint32_t const* v = m_index.find(t.point(k).get());
            if (v != nullptr) {
                m_moreTriangles[*v].push_back(i);
            }
        }
    }

    // Snapped triangles over the vertices of a removed one are that one again.
    void restoreRemoved()
    {
        if (m_changed.empty() || m_change.removed.empty()) {
            return;
        }
        std::unordered_map<core::VertexTriple, std::size_t, core::VertexTripleHash> byVertices;
        for (std::size_t j = 0; j < m_change.removed.size(); ++j) {
            byVertices.emplace(core::vertexTriple(*m_change.removed[j]), j);
        }
        std::vector<std::uint32_t> changed(m_changed.begin(), m_changed.end());
        std::sort(changed.begin(), changed.end());
        for (std::uint32_t i : changed) {
            auto const& t = m_change.added[i];
            if (!t) {
                continue;
            }
            auto const it = byVertices.find(core::vertexTriple(*t));
            if (it == byVertices.end() || !m_change.removed[it->second]) {
                continue;
            }
            m_change.added[i] = nullptr;
            m_change.removed[it->second] = nullptr;
            ++m_outcome.restored;
        }
    }

    void compact()
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_change.added.size(); ++i) {
            if (m_change.added[i]) {
                m_change.added[kept] = std::move(m_change.added[i]);
                m_change.tags[kept] = m_change.tags[i];
                ++kept;
            }
        }
        m_change.added.resize(kept);
        m_change.tags.resize(kept);
        m_change.removed.erase(std::remove(m_change.removed.begin(), m_change.removed.end(), nullptr),
                               m_change.removed.end());
    }

    // ----- Vertices beside sides -----

    // A vertex of an added triangle within NEAR of the triangle's opposite side a - b, its foot
    // on that side strictly between the ends, and NEAR or more from both ends (nearer, the
    // rule for two vertices holds).
    struct Beside {
        PointPtr vertex;
        PointPtr a;
        PointPtr b;
        double u = 0.0;  // where the foot lies along a - b, 0 at a and 1 at b
        // The end whose position the foot lies within NEAR of, or null.
        PointPtr end;
    };

    // Passes over the vertices of the added triangles, each vertex beside a side the rule
    // covers put on it or the side through it; then over the vertices those changes touched,
    // and the ones refused while any change is made. Every change leaves fewer triangles
    // under NEAR high where it works, or fewer vertices, so the passes end; what is left
    // after the last is counted as refused.
    void snapSides()
    {
        if (m_change.added.empty()) {
            return;
        }
        // A vertex that leaves here keeps the surface around it, not only at its place.
        m_surfaceKeptWithin = VertexSnapping::SAME_HEIGHT;
        std::vector<std::uint32_t> work(m_vertices.size());
        for (std::uint32_t v = 0; v < work.size(); ++v) {
            work[v] = v;
        }
        // By position, not by the lists: an edit gives the same result whatever order its
        // triangles came in.
        auto const byPosition = [&](std::uint32_t a, std::uint32_t b) {
            Point const& p = *m_vertices[a].point;
            Point const& q = *m_vertices[b].point;
            return std::make_tuple(p.x(), p.y(), p.elevation(), a) < std::make_tuple(q.x(), q.y(), q.elevation(), b);
        };
        constexpr int passes = 8;
        for (int pass = 0;; ++pass) {
            std::sort(work.begin(), work.end(), byPosition);
            std::vector<std::uint32_t> touched, refused;
            for (std::uint32_t const v : work) {
                Beside side;
                if (!besideOf(v, &side)) {
                    continue;
                }
                if (pass < passes && throughSide(side, &touched)) {
                    ++m_outcome.split;
                } else {
                    refused.push_back(v);
                }
            }
            if (touched.empty() || pass == passes) {
                m_outcome.refusedSides += refused.size();
                return;
            }
            work = std::move(touched);
            work.insert(work.end(), refused.begin(), refused.end());
            std::sort(work.begin(), work.end());
            work.erase(std::unique(work.begin(), work.end()), work.end());
        }
    }

    // The nearest side within NEAR of vertex v, where v or the side is one the edit brings,
    // but for a vertex and a side of one TIN: the sides opposite v in its added triangles, and
    // those of the added triangles at its neighbours (a side beyond a thin fan at a neighbour
    // may pass v closer than the triangles v is a corner of).
    bool besideOf(std::uint32_t v, Beside* found)
    {
        PointPtr const p = m_vertices[v].point;
        double const near = VertexSnapping::NEAR;
        double best = near;
        bool any = false;
        auto const consider = [&](PointPtr const& from, PointPtr const& to) {
            // Turned so that p lies to the left of a - b, as in a triangle (p, a, b): a side met
            // through a neighbour's triangle may run either way, and the triangles across are
            // split in the other direction.
            bool const turned = doubleArea(*from, *to, *p) < 0.0;
            PointPtr const& a = turned ? to : from;
            PointPtr const& b = turned ? from : to;
            if (samePlace(*a, *p) || samePlace(*b, *p) || samePlace(*a, *b)) {
                return;
            }
            double const dx = b->x() - a->x(), dy = b->y() - a->y();
            double const length2 = dx * dx + dy * dy;
            double const u = ((p->x() - a->x()) * dx + (p->y() - a->y()) * dy) / length2;
            if (!(u > 0.0 && u < 1.0)) {
                return;
            }
            double const d = std::fabs((p->x() - a->x()) * dy - (p->y() - a->y()) * dx) / std::sqrt(length2);
            if (!(d < best) || std::hypot(p->x() - a->x(), p->y() - a->y()) < near ||
                std::hypot(p->x() - b->x(), p->y() - b->y()) < near) {
                return;
            }
            double const length = std::sqrt(length2);
            PointPtr const end = u * length < near ? a : (1.0 - u) * length < near ? b : nullptr;
            if ((!isNew(v) && !isNewSide(a, b.get())) || (end ? exemptPair(*p, *end) : exemptTrio(*p, *a, *b))) {
                return;
            }
            best = d;
            *found = Beside{p, a, b, u, end};
            any = true;
        };
        std::vector<std::uint32_t> const own = trianglesOf(p.get());
        std::vector<Point const*> neighbours;
        for (std::uint32_t const i : own) {
            auto const& t = *m_change.added[i];
            int k = 0;
            while (k < 3 && t.point(k) != p) {
                ++k;
            }
            consider(t.point(k + 1), t.point(k + 2));
            for (Point const* q : {t.point(k + 1).get(), t.point(k + 2).get()}) {
                if (std::find(neighbours.begin(), neighbours.end(), q) == neighbours.end()) {
                    neighbours.push_back(q);
                }
            }
        }
        double const x0 = p->x() - near, x1 = p->x() + near, y0 = p->y() - near, y1 = p->y() + near;
        for (Point const* q : neighbours) {
            for (std::uint32_t const i : trianglesOf(q)) {
                if (std::find(own.begin(), own.end(), i) != own.end()) {
                    continue;
                }
                auto const& t = *m_change.added[i];
                for (int k = 0; k < 3; ++k) {
                    PointPtr const& a = t.point(k);
                    PointPtr const& b = t.point(k + 1);
                    if (std::max(a->x(), b->x()) < x0 || std::min(a->x(), b->x()) > x1 ||
                        std::max(a->y(), b->y()) < y0 || std::min(a->y(), b->y()) > y1) {
                        continue;
                    }
                    consider(a, b);
                }
            }
        }
        return any;
    }

    bool isNew(std::uint32_t v)
    {
        Vertex& vertex = m_vertices[v];
        if (vertex.kind == Kind::Unknown) {
            vertex.kind = m_tin.findTriangleFromPoint(vertex.point).empty() ? Kind::New : Kind::Kept;
        }
        return vertex.kind == Kind::New;
    }

    // Whether no triangle of the TIN before the edit has the side a - b.
    bool isNewSide(PointPtr const& a, Point const* b) const
    {
        for (auto const& t : m_tin.findTriangleFromPoint(a)) {
            if (t->point1().get() == b || t->point2().get() == b || t->point3().get() == b) {
                return false;
            }
        }
        return true;
    }

    // Whether a triangle of the TIN before the edit (any, or a kept one) holds a vertex at p's
    // position.
    bool vertexOfTinAt(Point const& p, bool keptOnly) const
    {
        core::Rect const box(p.x() - SAME_POSITION, p.y() - SAME_POSITION, p.x() + SAME_POSITION, p.y() + SAME_POSITION);
        for (auto const& t : m_tin.findTrianglesIntersectRect(box)) {
            if (keptOnly && m_removed.find(t.get()) != nullptr) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                if (samePlace(p, *t->point(k))) {
                    return true;
                }
            }
        }
        return false;
    }

    bool formerlyAt(Point const& p) const { return vertexOfTinAt(p, false); }
    bool keptAt(Point const& p) const { return vertexOfTinAt(p, true); }
    bool ownAt(Point const& p) const { return m_ownPositions.count(bitsOf(p.x(), p.y())) != 0; }

    // Two vertices both at vertex positions of the TIN before the edit, or both of the edit's
    // own TIN.
    bool exemptPair(Point const& p, Point const& q) const
    {
        return (ownAt(p) && ownAt(q)) || (formerlyAt(p) && formerlyAt(q));
    }

    // A vertex and a side all at vertex positions of the edit's own TIN, or as the TIN before
    // the edit had them: a vertex at p's position and a side from a's position to b's. (Sides
    // between old positions may be new: a vertex beside such a side is the edit's sliver.)
    bool exemptTrio(Point const& p, Point const& a, Point const& b) const
    {
        return (ownAt(p) && ownAt(a) && ownAt(b)) || (formerlyAt(p) && formerSide(a, b));
    }

    // Whether a triangle of the TIN before the edit has corners at a's position and at b's.
    bool formerSide(Point const& a, Point const& b) const
    {
        core::Rect const box(a.x() - SAME_POSITION, a.y() - SAME_POSITION, a.x() + SAME_POSITION, a.y() + SAME_POSITION);
        for (auto const& t : m_tin.findTrianglesIntersectRect(box)) {
            bool atA = false, atB = false;
            for (int k = 0; k < 3; ++k) {
                atA = atA || samePlace(a, *t->point(k));
                atB = atB || samePlace(b, *t->point(k));
            }
            if (atA && atB) {
                return true;
            }
        }
        return false;
    }

    // The gathered vertices by cells of NEAR, made at the first need.
    void filePositions()
    {
        if (m_positionsFiled) {
            return;
        }
        m_positionsFiled = true;
        for (std::uint32_t v = 0; v < m_vertices.size(); ++v) {
            filePosition(v);
        }
    }

    void filePosition(std::uint32_t v)
    {
        if (m_positionsFiled) {
            m_byPosition[cellOf(m_vertices[v].point->x(), m_vertices[v].point->y())].push_back(v);
        }
    }

    std::uint32_t vertexFor(PointPtr const& p, Kind kind)
    {
        std::uint32_t const* known = m_index.find(p.get());
        return known != nullptr ? *known : addVertex(p, kind);
    }

    // Visits the gathered vertices filed in the 3 x 3 cells around (x, y).
    template <typename Visit>
    void vertexesAround(double x, double y, Visit visit)
    {
        filePositions();
        Cell const home = cellOf(x, y);
        for (std::int64_t di = -1; di <= 1; ++di) {
            for (std::int64_t dj = -1; dj <= 1; ++dj) {
                auto const cell = m_byPosition.find(Cell{home.i + di, home.j + dj});
                if (cell != m_byPosition.end()) {
                    for (std::uint32_t const v : cell->second) {
                        visit(v);
                    }
                }
            }
        }
    }

    // The vertices at p's position that added triangles hold.
    std::vector<std::uint32_t> verticesAt(Point const& p)
    {
        std::vector<std::uint32_t> found;
        vertexesAround(p.x(), p.y(), [&](std::uint32_t v) {
            Point const& q = *m_vertices[v].point;
            if (samePlace(p, q) && !trianglesOf(&q).empty() && std::find(found.begin(), found.end(), v) == found.end()) {
                found.push_back(v);
            }
        });
        return found;
    }

    // Whether a vertex of the edited TIN other than those at `here` lies within NEAR of (x, y).
    bool crowded(double x, double y, std::vector<std::uint32_t> const& here)
    {
        bool any = false;
        vertexesAround(x, y, [&](std::uint32_t v) {
            Vertex const& w = m_vertices[v];
            if (any || std::find(here.begin(), here.end(), v) != here.end() ||
                (w.kind != Kind::Kept && trianglesOf(w.point.get()).empty())) {
                return;
            }
            any = std::hypot(w.point->x() - x, w.point->y() - y) < VertexSnapping::NEAR;
        });
        return any;
    }

    // Mends a vertex beside a side. Beside an end, the two positions are a pair of vertices,
    // snapped as one. Else the vertex is moved onto the side when all at its position are new,
    // inside the TIN, and its new place keeps NEAR from the others; else the side goes through
    // it; else the vertex, or a new end of the side, leaves its place (dissolve).
    bool throughSide(Beside const& s, std::vector<std::uint32_t>* touched)
    {
        if (s.end) {
            return snapPair(*s.vertex, *s.end, touched);
        }
        std::vector<std::uint32_t> const members = verticesAt(*s.vertex);
        if (members.empty()) {
            return false;
        }
        bool movable = !keptAt(*s.vertex);
        for (std::uint32_t const v : members) {
            movable = movable && isNew(v);
        }
        // A new vertex that adds nothing to the surface (on a plane, or on a straight line
        // whose elevations it follows) leaves first: no surface changes.
        if (movable) {
            m_surfaceKeptWithin = UNCHANGED;
            bool const gone = dissolveAt(*s.vertex, touched);
            m_surfaceKeptWithin = VertexSnapping::SAME_HEIGHT;
            if (gone) {
                return true;
            }
        }
        double const fx = s.a->x() + s.u * (s.b->x() - s.a->x());
        double const fy = s.a->y() + s.u * (s.b->y() - s.a->y());
        if (movable && !crowded(fx, fy, members) && splitAcross(s, members, true, touched)) {
            return true;
        }
        if (splitAcross(s, members, false, touched)) {
            return true;
        }
        if (dissolveAt(*s.vertex, touched)) {
            return true;
        }
        for (PointPtr const& end : {s.a, s.b}) {
            if (dissolveAt(*end, touched)) {
                return true;
            }
        }
        // Last, a vertex as near an end as one whose foot lies within NEAR of it may be: the
        // two snapped as a pair.
        PointPtr const& end = s.u < 0.5 ? s.a : s.b;
        double const apart = std::hypot(s.vertex->x() - end->x(), s.vertex->y() - end->y());
        return apart < std::sqrt(2.0) * VertexSnapping::NEAR && !exemptPair(*s.vertex, *end) &&
               snapPair(*s.vertex, *end, touched);
    }

    // The cluster of the vertices at p's position, made when there is none.
    std::uint32_t clusterOfPosition(Point const& p)
    {
        std::vector<std::uint32_t> const members = verticesAt(p);
        std::uint32_t c = NONE;
        for (std::uint32_t const v : members) {
            std::uint32_t const own = m_vertices[v].cluster;
            if (own != NONE && !m_clusters[own].gone && samePlace(p, Point(m_clusters[own].x, m_clusters[own].y, 0.0))) {
                c = own;
            }
        }
        if (c == NONE) {
            c = static_cast<std::uint32_t>(m_clusters.size());
            m_clusters.emplace_back();
            m_clusters[c].x = p.x();
            m_clusters[c].y = p.y();
        }
        for (std::uint32_t const v : members) {
            Vertex& vertex = m_vertices[v];
            if (vertex.cluster != c) {
                isNew(v);
                vertex.cluster = c;
                m_clusters[c].add(v);
                note(c, vertex);
            }
        }
        if (keptAt(p)) {
            m_clusters[c].kept = true;
            m_clusters[c].movable = false;
        }
        return c;
    }

    // The vertices at p's position and at q's, a little over NEAR apart, made one as the
    // snapping of pairs does: the new ones onto the others, else the others onto them.
    bool snapPair(Point const& p, Point const& q, std::vector<std::uint32_t>* touched)
    {
        std::uint32_t const c = clusterOfPosition(p);
        std::uint32_t const d = clusterOfPosition(q);
        if (c == d) {
            return false;
        }
        std::vector<std::uint32_t> around = trianglesAt(m_clusters[c]);
        std::vector<std::uint32_t> const more = trianglesAt(m_clusters[d]);
        around.insert(around.end(), more.begin(), more.end());
        std::vector<PointPtr> corners;
        for (std::uint32_t const i : around) {
            for (int k = 0; k < 3; ++k) {
                corners.push_back(m_change.added[i]->point(k));
            }
        }
        bool const done = (m_clusters[c].movable && moveOnto(c, d)) || (m_clusters[d].movable && moveOnto(d, c));
        if (!done) {
            return false;
        }
        ++m_outcome.snapped;
        for (PointPtr const& r : corners) {
            touched->push_back(vertexFor(r, Kind::Unknown));
        }
        for (std::uint32_t const v : verticesAt(Point(m_clusters[d].gone ? m_clusters[c].x : m_clusters[d].x,
                                                      m_clusters[d].gone ? m_clusters[c].y : m_clusters[d].y, 0.0))) {
            touched->push_back(v);
        }
        return true;
    }

    // An added or kept triangle across the side, its corners turned so that the side runs
    // from `from` (at b's position) to `to` (at a's position), `apex` opposite.
    struct Across {
        std::uint32_t added = NONE;
        TrianglePtr kept;
        PointPtr from;
        PointPtr to;
        PointPtr apex;
    };

    // The triangles on positions a and b that hold no vertex at p's position.
    std::vector<Across> acrossOf(Beside const& s)
    {
        std::vector<Across> found;
        auto consider = [&](core::Triangle const& t, std::uint32_t added, TrianglePtr const& kept) {
            int atA = -1, atB = -1;
            for (int k = 0; k < 3; ++k) {
                if (samePlace(*t.point(k), *s.vertex)) {
                    return;
                }
                atA = samePlace(*t.point(k), *s.a) ? k : atA;
                atB = samePlace(*t.point(k), *s.b) ? k : atB;
            }
            if (atA < 0 || atB < 0) {
                return;
            }
            for (Across const& f : found) {
                if ((added != NONE && f.added == added) || (kept && f.kept == kept)) {
                    return;
                }
            }
            found.push_back(Across{added, kept, t.point(atB), t.point(atA), t.point(3 - atA - atB)});
        };
        for (std::uint32_t const w : verticesAt(*s.a)) {
            for (std::uint32_t const i : trianglesOf(m_vertices[w].point.get())) {
                consider(*m_change.added[i], i, nullptr);
            }
        }
        double const fx = s.a->x() + s.u * (s.b->x() - s.a->x());
        double const fy = s.a->y() + s.u * (s.b->y() - s.a->y());
        core::Rect const box(fx - SAME_POSITION, fy - SAME_POSITION, fx + SAME_POSITION, fy + SAME_POSITION);
        for (auto const& t : m_tin.findTrianglesIntersectRect(box)) {
            if (m_removed.find(t.get()) == nullptr) {
                consider(*t, NONE, t);
            }
        }
        return found;
    }

    // The plan height of a triangle over its longest side.
    static double heightOf(Point const& a, Point const& b, Point const& c)
    {
        double const longest = std::max({std::hypot(b.x() - a.x(), b.y() - a.y()), std::hypot(c.x() - b.x(), c.y() - b.y()),
                                         std::hypot(a.x() - c.x(), a.y() - c.y())});
        return longest > 0.0 ? std::fabs(doubleArea(a, b, c)) / longest : 0.0;
    }

    static bool isSliver(Point const& a, Point const& b, Point const& c)
    {
        return heightOf(a, b, c) < VertexSnapping::NEAR;
    }

    // Drops the triangles at p's position over a - b and splits those across a - b at one
    // position: the foot of p with `move` (the vertices at p's position going there, each
    // keeping its elevation), else p's own. A triangle across takes the vertex there of its
    // side's elevation (within SAME_HEIGHT), made when there is none: a vertical step, as
    // where two vertices meet, so that neither surface changes. False, nothing changed,
    // when a triangle would fold or lose its area, the outline would move, a made vertex is
    // one of the TIN, or the triangles made hold as many under NEAR high as those replaced.
    bool splitAcross(Beside const& s, std::vector<std::uint32_t> const& members, bool move,
                     std::vector<std::uint32_t>* touched)
    {
        double const gx = move ? s.a->x() + s.u * (s.b->x() - s.a->x()) : s.vertex->x();
        double const gy = move ? s.a->y() + s.u * (s.b->y() - s.a->y()) : s.vertex->y();
        std::unordered_map<Point const*, PointPtr> becomes;
        std::vector<PointPtr> made;
        auto fresh = [&](double z) -> PointPtr {
            PointPtr const q = core::PointFactory::instance().factory(Point(gx, gy, z), false);
            if (m_index.find(q.get()) != nullptr || !m_tin.findTriangleFromPoint(q).empty()) {
                return nullptr;
            }
            made.push_back(q);
            return q;
        };
        std::vector<std::uint32_t> around;
        for (std::uint32_t const v : members) {
            PointPtr const& m = m_vertices[v].point;
            if (move) {
                PointPtr const q = fresh(m->elevation());
                if (!q) {
                    return false;
                }
                becomes.emplace(m.get(), q);
            }
            std::vector<std::uint32_t> const of = trianglesOf(m.get());
            around.insert(around.end(), of.begin(), of.end());
        }
        std::sort(around.begin(), around.end());
        around.erase(std::unique(around.begin(), around.end()), around.end());
        if (move && onOutline(members, around)) {
            return false;
        }
        // Triangles under NEAR high among those replaced, less those among those made.
        int slivers = 0;
        // The triangles at p after the move; dropped those over a - b.
        std::vector<std::array<PointPtr, 3>> corners(around.size());
        std::vector<bool> drop(around.size(), false);
        bool dropsAny = false;
        for (std::size_t n = 0; n < around.size(); ++n) {
            auto const& t = *m_change.added[around[n]];
            bool atA = false, atB = false;
            for (int k = 0; k < 3; ++k) {
                auto const it = becomes.find(t.point(k).get());
                corners[n][static_cast<std::size_t>(k)] = it == becomes.end() ? t.point(k) : it->second;
                atA = atA || samePlace(*t.point(k), *s.a);
                atB = atB || samePlace(*t.point(k), *s.b);
            }
            bool const thin = isSliver(*t.point1(), *t.point2(), *t.point3());
            if (atA && atB) {
                drop[n] = true;
                dropsAny = true;
                slivers += thin ? 1 : 0;
                continue;
            }
            if (!move) {
                continue;
            }
            if (worsens(t, corners[n], m_noHeight)) {
                return false;
            }
            slivers += (thin ? 1 : 0) - (isSliver(*corners[n][0], *corners[n][1], *corners[n][2]) ? 1 : 0);
        }
        if (!dropsAny) {
            return false;
        }
        std::vector<Across> const across = acrossOf(s);
        if (across.empty() && !move) {
            return false;  // the side is the outline: it may not move onto p
        }
        // Each triangle across, in two.
        std::vector<std::array<PointPtr, 3>> halves;
        for (Across const& x : across) {
            // The vertex there of the side's elevation, made when there is none (a vertical step).
            PointPtr at;
            double const z = x.to->elevation() + s.u * (x.from->elevation() - x.to->elevation());
            double bestDz = VertexSnapping::SAME_HEIGHT;
            for (std::uint32_t const v : members) {
                PointPtr const& m = m_vertices[v].point;
                PointPtr const& there = move ? becomes.at(m.get()) : m;
                if (std::fabs(there->elevation() - z) <= bestDz) {
                    bestDz = std::fabs(there->elevation() - z);
                    at = there;
                }
            }
            if (!at) {
                at = fresh(z);
                if (!at) {
                    return false;
                }
            }
            if (!hasArea(*x.from, *at, *x.apex, m_noHeight) || !hasArea(*at, *x.to, *x.apex, m_noHeight)) {
                return false;
            }
            slivers += (isSliver(*x.from, *x.to, *x.apex) ? 1 : 0) - (isSliver(*x.from, *at, *x.apex) ? 1 : 0) -
                       (isSliver(*at, *x.to, *x.apex) ? 1 : 0);
            halves.push_back({x.from, at, x.apex});
            halves.push_back({at, x.to, x.apex});
        }
        if (slivers <= 0) {
            return false;
        }
        // Made: the new vertices join the gathered ones.
        for (PointPtr const& q : made) {
            vertexFor(q, Kind::New);
        }
        auto touch = [&](std::array<PointPtr, 3> const& c) {
            for (PointPtr const& q : c) {
                touched->push_back(vertexFor(q, Kind::Unknown));
            }
        };
        for (std::size_t n = 0; n < around.size(); ++n) {
            std::uint32_t const i = around[n];
            if (drop[n]) {
                m_change.added[i] = nullptr;
            } else if (move) {
                m_change.added[i] = makeTriangle(corners[n][0], corners[n][1], corners[n][2]);
                m_changed.insert(i);
                noteTriangle(i);
                touch(corners[n]);
            }
        }
        for (std::size_t n = 0; n < across.size(); ++n) {
            Across const& x = across[n];
            char tag = 0;
            std::uint32_t first = x.added;
            if (x.kept) {
                m_change.removed.push_back(x.kept);
                m_removed.insert(x.kept.get(), true);
                first = static_cast<std::uint32_t>(m_change.added.size());
                m_change.added.push_back(nullptr);
                m_change.tags.push_back(0);
            } else {
                tag = m_change.tags[x.added];
            }
            auto const second = static_cast<std::uint32_t>(m_change.added.size());
            m_change.added.push_back(nullptr);
            m_change.tags.push_back(tag);
            for (std::uint32_t const i : {first, second}) {
                auto const& c = halves[2 * n + (i == first ? 0 : 1)];
                // Its corners gathered first, so that the triangle is filed under each.
                touch(c);
                m_change.added[i] = makeTriangle(c[0], c[1], c[2]);
                m_changed.insert(i);
                noteTriangle(i);
            }
        }
        return true;
    }

    // Whether a side from p's position (the vertices `members`) to a neighbour's position has
    // only one of the triangles `around`: p stands on the outline.
    bool onOutline(std::vector<std::uint32_t> const& members, std::vector<std::uint32_t> const& around) const
    {
        auto const sides = sidesOut(around, [&](Point const* q) {
            return std::any_of(members.begin(), members.end(),
                               [&](std::uint32_t v) { return m_vertices[v].point.get() == q; });
        });
        return std::any_of(sides.begin(), sides.end(), [](auto const& side) { return side.second == 1; });
    }

    // The vertices at p's position, all new, leave, the polygon around them triangulated
    // again as a snap's fallback does (dissolve).
    bool dissolveAt(Point const& p, std::vector<std::uint32_t>* touched)
    {
        std::vector<std::uint32_t> const members = verticesAt(p);
        if (members.empty() || keptAt(p)) {
            return false;
        }
        std::vector<PointPtr> ring;
        for (std::uint32_t const v : members) {
            if (!isNew(v)) {
                return false;
            }
            for (std::uint32_t const i : trianglesOf(m_vertices[v].point.get())) {
                for (int k = 0; k < 3; ++k) {
                    ring.push_back(m_change.added[i]->point(k));
                }
            }
        }
        // A cluster of their own, filed in no cell: the snapping of pairs is over.
        auto const c = static_cast<std::uint32_t>(m_clusters.size());
        m_clusters.emplace_back();
        m_clusters[c].x = p.x();
        m_clusters[c].y = p.y();
        for (std::uint32_t const v : members) {
            m_clusters[c].add(v);
        }
        if (!dissolve(c, NONE)) {
            return false;
        }
        for (PointPtr const& q : ring) {
            if (!samePlace(*q, p)) {
                touched->push_back(vertexFor(q, Kind::Unknown));
            }
        }
        return true;
    }

    static constexpr std::uint32_t NONE = 0xffffffffu;
    // Elevations this near (m) are one surface: rounding of the edit's own arithmetic.
    static constexpr double UNCHANGED = 1e-9;

    core::Tin const& m_tin;
    VertexSnapping::Change& m_change;
    std::unordered_set<PositionBits, PositionBitsHash> m_ownPositions;
    support::AddressMapT<core::Triangle, bool> m_removed;
    std::vector<Vertex> m_vertices;
    support::AddressMapT<Point, std::uint32_t> m_index;
    // The added triangles (by number) of each vertex: those of the first gathering in
    // m_list[m_listStart[v] .. m_listStart[v + 1]), the ones made since in m_moreTriangles. A
    // number may stay after its triangle was replaced by one without the vertex.
    std::vector<std::uint32_t> m_listStart;
    std::vector<std::uint32_t> m_list;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_moreTriangles;
    std::vector<Cluster> m_clusters;
    // The clusters by cell: the last filed, each one's predecessor in its cell.
    std::unordered_map<Cell, std::uint32_t, CellHash> m_cells;
    std::vector<std::uint32_t> m_nextInCell;
    std::unordered_set<std::uint32_t> m_changed;
    // The gathered vertices by cells of NEAR, for the vertices beside sides (filed at the
    // first need: most edits leave none).
    std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> m_byPosition;
    bool m_positionsFiled = false;
    // A triangle whose height over its longest side (m) is below this has no area: NO_HEIGHT,
    // widened far from the origin to a few units in the last place of the edit's coordinates.
    double m_noHeight = VertexSnapping::NO_HEIGHT;
    // How near a vertex that leaves must keep the surface all around it (0: at its place only).
    double m_surfaceKeptWithin = 0.0;
    VertexSnapping::Outcome m_outcome;
};

}  // namespace

VertexSnapping::Outcome VertexSnapping::clean(core::Tin const& tin, Change* change, core::Tin const* own)
{
    Outcome const outcome = Cleaner(tin, *change, own).run();
    refusedTally += outcome.refused + outcome.refusedSides;
    return outcome;
}

std::size_t VertexSnapping::refusedSoFar()
{
    return refusedTally;
}

}  // namespace util
}  // namespace tin
