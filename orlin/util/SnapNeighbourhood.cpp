/*
 * Gathers the part of a TIN an edit touches (the change's added and removed triangles, their
 * vertices, and kept vertices near the removed region) and groups vertices standing closer than
 * VertexSnapping::NEAR into clusters by plan position, for the vertex snapping to merge. The
 * constructor aligns the change's tags and records the exact positions of an optional own TIN.
 * orient and gather run first: gather indexes every vertex, lists each one's added triangles and
 * forms the clusters. Later edits go through setTriangle, appendTriangle and takeIn, which keep
 * those lists current. finish then cancels added triangles equal to removed ones and drops the
 * emptied slots. Vertices and clusters are 32-bit indices, with NONE for none.
 */
#include "orlin/util/SnapNeighbourhood.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "orlin/core/Edge.h"
#include "orlin/core/EdgeFactory.h"
#include "orlin/core/Rect.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/VertexTriple.h"
#include "orlin/support/FixedSizePoolAllocatorT.h"
#include "orlin/util/NearPointSegmentSplitter.h"

namespace tin {
namespace util {

using core::Point;
using PointPtr = SnapNeighbourhood::PointPtr;
using TrianglePtr = SnapNeighbourhood::TrianglePtr;

namespace {

constexpr double SAME_POSITION = SnapGeometry::SAME_POSITION;

bool samePlace(Point const& a, Point const& b)
{
    return SnapGeometry::samePlace(a, b);
}

} // namespace

// The sides are passed as q-r, r-p and p-q, the side across from p, q and r in turn, taken from
// the shared edge factory; the triangle comes from a fixed-size pool.
TrianglePtr SnapNeighbourhood::makeTriangle(PointPtr const& p, PointPtr const& q, PointPtr const& r)
{
    core::EdgeFactory& edges = core::EdgeFactory::instance();
    return std::allocate_shared<core::Triangle>(support::FixedSizePoolAllocatorT<core::Triangle>(), p, q, r,
                                                edges.factory(q, r), edges.factory(r, p), edges.factory(p, q));
}

SnapNeighbourhood::PositionBits SnapNeighbourhood::bitsOf(double x, double y)
{
    PositionBits b{};
    std::memcpy(&b.x, &x, sizeof x);
    std::memcpy(&b.y, &y, sizeof y);
    return b;
}

SnapNeighbourhood::SnapNeighbourhood(core::Tin const& tin, VertexSnapping::Change& change, core::Tin const* own)
    : m_tin(tin), m_change(change)
{
    // Tags run parallel to added (compact and appendTriangle move them in step), so a mismatched
    // list is reset to one 0 per added triangle.
    if (m_change.tags.size() != m_change.added.size()) {
        m_change.tags.assign(m_change.added.size(), 0);
    }
    // Positions of the own TIN's corners, read later by note through the bit patterns, so only
    // exact matches count.
    if (own != nullptr) {
        for (auto const& t : own->allTriangles()) {
            for (int k = 0; k < 3; ++k) {
                m_ownPositions.insert(bitsOf(t->point(k)->x(), t->point(k)->y()));
            }
        }
    }
}

void SnapNeighbourhood::orient()
{
    for (auto& t : m_change.added) {
        // A clockwise triangle the TIN already holds is left as it is; only new ones are turned.
        if (SnapGeometry::doubleArea(*t->point1(), *t->point2(), *t->point3()) < 0.0 && !m_tin.containsTriangle(t)) {
            // Swapping the second and third corners reverses the order, making the signed area
            // positive.
            t = makeTriangle(t->point1(), t->point3(), t->point2());
            ++m_outcome.turned;
        }
    }
}

// Every vertex of the added triangles with the added triangles at it, and the kept vertices
// near the removed region (a kept vertex within NEAR of a new one lies within NEAR of that
// region's boundary); the positions of those that lie within NEAR of another become
// clusters, the rest cannot take part in a snap.
void SnapNeighbourhood::gather()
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
    // Each corner gives a (vertex, triangle) pair; a point met again reuses its index, so every
    // vertex appears once whatever the number of triangles at it.
    for (std::uint32_t i = 0; i < m_change.added.size(); ++i) {
        auto const& t = m_change.added[i];
        for (int k = 0; k < 3; ++k) {
            PointPtr const& p = t->point(k);
            std::uint32_t const* found = m_index.find(p.get());
            held.emplace_back(found != nullptr ? *found : addVertex(p, Kind::Unknown), i);
        }
    }
    // Built before the early return so trianglesOf finds a range for every vertex gathered here,
    // even with no added triangles.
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
    // Runs after listTriangles: kept vertices filed by nearSide get no range in m_listStart, only
    // later entries in m_moreTriangles.
    for (core::Edge const* e : boundarySides()) {
        nearSide(*e->point1(), *e->point2());
    }
    clusterNearOnes();
}

// The sides of the removed region's boundary: those one removed triangle has.
std::vector<core::Edge const*> SnapNeighbourhood::boundarySides() const
{
    // Counted by edge address, so this relies on the edge factory giving neighbouring triangles
    // one edge object. A side two removed triangles share counts 2 and is inner; one counting 1
    // lies on the region's outline.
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
void SnapNeighbourhood::nearSide(Point const& a, Point const& b)
{
    // The box pads the side by NEAR on every side, so the search misses no triangle with a corner
    // within NEAR of it.
    double const near = VertexSnapping::NEAR;
    core::Rect const box(std::min(a.x(), b.x()) - near, std::min(a.y(), b.y()) - near,
                         std::max(a.x(), b.x()) + near, std::max(a.y(), b.y()) + near);
    double const dx = b.x() - a.x(), dy = b.y() - a.y();
    double const length2 = dx * dx + dy * dy;
    for (auto const& t : m_tin.findTrianglesIntersectRect(box)) {
        // Removed triangles are skipped; only corners of triangles that stay are filed as kept.
        if (m_removed.find(t.get()) != nullptr) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            PointPtr const& p = t->point(k);
            // Already gathered points keep their first kind and index.
            if (m_index.find(p.get()) != nullptr) {
                continue;
            }
            // Projects p onto the line a-b with u clamped to [0, 1], so the distance is to the
            // nearest point of the segment, its ends included; a side of zero length measures from
            // a.
            double const u =
                length2 > 0.0 ? std::clamp(((p->x() - a.x()) * dx + (p->y() - a.y()) * dy) / length2, 0.0, 1.0) : 0.0;
            if (std::hypot(p->x() - (a.x() + u * dx), p->y() - (a.y() + u * dy)) < near) {
                addVertex(p, Kind::Kept);
            }
        }
    }
}

// Clusters the vertices that lie within NEAR of another not at their position, with those
// at their positions: the vertices sorted by cells of NEAR, each compared with the ones in
// the 3 x 3 cells around it.
void SnapNeighbourhood::clusterNearOnes()
{
    // Sorted by row j, then column i, then vertex, so each row's run of cells is contiguous and
    // lower_bound finds column i - 1 of it.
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
            // Example: f in cell (j 5, i 7) with dj -1 starts at the first entry of row 4 at
            // column 6 or beyond and stops past column 8.
            auto it = std::lower_bound(filed.begin(), filed.end(), Filed{f.j + dj, f.i - 1, 0});
            for (; it != filed.end() && it->j == f.j + dj && it->i <= f.i + 1; ++it) {
                Point const& q = *m_vertices[it->v].point;
                // Vertices at one position are not counted as near; they join a cluster only
                // through a near neighbour (below).
                if (it->v != f.v && !samePlace(p, q) && std::hypot(q.x() - p.x(), q.y() - p.y()) < VertexSnapping::NEAR) {
                    near.push_back(f.v);
                    // Setting dj past 1 ends both loops at the first near neighbour, so each
                    // vertex enters near at most once.
                    dj = 2;
                    break;
                }
            }
        }
    }
    for (std::uint32_t v : near) {
        joinClusterAt(v);
        // The others at its position go with it.
        Point const& p = *m_vertices[v].point;
        Cell const home = cellOf(p.x(), p.y());
        // Points at one position may fall in neighbouring cells when they sit on a cell border,
        // hence the 3 x 3 search rather than the home cell alone.
        for (std::int64_t dj = -1; dj <= 1; ++dj) {
            auto it = std::lower_bound(filed.begin(), filed.end(), Filed{home.j + dj, home.i - 1, 0});
            for (; it != filed.end() && it->j == home.j + dj && it->i <= home.i + 1; ++it) {
                if (samePlace(p, *m_vertices[it->v].point)) {
                    joinClusterAt(it->v);
                }
            }
        }
    }
}

// The added triangles of each vertex, from (vertex, triangle) pairs.
void SnapNeighbourhood::listTriangles(std::vector<std::pair<std::uint32_t, std::uint32_t>> const& held)
{
    // A counting sort into compressed lists. Example: pairs (0,t0), (1,t0), (2,t0), (0,t1) give
    // counts [0,2,1,1] and starts [0,2,3,4], so vertex 0's triangles are m_list[0..2).
    m_listStart.assign(m_vertices.size() + 1, 0);
    for (auto const& h : held) {
        ++m_listStart[h.first + 1];
    }
    for (std::size_t v = 1; v < m_listStart.size(); ++v) {
        m_listStart[v] += m_listStart[v - 1];
    }
    m_list.resize(held.size());
    // fill holds each vertex's next free slot, starting at its range's start.
    std::vector<std::uint32_t> fill(m_listStart.begin(), m_listStart.end() - 1);
    for (auto const& h : held) {
        m_list[fill[h.first]++] = h.second;
    }
}

std::uint32_t SnapNeighbourhood::addVertex(PointPtr const& p, Kind kind)
{
    auto const v = static_cast<std::uint32_t>(m_vertices.size());
    m_vertices.push_back(Vertex{p, kind, NONE});
    m_index.insert(p.get(), v);
    // Filed by position only once filePositions has run; before that filePosition does nothing.
    filePosition(v);
    return v;
}

std::uint32_t SnapNeighbourhood::vertexFor(PointPtr const& p, Kind kind)
{
    std::uint32_t const* known = m_index.find(p.get());
    return known != nullptr ? *known : addVertex(p, kind);
}

bool SnapNeighbourhood::isNew(std::uint32_t v)
{
    Vertex& vertex = m_vertices[v];
    // The kind is decided lazily: a point no triangle of the TIN holds is New, any other Kept.
    if (vertex.kind == Kind::Unknown) {
        vertex.kind = m_tin.findTriangleFromPoint(vertex.point).empty() ? Kind::New : Kind::Kept;
    }
    return vertex.kind == Kind::New;
}

// Files vertex v in the cluster at its position (once), learning how it stands to the TIN.
void SnapNeighbourhood::joinClusterAt(std::uint32_t v)
{
    Vertex& vertex = m_vertices[v];
    // A vertex joins at most one cluster here; later calls return early.
    if (vertex.cluster != NONE) {
        return;
    }
    if (vertex.kind == Kind::Unknown) {
        vertex.kind = m_tin.findTriangleFromPoint(vertex.point).empty() ? Kind::New : Kind::Kept;
    }
    // The cluster within SAME_POSITION of the vertex, made when there is none.
    std::uint32_t const c = clusterAt(vertex.point->x(), vertex.point->y());
    vertex.cluster = c;
    m_clusters[c].add(v);
    note(c, vertex);
}

void SnapNeighbourhood::note(std::uint32_t c, Vertex const& v)
{
    Cluster& cluster = m_clusters[c];
    // One kept member makes the cluster kept and fixes it in place for good; New members keep it
    // movable only while nothing kept has joined.
    if (v.kind == Kind::Kept) {
        cluster.kept = true;
        cluster.movable = false;
    } else {
        cluster.movable = !cluster.kept;
    }
    cluster.atOwn = cluster.atOwn || m_ownPositions.count(bitsOf(v.point->x(), v.point->y())) != 0;
    // Both flags only rise, so the cluster keeps them whatever joins after.
    cluster.atFormer = cluster.atFormer || isFormerPosition(*v.point);
}

// Whether a vertex of the TIN that the edit drops stands at p's position: one that no added
// triangle holds, under the added triangles (a vertex of the TIN outside them is kept).
bool SnapNeighbourhood::isFormerPosition(Point const& p) const
{
    core::Rect const box(p.x() - SAME_POSITION, p.y() - SAME_POSITION, p.x() + SAME_POSITION, p.y() + SAME_POSITION);
    for (auto const& t : m_tin.findTrianglesIntersectRect(box)) {
        for (int k = 0; k < 3; ++k) {
            Point const& q = *t->point(k);
            // The match needs a corner not gathered and a removed triangle holding it; a gathered
            // corner or one of a kept triangle does not count.
            if (samePlace(p, q) && m_index.find(&q) == nullptr && m_removed.find(t.get()) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

// The cluster at (x, y) within SAME_POSITION, made when there is none.
std::uint32_t SnapNeighbourhood::clusterAt(double x, double y)
{
    std::uint32_t found = NONE;
    // The search stops at the first cluster within SAME_POSITION in x and y; the callback's true
    // result ends it.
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
    m_clusters.push_back(Cluster{x, y, NONE, {}});
    // m_cells holds each cell's latest cluster and m_nextInCell links it to the one before, so
    // every cluster of a cell is reachable from its head.
    auto const filed = m_cells.emplace(cellOf(x, y), c);
    m_nextInCell.push_back(filed.second ? NONE : filed.first->second);
    filed.first->second = c;
    return c;
}

std::uint32_t SnapNeighbourhood::clusterOf(Point const* p) const
{
    std::uint32_t const* v = m_index.find(p);
    return v == nullptr ? NONE : m_vertices[*v].cluster;
}

std::uint32_t SnapNeighbourhood::clusterOfPosition(Point const& p)
{
    // Gathered vertices at p's position that still have an added triangle; vertices left with none
    // take no part.
    std::vector<std::uint32_t> const members = verticesAt(p);
    std::uint32_t c = NONE;
    for (std::uint32_t const v : members) {
        std::uint32_t const own = m_vertices[v].cluster;
        // A member's cluster serves only when it is not gone and still stands at p's position; the
        // last such member's wins.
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
    // Members in another cluster or none are moved here, classified first so note sees their kind;
    // they are not taken out of the old cluster's member list here.
    for (std::uint32_t const v : members) {
        Vertex& vertex = m_vertices[v];
        if (vertex.cluster != c) {
            isNew(v);
            vertex.cluster = c;
            m_clusters[c].add(v);
            note(c, vertex);
        }
    }
    // keptAt can find a kept vertex at p that is no member, so the cluster is fixed in place even
    // then.
    if (keptAt(p)) {
        m_clusters[c].kept = true;
        m_clusters[c].movable = false;
    }
    return c;
}

std::uint32_t SnapNeighbourhood::looseCluster(Point const& p, std::vector<std::uint32_t> const& members)
{
    // The members are listed but their own cluster fields stay as they are and nothing is noted,
    // so kept, movable and the position flags keep their start values.
    auto const c = static_cast<std::uint32_t>(m_clusters.size());
    m_clusters.emplace_back();
    m_clusters[c].x = p.x();
    m_clusters[c].y = p.y();
    for (std::uint32_t const v : members) {
        m_clusters[c].add(v);
    }
    return c;
}

void SnapNeighbourhood::joinCluster(PointPtr const& p, std::uint32_t target)
{
    // Only a point not yet gathered joins, as a New vertex of target; one already gathered is left
    // where it is.
    if (m_index.find(p.get()) == nullptr) {
        auto const v = static_cast<std::uint32_t>(m_vertices.size());
        m_vertices.push_back(Vertex{p, Kind::New, target});
        m_index.insert(p.get(), v);
        filePosition(v);
        m_clusters[target].add(v);
    }
}

std::vector<std::uint32_t> SnapNeighbourhood::trianglesOf(Point const* p) const
{
    std::vector<std::uint32_t> found;
    std::uint32_t const* v = m_index.find(p);
    if (v == nullptr) {
        return found;
    }
    auto consider = [&](std::uint32_t i) {
        auto const& t = m_change.added[i];
        // Slots later emptied or replaced by setTriangle no longer hold p and are skipped; a
        // triangle listed both ways is reported once.
        if (t && (t->point1().get() == p || t->point2().get() == p || t->point3().get() == p) &&
            std::find(found.begin(), found.end(), i) == found.end()) {
            found.push_back(i);
        }
    };
    // Vertices gathered after listTriangles have no range here, only m_moreTriangles entries.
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

std::vector<std::uint32_t> SnapNeighbourhood::trianglesAt(Cluster const& c) const
{
    std::vector<std::uint32_t> found;
    for (std::uint32_t v : c.members()) {
        std::vector<std::uint32_t> const of = trianglesOf(m_vertices[v].point.get());
        found.insert(found.end(), of.begin(), of.end());
    }
    // Sorted and made unique because members at one position share triangles.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void SnapNeighbourhood::setTriangle(std::uint32_t i, PointPtr const& p, PointPtr const& q, PointPtr const& r)
{
    m_change.added[i] = makeTriangle(p, q, r);
    // Marked changed so restoreRemoved may cancel it against a removed triangle with the same
    // vertices.
    m_changed.insert(i);
    noteTriangle(i);
}

std::uint32_t SnapNeighbourhood::appendTriangle(char tag)
{
    auto const i = static_cast<std::uint32_t>(m_change.added.size());
    // The slot stays null until setTriangle fills it; compact drops it if it never is.
    m_change.added.push_back(nullptr);
    m_change.tags.push_back(tag);
    return i;
}

void SnapNeighbourhood::takeIn(TrianglePtr const& kept)
{
    // A kept triangle of the TIN taken into the edit: it is removed and from now on counts as
    // removed for every lookup here.
    m_change.removed.push_back(kept);
    m_removed.insert(kept.get(), true);
}

// Files added triangle i under its gathered vertices.
void SnapNeighbourhood::noteTriangle(std::uint32_t i)
{
    auto const& t = *m_change.added[i];
    for (int k = 0; k < 3; ++k) {
        // Only gathered corners are filed, so trianglesOf finds the new triangle from those
        // vertices.
        std::uint32_t const* v = m_index.find(t.point(k).get());
        if (v != nullptr) {
            m_moreTriangles[*v].push_back(i);
        }
    }
}

bool SnapNeighbourhood::isNewSide(PointPtr const& a, Point const* b) const
{
    // True when no triangle of the TIN at a has b as a corner (by pointer), so a-b is no side of
    // the TIN.
    for (auto const& t : m_tin.findTriangleFromPoint(a)) {
        if (t->point1().get() == b || t->point2().get() == b || t->point3().get() == b) {
            return false;
        }
    }
    return true;
}

bool SnapNeighbourhood::vertexOfTinAt(Point const& p, bool keptOnly) const
{
    core::Rect const box(p.x() - SAME_POSITION, p.y() - SAME_POSITION, p.x() + SAME_POSITION, p.y() + SAME_POSITION);
    for (auto const& t : m_tin.findTrianglesIntersectRect(box)) {
        // With keptOnly, corners of removed triangles do not count, so only vertices that stay
        // after the edit match.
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

bool SnapNeighbourhood::exemptPair(Point const& p, Point const& q) const
{
    // Pairs are exempt when both stand at own positions, or both at former positions, as ownAt and
    // formerlyAt decide.
    return (ownAt(p) && ownAt(q)) || (formerlyAt(p) && formerlyAt(q));
}

bool SnapNeighbourhood::exemptTrio(Point const& p, Point const& a, Point const& b) const
{
    return (ownAt(p) && ownAt(a) && ownAt(b)) || (formerlyAt(p) && formerSide(a, b));
}

// Whether a triangle of the TIN before the edit has corners at a's position and at b's.
bool SnapNeighbourhood::formerSide(Point const& a, Point const& b) const
{
    // Removed triangles count too, since the side is asked of the TIN before the edit.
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
void SnapNeighbourhood::filePositions()
{
    // The position index is built on the first need only; from then on addVertex and joinCluster
    // file each new vertex as it comes.
    if (m_positionsFiled) {
        return;
    }
    m_positionsFiled = true;
    for (std::uint32_t v = 0; v < m_vertices.size(); ++v) {
        filePosition(v);
    }
}

void SnapNeighbourhood::filePosition(std::uint32_t v)
{
    if (m_positionsFiled) {
        m_byPosition[cellOf(m_vertices[v].point->x(), m_vertices[v].point->y())].push_back(v);
    }
}

std::vector<std::uint32_t> SnapNeighbourhood::verticesAt(Point const& p)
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

void SnapNeighbourhood::finish()
{
    // The order matters: restoreRemoved empties slots, which compact then drops.
    restoreRemoved();
    compact();
}

// Snapped triangles over the vertices of a removed one are that one again.
void SnapNeighbourhood::restoreRemoved()
{
    if (m_changed.empty() || m_change.removed.empty()) {
        return;
    }
    std::unordered_map<core::VertexTriple, std::size_t, core::VertexTripleHash> byVertices;
    for (std::size_t j = 0; j < m_change.removed.size(); ++j) {
        // emplace keeps the first of removed triangles with one vertex triple, so each triple
        // cancels against one removed triangle.
        byVertices.emplace(core::vertexTriple(*m_change.removed[j]), j);
    }
    std::vector<std::uint32_t> changed(m_changed.begin(), m_changed.end());
    // Walked in index order so the result does not hang on the set's iteration order.
    std::sort(changed.begin(), changed.end());
    for (std::uint32_t i : changed) {
        auto const& t = m_change.added[i];
        if (!t) {
            continue;
        }
        auto const it = byVertices.find(core::vertexTriple(*t));
        // A removed triangle already cancelled against an earlier added one is null and cancels no
        // second.
        if (it == byVertices.end() || !m_change.removed[it->second]) {
            continue;
        }
        // Dropping both leaves that triangle of the TIN in place, as if never removed and added
        // again.
        m_change.added[i] = nullptr;
        m_change.removed[it->second] = nullptr;
        ++m_outcome.restored;
    }
}

void SnapNeighbourhood::compact()
{
    std::size_t kept = 0;
    // A stable in-place sweep: surviving triangles keep their order and their tags move with them.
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

} // namespace util
} // namespace tin
