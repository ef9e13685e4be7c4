#pragma once

#include <cstdint>
#include <vector>

namespace tin {
namespace util {

class SnapNeighbourhood;
class SnapRingFill;

// The pass of the vertex snapping over pairs of vertices: every cluster of new vertices of the
// neighbourhood (SnapNeighbourhood) within NEAR of another cluster, not exempt with it, is moved
// onto it.
//
// Order: the movable clusters by rank (vertices the edit computed, then those of its own TIN,
// then those at former positions) and position, not by the lists, so that an edit gives the
// same result whatever order its triangles came in; each onto the first target it can take, a
// kept cluster first, then one at a former position, then one of the edit's own TIN, the nearest
// first. A cluster refused may be taken once a neighbour has moved: passes over the refused ones
// while any snap is made; those left are counted (Outcome::refused) and stay.
//
// A move onto a target (moveOnto), each way tried in turn:
//  - snap: each vertex becomes the target's vertex within SAME_HEIGHT of its elevation, or one
//    of its elevation made at the target's position (a vertical step). Triangles that come to
//    have two corners at the target are dropped; no other may fold or lose its area, and the
//    outline may move only along a straight piece of it onto its next vertex, never from a
//    position the TIN before the edit had (SnapGeometry, SnapNeighbourhood::noHeight);
//  - the vertices leave (SnapRingFill), keeping the surface within `surfaceWithin` where that
//    is more than 0;
//  - the sides of added triangles between the two (crossed by the line joining them) are flipped
//    where the two triangles on each form a convex quadrilateral, a kept triangle across joining
//    the removed ones, at most four times, and the two ways above tried again.
// Cost: per cluster with a target, the triangles around it and a few rectangle queries of the
// TIN; the flips a ring each.
class SnapVertexPass {
public:
    SnapVertexPass(SnapNeighbourhood& view, SnapRingFill& fill) : m_view(view), m_fill(fill) {}

    // Snaps every movable cluster that has a target (the vertex leaving keeps its elevation only
    // at its place).
    void run();

    // Cluster c onto target: moved, else its vertices leave, else the same once the sides between
    // them are flipped away. False, nothing changed but flips, when none of them can be made.
    bool moveOnto(std::uint32_t c, std::uint32_t target, double surfaceWithin);

private:
    std::vector<std::uint32_t> targetsOf(std::uint32_t c) const;
    bool keepsOutline(std::uint32_t c, std::uint32_t target, std::vector<std::uint32_t> const& around) const;
    bool snap(std::uint32_t c, std::uint32_t target);
    bool flipTowards(std::uint32_t c, std::uint32_t target);

    SnapNeighbourhood& m_view;
    SnapRingFill& m_fill;
};

} // namespace util
} // namespace tin
