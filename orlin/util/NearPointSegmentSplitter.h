#pragma once

#include <cstddef>
#include <vector>

namespace tin {
namespace util {

// Routes the segments of a triangulation run through the points that lie next to them.
//
// A point that stands within `tolerance` of a segment in plan, its foot strictly between the
// segment's ends and the point at neither end, would make a triangle of no area with that
// segment once the triangulation keeps the segment as an edge: the point cannot lie on the
// segment's edge, so it becomes the apex of a triangle over it. Such a segment is cut at every
// such point instead, so that it passes through them: it is replaced, where it stood in the list,
// by its pieces from its first end through those points (in order along it) to its second end.
//
// - Input: positions as x, y per vertex (vertex i at 2i and 2i + 1), finite, each position under
//   one vertex; segments as pairs of vertex indices. The first `ringSides` segments are the sides
//   of one closed ring, the region the run fills; the ring's turn (counter-clockwise or not) is
//   read from those sides. A ring side is cut only by points on its inner side or on it: a point
//   just outside the region is left out of the triangulation, and cutting the side there would
//   take it in with a triangle of no area between it and the side. Where the ring holds every
//   point of the run exactly (the convex hull of them), `holdsEveryPoint` drops that test: a
//   point a rounding off a side lies inside, whatever the rounding of the measure says. A point
//   near several ring sides cuts only the nearest, and a ring corner cuts no ring side: the
//   ring stays simple (cut twice at one point, a thin region would fold flat there).
// - Measure: the distance to the line through the segment, from the differences of coordinates
//   (exact within one survey) and a cross product with its rounding error corrected. Points on
//   a segment exactly cut it too; the triangulation would split the segment there itself.
// - Far from the origin the tolerance is widened to four units in the last place of the
//   segments' largest coordinate (about 1e-9 m at a million metres): survey points that lie on
//   one line in their written decimals stand up to about a unit off it in binary, and are taken
//   to be on it. Breaklines drawn along such points would otherwise keep triangles a rounding
//   high, or cross one another at a rounding's angle near a point.
// - One round: a piece is not tested again (a point that the segment missed by more than the
//   tolerance misses its pieces by nearly as much).
// - Output: the number of cuts.
// - Cost: a uniform grid of about two cells per segment over the segments' extent, each segment
//   filed in the cells it passes near, then one pass over the points, each looked up in its cell
//   (in blocks on the library's helper threads from a quarter of a million points):
//   O(points + filed cells + tests), about 10 ms per million points when the segments are few
//   against the points. Memory: the grid (about 20 bytes per segment) and the cuts found.
class NearPointSegmentSplitter {
public:
    NearPointSegmentSplitter() = delete;

    static std::size_t split(std::vector<double> const& positions, std::vector<int>& segments,
                             std::size_t ringSides, double tolerance, bool holdsEveryPoint = false);

    // The tolerance split measures with among coordinates up to `magnitude`: `tolerance`, or four
    // units in the last place of `magnitude` where those are more.
    static double widenedTolerance(double tolerance, double magnitude);
};

} // namespace util
} // namespace tin
