#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "orlin/core/Point.h"

namespace tin {
namespace util {

class SnapNeighbourhood;

// Takes the vertices at one plan position out of the added triangles of an edit and fills the
// polygon around each again ("the vertex leaves"): the fallback of a snap that would fold a
// triangle, and one of the side pass's ways to mend a vertex beside a side.
//
// Which vertices may leave, all of one cluster of the neighbourhood (SnapNeighbourhood):
//  - one vertex inside the TIN, its neighbours once around it (a closed ring), whose polygon
//    filled again still gives it a place in the TIN: one of its neighbours is the target's
//    vertex of its elevation (within SAME_HEIGHT), or the new triangles give its position its
//    elevation within SAME_HEIGHT;
//  - one vertex where a vertical step ends: its neighbours run around it from one vertex of a
//    position to another of that position. The polygon is its neighbours without one of those
//    two (the last first), filled as for a vertex inside: the step then ends at the neighbour
//    beside the one left out, and the steep wedge between the step's two sides at the vertex
//    becomes the step's wall;
//  - vertices on one straight line between two positions, each with its neighbours on one side
//    of it (a vertical step along a surface's outline, or the TIN's own outline), each within
//    SAME_HEIGHT of the line's elevation between its two neighbours along it, where the vertex
//    alone was not on the TIN's outline before the edit: the line goes straight through.
// Where `surfaceWithin` is more than 0, the new triangles must also keep the surface within it
// at the vertex's place and where a side from it to a neighbour crosses a new side (the two
// surfaces are linear between), that is everywhere around it but in the wedge of a step that
// ends there.
//
// Filling: the polygon is cut into ears, the roundest first, each with area (no height under the
// neighbourhood's noHeight()) and no corner inside; where that does not keep the elevation or
// the surface (a vertex inside only), the polygon is cut first along a chord between two of its
// corners that runs inside it and crosses no side, the chord nearest the vertex's place first,
// and each part cut into ears: a crease or a straight line of vertices through the vertex goes
// on straight through its place, and a crease beside it stays.
//
// The triangles around the vertices are replaced in place by the new ones (fewer: the rest are
// dropped) and the cluster is gone; nothing changes when the vertices cannot leave. Cost: for a
// polygon of n corners, n^3 for the ears, times the n^2 chords where the ears alone fail.
class SnapRingFill {
public:
    explicit SnapRingFill(SnapNeighbourhood& view) : m_view(view) {}

    // The vertices at cluster c leave; target is the cluster they were to meet (NONE for none).
    // False, nothing changed, when they cannot.
    bool leave(std::uint32_t c, std::uint32_t target, double surfaceWithin);

private:
    using Point = core::Point;
    using PointPtr = std::shared_ptr<Point>;
    using Corners = std::array<PointPtr, 3>;

    // A vertex that leaves: its added triangles and its neighbours in them, counter-clockwise.
    struct Member {
        PointPtr point;
        std::vector<std::uint32_t> around;
        std::vector<PointPtr> ring;
        bool closed = false;
    };

    bool ringOf(PointPtr const& m, std::vector<std::uint32_t> const& around, std::vector<PointPtr>* ring,
                bool* closed) const;
    bool clipEars(std::vector<PointPtr> polygon, std::vector<Corners>* out) const;
    bool triangulateRing(Member const& m, std::uint32_t c, std::uint32_t target, double surfaceWithin,
                         std::vector<Corners>* made) const;
    bool keepsElevation(Member const& m, std::uint32_t c, std::uint32_t target, std::vector<Corners>::const_iterator begin,
                        std::vector<Corners>::const_iterator end) const;
    static bool keepsSurface(Member const& m, std::vector<Corners>::const_iterator begin,
                             std::vector<Corners>::const_iterator end, double within);
    static bool crossesRing(std::vector<PointPtr> const& ring, std::size_t i, std::size_t j);
    static bool onChord(Member const& m);
    bool replaceAround(std::vector<std::uint32_t> const& around, std::vector<Corners> const& made, std::uint32_t c);

    SnapNeighbourhood& m_view;
};

} // namespace util
} // namespace tin
