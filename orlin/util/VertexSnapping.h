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
//    No snap turns a triangle clockwise or takes its area (a height under 1e-10 over its
//    longest side) or moves the TIN's outline. Where the plain move would, the vertex leaves
//    instead and the polygon around it is triangulated again: a vertex inside whose neighbours
//    include the one it meets at its elevation, or whose elevation the new triangles keep
//    within SAME_HEIGHT; or the vertices of a position on a straight vertical step or on the
//    straight outline, the line then going straight through. Sides parting a vertex from the
//    one it meets are flipped first (a kept triangle across such a side joins the removed
//    ones). A snap none of this can make is refused and counted, and the pair stays.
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
// Cost: linear in the added triangles plus one rectangle query of the TIN per vertex the edit
// brings (for the kept vertices near it); a snap costs in the triangles around the vertex.
// Not thread-safe (the point and edge factories).
class VertexSnapping {
public:
    using TrianglePtr = std::shared_ptr<core::Triangle>;

    // Nearer than this in plan (m), a vertex the edit brings is moved onto the other.
    static constexpr double NEAR = 1e-3;
    // Elevations at most this far apart (m): the moved vertex becomes the one it meets.
    static constexpr double SAME_HEIGHT = 1e-3;
    // A triangle whose height over its longest side (m) is below this has no area.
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

        // Whether the change is other than it came.
        bool changedAnything() const { return turned + snapped + restored + flipped > 0; }
    };

    // Cleans change (in place; the order of the triangles that stay is kept). own, when given,
    // is the TIN whose vertex positions the edit brings as its own.
    static Outcome clean(core::Tin const& tin, Change* change, core::Tin const* own = nullptr);

    // The snaps refused by every clean() of this process so far: a tally for tests and
    // diagnostics, the one piece of state of the class.
    static std::size_t refusedSoFar();
};

}  // namespace tin::util
