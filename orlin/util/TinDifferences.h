#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tin {
namespace core {
class Tin;
class Triangle;
}  // namespace core

namespace util {

// Cut and fill between two TINs over the area both cover, for the soil-volume calculation:
// with d = b - a the difference of the two surfaces, *plus is the integral of max(d, 0) (fill,
// b above a, when a is the ground before editing) and *minus minus the integral of max(-d, 0)
// (cut), so *plus >= 0 >= *minus and *plus + *minus is the net change.
//
// Method: both surfaces are planar on each piece of their common refinement, the common part
// of a triangle of a and a triangle of b; d is linear there, so each piece is split along its
// line d = 0 and both sides are integrated in closed form. No region is formed and no sign is
// decided for more than one piece, so the rounding noise of d where the two surfaces coincide
// adds no more than its own size times the area. A piece's corner that is a corner of either
// triangle takes that corner's own elevation, not its plane's, so where both triangles stand on
// one corner d is exactly 0 there. Triangles both TINs hold (the same objects), and pairs of
// triangles over the same three vertex objects, add nothing and are left out, so comparing a
// TIN with an edited copy costs in proportion to the edit, also after both were saved and read
// back (the reader interns points, so the two share vertex objects but no triangles). Finding
// those takes a hash table over the shorter of the two lists of unshared triangles, 43 to 86
// bytes per triangle.
//
// Pairs: one list of unshared triangles is joined by its neighbours (the triangles on each
// of its edges) and laid on a grid of cells (support::PlanCellGrid), each triangle in the
// cells it itself meets, not those of its rectangle. Each triangle of the other list walks
// to the joined triangle under its centroid (from where the last one's walk ended) and
// floods from there through the neighbours of the triangles it shares area with; when the
// pieces so found do not cover it (it reaches past the joined ones, over a hole, a separate
// part or a vertical step among them), the triangles that share a cell with it are clipped
// against it too. So the pairs looked at follow the pairs that share area whatever the
// triangles' shape: a long diagonal sliver meets the triangles it crosses, not those under
// its rectangle, and slivers lying along each other meet their few neighbours (countPairs
// tells both numbers). A separate part of the joined triangles under a triangle, of less
// area than a few units in the last place of the coordinates times the triangle's
// perimeter, may be missed. Cost: linear in the triangles and in the pairs that share area
// (and, for triangles that reach past the others, in the triangles filed in the cells they
// meet); the pairs are summed in blocks on the batch's helper threads
// (support::LaneThreads), the blocks' sums added in order, so the result is the same
// whatever the threads. Memory: about 110 bytes per unshared triangle and 4 per cell it
// meets. Triangles of no plan area, or with a corner that is not finite, cover nothing. The
// TINs are expected to be single-valued surfaces (no two triangles of one TIN over one
// another), of either corner order; holes, separate parts, vertical steps and outlines of any
// shape are allowed.
//
// The second form counts only the plan area that the triangles of `within` cover (a
// triangulation of a drawn region, PolygonToTin::convert; its elevations play no part and its
// triangles must not overlap): each piece is clipped further by the triangles of `within` that
// share a cell of the same grid with it.
//
// *ok is false until it succeeds; nothing in the computation fails (but for lists too large for
// the grid's 32-bit tables, billions of cells met, std::length_error), so it is true on return.
// The TINs and their points are not changed, but a TIN's spatial index may be built by the
// call: not thread-safe.
class TinDifferences {
public:
    static void calculateDifferences(core::Tin const& a, core::Tin const& b, bool* ok, double* plus,
                                     double* minus);
    static void calculateDifferences(core::Tin const& a, core::Tin const& b, core::Tin const& within,
                                     bool* ok, double* plus, double* minus);
    // The triangles of a and of b that the comparison works on: those that meet the overlap of
    // the two TINs' rectangles (and of within's, when given), less the triangles both hold and
    // the pairs over the same three vertex objects. Replaces both lists.
    static void unsharedTriangles(core::Tin const& a, core::Tin const& b, core::Tin const* within,
                                  std::vector<std::shared_ptr<core::Triangle>>* first,
                                  std::vector<std::shared_ptr<core::Triangle>>* second);
    // The pairs of triangles calculateDifferences(a, b) (or, with `within` not null, its
    // second form) looks at, each pair once (their rectangles overlap, and one was reached
    // from a neighbour or they share a cell), and of those the pairs whose common part has
    // three corners or more (shares area, but for rounding): for tests and benchmarks that
    // hold the cost of a comparison to the second number.
    struct PairCounts {
        std::uint64_t lookedAt = 0;
        std::uint64_t sharingArea = 0;
    };
    static PairCounts countPairs(core::Tin const& a, core::Tin const& b, core::Tin const* within);
    // Sum of planar area times mean elevation over the triangles.
    static double volume(core::Tin const& tin);
};

}  // namespace util
}  // namespace tin
