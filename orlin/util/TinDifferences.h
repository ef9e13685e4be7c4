#pragma once

namespace tin {
namespace core {
class Tin;
}  // namespace core

namespace util {

// Cut and fill between two TINs over the area both cover, for the soil-volume calculation:
// with d = b - a the difference of the two surfaces, *plus is the integral of max(d, 0) (fill,
// b above a, when a is the ground before editing) and *minus minus the integral of max(-d, 0)
// (cut), so *plus >= 0 >= *minus and *plus + *minus is the net change.
//
// Method: both surfaces are planar on each piece of their common refinement, the common part
// of a triangle of a and a triangle of b; d is linear there, so each piece is split along its
// line d = 0 and both sides are integrated in closed form. d at a piece's corner is taken from
// the triangles' own corner elevations where the piece's corner is one of theirs, so that
// where the two surfaces stand on the same corners (a triangle subdivided but not moved) d is
// 0 there and along the piece, not rounding noise of two plane evaluations. Triangles both
// TINs hold (the same objects), and pairs of triangles over the same three vertex objects, add
// nothing and are left out, so comparing a TIN with an edited copy costs in proportion to the
// edit, also after both were saved and read back (the reader interns points, so the two share
// vertex objects but no triangles). Finding the pairs takes a hash table over the shorter of
// the two lists of unshared triangles, 43 to 86 bytes per triangle; the rest of the longer
// list is filed in a bucket grid (TriangleBucketGrid, about 140 bytes per triangle) and each
// triangle of the other list is clipped against the ones whose rectangles meet its own: linear
// in the unshared triangles for TINs of like triangles. Triangles of no plan area
// cover nothing. The TINs are expected to be single-valued surfaces (no two triangles of one
// TIN over one another), of either corner order.
//
// The second form counts only the plan area that the triangles of `within` cover (a
// triangulation of a drawn region, PolygonToTin::convert; its elevations play no part and its
// triangles must not overlap): each piece is clipped further by the triangles of `within` that
// meet it.
//
// *ok is false until it succeeds; nothing in the computation fails, so it is true on return.
// Does not write the TINs or their points; not thread-safe only in that the TINs' lazily built
// indexes may be built by the call.
class TinDifferences {
public:
    static void calculateDifferences(core::Tin const& a, core::Tin const& b, bool* ok, double* plus,
                                     double* minus);
    static void calculateDifferences(core::Tin const& a, core::Tin const& b, core::Tin const& within,
                                     bool* ok, double* plus, double* minus);
    // Sum of planar area times mean elevation over the triangles.
    static double volume(core::Tin const& tin);
};

}  // namespace util
}  // namespace tin
