#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tin {
namespace util {

// Cuts the segments of a triangulation run where they cross one another, so that every crossing
// is a vertex of the run before the triangulation sees it.
//
// A triangulation that meets two crossing constraints constructs the crossing itself; a vertex it
// made cannot be joined to another, nor can a segment be routed through it. Crossings close
// together (breaklines crossing a few 1e-9 apart beside a point) then leave triangles of no area,
// or fold once their vertices are mapped back. Made here, they are vertices like the others.
//
// - Input: positions as x, y per vertex (vertex i at 2i and 2i + 1), finite, each position under
//   one vertex; segments as pairs of distinct vertex indices; the tolerance within which a
//   crossing is a vertex already there.
// - Crossing: each segment's ends lie strictly on either side of the other's line (GEOS's
//   orientation index, exact but for double-double rounding). Segments that share an end, touch
//   or lie on one line are not cut here: an end on a segment is NearPointSegmentSplitter's.
// - Where: the crossing is computed from coordinate differences in extended precision and
//   rounded. Within the tolerance of an end of either segment, or of a vertex made here, it is
//   that vertex (an end first, the nearer; then the vertex made first); otherwise it is a new
//   vertex, appended to positions in order of making.
// - Rounds: a piece bent through a rounded crossing may cross another piece near it; the pieces
//   cut in one round are tested again in the next (the crossing then mostly lies within the
//   tolerance of a vertex already there), for at most eight rounds.
// - Output: each segment is replaced, where it stood in the list, by its pieces from its first
//   end to its second; origin[i] is the input segment that piece i belongs to. settled is false
//   when pieces still crossed after the last round (the triangulation then resolves them).
// - Cost: a uniform grid of about one cell per segment over their extent, each segment filed in
//   the cells along it, and an orientation test for the pairs of a cell whose boxes meet:
//   O(segments + filed cells + pairs), a few milliseconds for 20,000 segments; each further
//   round costs as much again for the pieces just cut. Nothing is allocated per point.
class CrossingSegmentSplitter {
public:
    CrossingSegmentSplitter() = delete;

    struct Outcome {
        std::size_t made = 0;
        std::size_t cuts = 0;
        std::vector<std::uint32_t> origin;
        bool settled = true;
    };

    static Outcome split(std::vector<double>& positions, std::vector<int>& segments, double tolerance);
};

} // namespace util
} // namespace tin
