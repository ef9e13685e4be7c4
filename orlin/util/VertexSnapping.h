#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tin::core {
class Tin;
class Triangle;
}  // namespace tin::core

namespace tin::util {

// Makes the triangles an edit puts into a TIN clean before they go in; the merge of a surface
// and the brush commit share it.
//
//  - Orientation: every new triangle runs counter-clockwise seen from above (one that does not is
//    replaced by the triangle over the same corners in the other order). A triangle the TIN
//    already holds, put back as it was, keeps its corner order.
//  - Snapping: no vertex the edit brings stays within NEAR (1 mm) in plan of another vertex of the
//    edited TIN, unless both stand at vertex positions of the TIN before the edit, both at vertex
//    positions of the edit's own TIN (a surface's), or both at one plan position (a vertical
//    step; positions within the point factory's 1e-8 count as one). Such a vertex is moved in
//    plan onto the one it meets (a kept vertex of the TIN first, then one at a former vertex
//    position, then one of the edit's own TIN, the nearest first) and becomes that vertex when
//    their elevations differ by SAME_HEIGHT (1 mm) or less; otherwise it keeps its elevation
//    there, which is a vertical step. Every vertex at the moved position goes along, so that a
//    vertical step stays closed. Triangles that held both ends of the short side have no area
//    then and are dropped (their neighbours close over them); the others take the moved vertex.
//    No snap turns a triangle clockwise or takes its area (a height over its longest side under
//    NO_HEIGHT, or far from the origin under four units in the last place of the edit's
//    coordinates, their own rounding) or moves the TIN's outline, and a vertex the TIN before the edit had on its
//    outline stays where it is (the other may come to it). Where the plain move would, the vertex leaves
//    instead and the polygon around it is triangulated again: a vertex inside whose neighbours
//    include the one it meets at its elevation, or whose elevation the new triangles keep
//    within SAME_HEIGHT; or the vertices of a position on a straight vertical step or on the
//    straight outline, the line then going straight through. Sides parting a vertex from the
//    one it meets are flipped first (a kept triangle across such a side joins the removed
//    ones). A snap none of this can make is refused and counted, and the pair stays.
//  - Sides: then no vertex stays within NEAR in plan of a side it does not end, its nearest
//    point on the side between the ends, where the vertex or the side is one the edit brings
//    (a side no triangle of the TIN before the edit had), unless the TIN before the edit had a
//    vertex at the vertex's position and a side between the side's two positions (the same
//    sliver, made again: a side between old positions may be new), or all three stand at
//    vertex positions of the edit's own TIN. A vertex within NEAR of an end is that end's
//    pair (the rule above); one whose nearest point lies within NEAR of an end, though the
//    vertex itself is farther, is snapped onto that end as a pair where it can be. It is let
//    be as a vertex beside a side is, or where both it and that end stand at vertex positions
//    of the edit's own TIN; two positions of the TIN before the edit are no exempt pair here,
//    for they stood NEAR or more apart and the side that brings them together is new.
//    Otherwise, or where that snap cannot be made, in this order:
//     - a new vertex (all the vertices at its position new) that adds nothing to the surface
//       (the polygon around it triangulated again gives every point of it its elevation
//       within 1e-9) leaves;
//     - a new vertex (also inside the TIN, its place on the side NEAR or more from every
//       other vertex) goes onto the side, keeping its elevation: the triangle over the side
//       and the vertex goes, and every triangle across the side is split there in two (a
//       triangle the edit kept joins the removed ones);
//     - else the side goes through the vertex: the triangle over both goes, and each triangle
//       across the side is split at the vertex's position;
//     - else the new vertex, or a new end of the side, leaves as for two vertices, the new
//       triangles keeping the surface within SAME_HEIGHT everywhere around it, not only at
//       its place;
//     - else, the vertex a neighbour of an end, the sides of that end's fan that pass it are
//       flipped onto it (SnapSidePass tells how, and how far the surface may move);
//     - else a vertex within 1.41 mm (NEAR times the square root of two) of the side's nearer
//       end is snapped onto it as a pair.
//    A triangle across is split on the vertex there within SAME_HEIGHT of the side's
//    elevation, made when there is none: a vertical step, as where two vertices of other
//    elevations meet, so that neither surface changes. A split is made only where every
//    triangle it makes runs counter-clockwise with area, the outline stays (a side of the
//    outline takes a vertex onto it but never goes through one inside), and it leaves fewer
//    triangles under NEAR high over their longest side than it replaces. A vertex none of
//    this can mend is refused and counted (refusedSides), and stays. Vertices are taken by
//    position, so the result does not follow the lists' order.
//  - Where a vertex leaves, the polygon around it is triangulated whole or, where that would
//    not keep its elevation, in two along a chord between two neighbours, the nearest to its
//    place first: a crease or a straight line of vertices through its place goes on straight
//    through, and a crease beside it stays. A vertex where a vertical step ends (the
//    neighbours around it run from one vertex of a position to another of that position)
//    leaves as one inside does, the polygon around it taken without one of those two: the
//    step then ends at that one's neighbour, and the steep wedge between the step's two sides
//    at the vertex becomes the step's wall.
//  - A triangle the snapping leaves over the very vertex objects of a removed triangle is that
//    triangle again: it leaves both lists.
//
// Input contract: the edit replaces the triangles `removed` of `tin` (each held by it) by
// `added`, and the edited TIN is tin less removed plus added. Every vertex an added triangle
// brings that the TIN does not hold appears in added triangles only, which cover a whole
// neighbourhood of it (the edit's triangles meet the kept ones without hanging vertices). Points
// come from the process-wide point factory; a vertex that keeps its elevation at a new position
// is the factory's point there.
//
// Cost: linear in the added triangles plus one rectangle query of the TIN per side of the
// removed region's boundary (for the kept vertices near it); the sides are checked from each
// vertex's added triangles and those at its neighbours (a side beyond a thin fan at a
// neighbour can pass a vertex closer than the sides opposite it),
// and a snap or split costs in the triangles around the vertex, a few rectangle queries of
// the TIN, and at the first one a cell index of the gathered vertices.
// Not thread-safe (the point and edge factories).
//
// clean() is the one entry; the work is done in parts, each with its own contract: the view of
// the edit's neighbourhood that the others share (SnapNeighbourhood: the orientation, the
// gathered vertices and clusters, the giving back of removed triangles), the pass over pairs
// (SnapVertexPass), the pass over vertices beside sides (SnapSidePass), the filling of the
// polygon a vertex leaves (SnapRingFill) and the plan measures they decide by (SnapGeometry).
class VertexSnapping {
public:
    using TrianglePtr = std::shared_ptr<core::Triangle>;

    // Nearer than this in plan (m), a vertex the edit brings is moved onto the other.
    static constexpr double NEAR = 1e-3;
    // Elevations at most this far apart (m): the moved vertex becomes the one it meets.
    static constexpr double SAME_HEIGHT = 1e-3;
    // A triangle whose height over its longest side (m) is below this has no area (far from the
    // origin, below four units in the last place of the edit's coordinates where those are more).
    static constexpr double NO_HEIGHT = 1e-10;

    // An edit of a TIN: the added triangles with a tag each that the caller reads back (which TIN
    // a triangle came from, say; tags may be empty), and the removed ones.
    struct Change {
        std::vector<TrianglePtr> added;
        std::vector<char> tags;
        std::vector<TrianglePtr> removed;
    };

    struct Outcome {
        // New triangles given the other corner order.
        std::size_t turned = 0;
        // Positions moved onto another.
        std::size_t snapped = 0;
        // Positions left within NEAR of another because every snap would have folded a triangle
        // or moved the outline.
        std::size_t refused = 0;
        // Removed triangles that the snapping gave back.
        std::size_t restored = 0;
        // Sides flipped on the way to a snap.
        std::size_t flipped = 0;
        // Vertices put on a side beside them, or sides put through one.
        std::size_t split = 0;
        // Vertices left within NEAR of a side they do not end because every way to mend it
        // would have folded a triangle, moved the outline or left as many slivers.
        std::size_t refusedSides = 0;

        // Whether the change is other than it came.
        bool changedAnything() const { return turned + snapped + restored + flipped + split > 0; }
    };

    // Cleans change (in place; the order of the triangles that stay is kept). own, when given,
    // is the TIN whose vertex positions the edit brings as its own.
    static Outcome clean(core::Tin const& tin, Change* change, core::Tin const* own = nullptr);

    // The snaps refused by every clean() of this process so far, pairs and vertices beside
    // sides: a tally for tests and diagnostics, the one piece of state of the class.
    static std::size_t refusedSoFar();
};

}  // namespace tin::util
