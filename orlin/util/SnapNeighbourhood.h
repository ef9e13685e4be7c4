#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "orlin/core/Point.h"
#include "orlin/support/AddressMapT.h"
#include "orlin/support/HashMix.h"
#include "orlin/util/SnapGeometry.h"
#include "orlin/util/VertexSnapping.h"

namespace tin {
namespace core {
class Edge;
class Tin;
class Triangle;
} // namespace core

namespace util {

// The view of an edit that the passes of the vertex snapping share (SnapVertexPass,
// SnapSidePass, SnapRingFill): the change itself, edited in place, and what the passes ask of
// the edit's neighbourhood.
//
//  - Vertices: every vertex of the added triangles, and the kept vertices of the TIN within NEAR
//    of the removed region's boundary, numbered in the order met; each with how it stands to the
//    TIN before the edit (new: only added triangles hold it; kept: the TIN holds it too), asked
//    of the TIN once needed. Vertices that come later (made by a snap or a split, or of a kept
//    triangle taken in) are numbered after them.
//  - Clusters: the vertices at one plan position (SnapGeometry::SAME_POSITION), made for every
//    vertex that lies within NEAR of another at another position, and later where a pass asks;
//    a cluster is kept (holds a kept vertex), at a former position (the TIN had a vertex there
//    that the edit removes), at one of the edit's own TIN's positions, movable (new vertices
//    only) and gone (moved or left).
//  - Triangles: the added triangles by number, each vertex's list of those that held it (a
//    number may stay after its triangle lost the vertex; trianglesOf checks). A pass replaces a
//    triangle (setTriangle), drops it, appends one, or takes a kept triangle of the TIN into the
//    removed ones; finish() then gives back removed triangles made again (the same three vertex
//    objects) and compacts both lists, keeping the order of the triangles that stay.
//  - Positions: whether the TIN before the edit, or its kept part, had a vertex at a position or
//    a side between two, and whether the edit's own TIN has one: a few rectangle queries of the
//    TIN each, or a hash lookup.
//  - noHeight(): VertexSnapping::NO_HEIGHT, widened to four units in the last place of the
//    largest coordinate of the added triangles' vertices where that is more.
//
// Ownership: holds references to the TIN and the change for its lifetime; the points are the
// process-wide point factory's. Cost of gather(): linear in the added triangles, plus one
// rectangle query of the TIN per side of the removed region's boundary, plus a sort of the
// gathered vertices by cells of NEAR; the index of vertices by position that the side pass asks
// for is made at its first need. Not thread-safe.
class SnapNeighbourhood {
public:
    using Point = core::Point;
    using PointPtr = std::shared_ptr<Point>;
    using TrianglePtr = VertexSnapping::TrianglePtr;

    static constexpr std::uint32_t NONE = 0xffffffffu;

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
    static Cell cellOf(double x, double y)
    {
        return Cell{static_cast<std::int64_t>(std::floor(x / VertexSnapping::NEAR)),
                    static_cast<std::int64_t>(std::floor(y / VertexSnapping::NEAR))};
    }

    // The triangle p, q, r over the edge factory's edges (edge i opposite point i), as a TIN makes it.
    static TrianglePtr makeTriangle(PointPtr const& p, PointPtr const& q, PointPtr const& r);

    // The tags are made as many as the added triangles (empty ones) when they are not.
    SnapNeighbourhood(core::Tin const& tin, VertexSnapping::Change& change, core::Tin const* own);
    SnapNeighbourhood(SnapNeighbourhood const&) = delete;
    SnapNeighbourhood& operator=(SnapNeighbourhood const&) = delete;

    // ----- The steps before and after the passes -----

    // The new triangles in counter-clockwise order.
    void orient();
    // Gathers the vertices and makes the clusters of those within NEAR of another.
    void gather();
    // Gives back the removed triangles made again and compacts the lists.
    void finish();

    // ----- The edit -----

    core::Tin const& tin() const { return m_tin; }
    VertexSnapping::Change& change() { return m_change; }
    VertexSnapping::Change const& change() const { return m_change; }
    // Added triangle i: null once dropped.
    TrianglePtr const& added(std::uint32_t i) const { return m_change.added[i]; }
    VertexSnapping::Outcome& outcome() { return m_outcome; }
    double noHeight() const { return m_noHeight; }

    // Added triangle i made again over p, q, r, filed under its vertices.
    void setTriangle(std::uint32_t i, PointPtr const& p, PointPtr const& q, PointPtr const& r);
    void dropTriangle(std::uint32_t i) { m_change.added[i] = nullptr; }
    // A place for a new added triangle (null until set), with the tag given; its number.
    std::uint32_t appendTriangle(char tag);
    // A kept triangle of the TIN joins the removed ones.
    void takeIn(TrianglePtr const& kept);
    bool isRemoved(core::Triangle const* t) const { return m_removed.find(t) != nullptr; }

    // The added triangles that hold p.
    std::vector<std::uint32_t> trianglesOf(Point const* p) const;
    // The added triangles that hold a vertex of cluster c, each once, ascending.
    std::vector<std::uint32_t> trianglesAt(Cluster const& c) const;

    // The positions the sides of the triangles `around` lead to from the vertices `inside`
    // holds, each with the number of those triangles on its side: a side one triangle has is
    // on the outline.
    template <typename Inside>
    std::vector<std::pair<Point const*, int>> sidesOut(std::vector<std::uint32_t> const& around,
                                                       Inside const& inside) const;

    // ----- Vertices and clusters -----

    std::size_t vertexCount() const { return m_vertices.size(); }
    Vertex& vertex(std::uint32_t v) { return m_vertices[v]; }
    Vertex const& vertex(std::uint32_t v) const { return m_vertices[v]; }
    // The number of the gathered vertex p, or null.
    std::uint32_t const* indexOf(Point const* p) const { return m_index.find(p); }
    // The number of p, gathered with the kind given when it is not yet.
    std::uint32_t vertexFor(PointPtr const& p, Kind kind);
    // Whether vertex v is new, asked of the TIN once.
    bool isNew(std::uint32_t v);

    std::size_t clusterCount() const { return m_clusters.size(); }
    Cluster& cluster(std::uint32_t c) { return m_clusters[c]; }
    Cluster const& cluster(std::uint32_t c) const { return m_clusters[c]; }
    // The cluster of the gathered vertex p, or NONE.
    std::uint32_t clusterOf(Point const* p) const;
    // The cluster of the vertices at p's position that added triangles hold, made when there is none.
    std::uint32_t clusterOfPosition(Point const& p);
    // A cluster at p's position of the vertices given, filed in no cell (so that no pair finds it).
    std::uint32_t looseCluster(Point const& p, std::vector<std::uint32_t> const& members);
    // p, made at target's position, joins that cluster as a new vertex (once).
    void joinCluster(PointPtr const& p, std::uint32_t target);
    // The one vertex of c that the edited TIN holds, or null.
    PointPtr soleVertex(Cluster const& c) const
    {
        return c.first != NONE && c.more.empty() ? m_vertices[c.first].point : nullptr;
    }

    // Visits the clusters filed in the 3 x 3 cells around (x, y), which hold every one within
    // NEAR of it, until visit returns true; whether one did.
    template <typename Visit>
    bool anyClusterAround(double x, double y, Visit visit) const;

    // The vertices at p's position that added triangles hold.
    std::vector<std::uint32_t> verticesAt(Point const& p);
    // Visits the gathered vertices filed in the 3 x 3 cells around (x, y).
    template <typename Visit>
    void vertexesAround(double x, double y, Visit visit);

    // ----- Positions before the edit -----

    // Whether no triangle of the TIN before the edit has the side a - b.
    bool isNewSide(PointPtr const& a, Point const* b) const;
    // Whether a triangle of the TIN before the edit holds a vertex at p's position (any, or a
    // kept one).
    bool formerlyAt(Point const& p) const { return vertexOfTinAt(p, false); }
    bool keptAt(Point const& p) const { return vertexOfTinAt(p, true); }
    // Whether the edit's own TIN has a vertex at p's position.
    bool ownAt(Point const& p) const { return m_ownPositions.count(bitsOf(p.x(), p.y())) != 0; }
    // Two vertices both at vertex positions of the TIN before the edit, or both of the edit's
    // own TIN.
    bool exemptPair(Point const& p, Point const& q) const;
    // A vertex and a side all at vertex positions of the edit's own TIN, or as the TIN before
    // the edit had them: a vertex at p's position and a side from a's position to b's. (Sides
    // between old positions may be new: a vertex beside such a side is the edit's sliver.)
    bool exemptTrio(Point const& p, Point const& a, Point const& b) const;

private:
    // A plan position by the bits of its coordinates.
    struct PositionBits {
        std::uint64_t x;
        std::uint64_t y;
        bool operator==(PositionBits const& o) const { return x == o.x && y == o.y; }
    };
    struct PositionBitsHash {
        std::size_t operator()(PositionBits const& b) const { return static_cast<std::size_t>(support::mixWords(b.x, b.y)); }
    };
    static PositionBits bitsOf(double x, double y);

    std::vector<core::Edge const*> boundarySides() const;
    void nearSide(Point const& a, Point const& b);
    void clusterNearOnes();
    void listTriangles(std::vector<std::pair<std::uint32_t, std::uint32_t>> const& held);
    std::uint32_t addVertex(PointPtr const& p, Kind kind);
    void joinClusterAt(std::uint32_t v);
    void note(std::uint32_t c, Vertex const& v);
    bool isFormerPosition(Point const& p) const;
    std::uint32_t clusterAt(double x, double y);
    void noteTriangle(std::uint32_t i);
    bool vertexOfTinAt(Point const& p, bool keptOnly) const;
    bool formerSide(Point const& a, Point const& b) const;
    void filePositions();
    void filePosition(std::uint32_t v);
    void restoreRemoved();
    void compact();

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
    // A triangle whose height over its longest side (m) is below this has no area.
    double m_noHeight = VertexSnapping::NO_HEIGHT;
    VertexSnapping::Outcome m_outcome;
};

template <typename Inside>
std::vector<std::pair<core::Point const*, int>> SnapNeighbourhood::sidesOut(std::vector<std::uint32_t> const& around,
                                                                          Inside const& inside) const
{
    std::vector<std::pair<Point const*, int>> sides;
    auto count = [&](Point const* other) {
        for (auto& side : sides) {
            if (SnapGeometry::samePlace(*side.first, *other)) {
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

template <typename Visit>
bool SnapNeighbourhood::anyClusterAround(double x, double y, Visit visit) const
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

template <typename Visit>
void SnapNeighbourhood::vertexesAround(double x, double y, Visit visit)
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

} // namespace util
} // namespace tin
