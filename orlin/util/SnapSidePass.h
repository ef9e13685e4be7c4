#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orlin/core/Point.h"
#include "orlin/util/VertexSnapping.h"

namespace tin {
namespace util {

class SnapNeighbourhood;
class SnapRingFill;
class SnapVertexPass;

// The pass of the vertex snapping over vertices beside sides, after the pass over pairs: no
// vertex of the neighbourhood (SnapNeighbourhood) stays within NEAR in plan of a side of an added
// triangle that it does not end, its foot on the side strictly between the ends, where the vertex
// or the side is one the edit brings, unless the TIN before the edit had the three positions so
// or all three are of the edit's own TIN (SnapNeighbourhood::exemptTrio).
//
// The sides looked at for a vertex: those opposite it in its added triangles, and those of the
// added triangles at its neighbours (a side beyond a thin fan at a neighbour can pass a vertex
// closer than the sides opposite it), a kept vertex that no added triangle holds taking its
// neighbours from its kept triangles; the nearest counts, seen as in a triangle (vertex, a, b):
// the vertex to the left of a - b. A vertex whose foot lies within NEAR of an end is that end's
// pair and the two are snapped as one (SnapVertexPass::moveOnto) where they can be; it is let be
// as any vertex beside a side, or where both are of the edit's own TIN (two vertices the TIN
// before the edit had NEAR or more apart are no pair of that TIN: the side is what brings them
// together). Otherwise, or where that snap cannot be made, in this order:
//  - a new vertex (all the vertices at its position new) that adds nothing to the surface leaves
//    (SnapRingFill, the surface kept within 1e-9);
//  - a new vertex whose place on the side is NEAR or more from every other vertex goes there,
//    keeping its elevation: the triangle over the side and the vertex goes, and every triangle
//    across the side is split there in two (a triangle the edit kept joins the removed ones);
//  - else the side goes through the vertex: the triangle over both goes, and each triangle
//    across the side is split at the vertex's position;
//  - else the vertex, or a new end of the side, leaves, the surface kept within SAME_HEIGHT
//    everywhere around it;
//  - else, where the vertex is a neighbour of an end, the sides of that end's fan from the
//    vertex round to the side, the side included, and on while they pass the vertex within
//    NEAR, are flipped onto the vertex (a kept triangle among them joins the removed ones): the
//    vertex takes the end's place in those triangles; where the end and the fan's last two
//    corners stand nearly in line, the side between those corners takes a vertex at the end's
//    foot (of the side's elevation; a side with a triangle across, split there). The outline and the
//    area stay, and where a new side crosses an old one the surface moves by SAME_HEIGHT at
//    most, times the old surface's slope there where steeper than one in one (on a steep wall
//    the move is measured across it, in plan);
//  - else a vertex within NEAR times the square root of two of the side's nearer end is snapped
//    onto it as a pair.
// A triangle across is split on the vertex there within SAME_HEIGHT of the side's elevation at
// that place, made when there is none (a vertical step, so that neither surface changes). A split
// is made only where every triangle it makes runs counter-clockwise with area, the outline stays
// (a side of the outline takes a vertex onto it but never goes through one inside), no vertex it
// makes is one of the TIN, and it leaves fewer triangles under NEAR high over their longest side
// than it replaces.
//
// Passes: over every vertex by position (not by the lists, so that the result does not follow
// their order), then over the vertices the changes touched, each vertex mended (another side may
// pass it too, unseen behind the one mended) and those refused, while any change is made, at most
// eight times; every change leaves fewer slivers where it works, or fewer vertices.
// What is left is counted (Outcome::refusedSides) and stays. Cost: per vertex its triangles and
// its neighbours' (with a box test per side); per mend the triangles around, a few rectangle
// queries of the TIN and, at the first, the neighbourhood's index of vertices by position.
class SnapSidePass {
public:
    SnapSidePass(SnapNeighbourhood& view, SnapVertexPass& pairs, SnapRingFill& fill)
        : m_view(view), m_pairs(pairs), m_fill(fill)
    {
    }

    void run();

private:
    using Point = core::Point;
    using PointPtr = std::shared_ptr<Point>;
    using TrianglePtr = VertexSnapping::TrianglePtr;

    // A vertex of an added triangle within NEAR of a side a - b, its foot on that side strictly
    // between the ends, and NEAR or more from both ends (nearer, the rule for two vertices
    // holds); the vertex lies to the left of a - b.
    struct Beside {
        PointPtr vertex;
        PointPtr a;
        PointPtr b;
        double u = 0.0;  // where the foot lies along a - b, 0 at a and 1 at b
        // The end whose position the foot lies within NEAR of, or null.
        PointPtr end;
    };

    // An added or kept triangle across the side, its corners turned so that the side runs
    // from `from` (at b's position) to `to` (at a's position), `apex` opposite.
    struct Across {
        std::uint32_t added;
        TrianglePtr kept;
        PointPtr from;
        PointPtr to;
        PointPtr apex;
    };

    bool besideOf(std::uint32_t v, Beside* found);
    bool throughSide(Beside const& s, std::vector<std::uint32_t>* touched);
    bool snapPair(Point const& p, Point const& q, std::vector<std::uint32_t>* touched);
    std::vector<Across> acrossOf(Beside const& s);
    bool splitAcross(Beside const& s, std::vector<std::uint32_t> const& members, bool move,
                     std::vector<std::uint32_t>* touched);
    bool onOutline(std::vector<std::uint32_t> const& members, std::vector<std::uint32_t> const& around) const;
    bool leaveAt(Point const& p, double surfaceWithin, std::vector<std::uint32_t>* touched);
    bool crowded(double x, double y, std::vector<std::uint32_t> const& here);
    bool fanOnto(Beside const& s, PointPtr const& end, PointPtr const& other, bool ccw,
                 std::vector<std::uint32_t>* touched);

    SnapNeighbourhood& m_view;
    SnapVertexPass& m_pairs;
    SnapRingFill& m_fill;
};

} // namespace util
} // namespace tin
