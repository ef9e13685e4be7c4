#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnel {

/// Mends the faces of a TIN as a file writes it, at a fixed precision, where rounding the
/// corners has folded or flattened them: each such face is re-triangulated with the faces
/// around it, the smallest neighbourhood that can be triangulated at the written coordinates
/// within its own outline. Written points are never moved and none is added.
///
/// Input: the written points' plan positions (integers: thousandths of a metre, easting then
/// northing), indexed by number - 1; the faces as three corners each (`corners`, face t at
/// 3t), corner k having the number `numbers[k]`; and a kind per face, with `TURNED` when the
/// corners as listed run clockwise in the TIN's own orientation (as the TIN's doubles stand),
/// so that the face runs its corners 0, 2, 1:
/// - `Kept`: counter-clockwise and of non-zero area as written;
/// - `Flat`: two corners at one written plan position (corners that rounding joined, or a
///   wall standing on a vertical step): no area, never written, never part of a mend;
/// - `Folded`: three written plan positions, but clockwise or on one line as written;
/// - `Unoriented`: three written plan positions, whose corners stood on one line in the TIN
///   itself, so that only its neighbours tell which way it runs.
/// The TIN's triangles must not overlap in plan (each point of the plan under at most one).
///
/// Method. Folded and unoriented faces are the seeds. A neighbourhood starts at a seed and
/// takes in the faces across its sides (faces sharing two written points, so that it never
/// crosses a vertical step, whose sides have points of their own), first one at a time,
/// keeping the first that makes it mendable, then a ring at a time. It is mendable when its
/// outline, the sides run once by its faces (sides are told by the plan positions of their
/// ends; a side run both ways is inside), splits into simple counter-clockwise rings that
/// no two sides of cross or overlap (rings may share a corner). Each ring is cut into ears
/// with exact integer predicates, and the neighbourhood's inner points are put back into the
/// triangles that hold them (split in three, or two and two on a side), so that only a point
/// lying outside its own neighbourhood or on its outline, or at the plan position of another,
/// goes unused. The new faces run the outline as the old ones did (side for side), so they
/// cover the same plan: faces outside keep their sides, no hole opens, and as the faces of
/// the TIN overlap nowhere in plan, neither do the written ones (unless the TIN's own outline
/// comes within the rounding of itself, as a gap narrower than a millimetre does).
///
/// A neighbourhood of more than `MAX_REGION` faces (rounding folds a whole cluster of points
/// a millimetre or two across, and the long faces round it) grows a ring at a time, and its
/// faces are then the constrained Delaunay triangulation of its points within its outline
/// (exact in-circle tests on the integers), not ears and slivers. Growing it ends when its
/// outline is simple: at the latest when it holds every face it can reach, whose outline is
/// the TIN's own. Only one that cannot be made mendable (nothing left across its sides, as
/// where the TIN's outline comes within the rounding of itself, or more than
/// `MAX_WIDE_REGION` faces) keeps its faces of non-zero written area turned
/// counter-clockwise, as written before any mend, and is counted as unmended: the written
/// faces may then overlap there.
///
/// Cost: a pass over the faces per round of growth (a round serves every neighbourhood at
/// once; most need one or two), plus, per neighbourhood of k faces, about k^2 (ears cut,
/// points put back, its outline checked pair by pair where the sides' eastings overlap) to
/// k^3 (each growth tried, up to `MAX_REGION` faces; beyond, a try per eighth grown); memory
/// in proportion to the faces around the seeds and a bit per written point.
class WrittenFaceMend {
public:
    /// A written point's plan position in thousandths: easting, northing.
    using Plan = std::array<std::int64_t, 2>;
    using Face = std::array<std::uint32_t, 3>;

    enum Kind : std::uint8_t { Kept, Flat, Folded, Unoriented };
    /// Beside the kind: the face runs its corners 0, 2, 1.
    static constexpr std::uint8_t TURNED = 0x80;

    /// Faces beyond which a neighbourhood grows a ring at a time and is triangulated as the
    /// constrained Delaunay triangulation of its points.
    static constexpr std::size_t MAX_REGION = 256;
    /// Faces beyond which a neighbourhood is not grown further.
    static constexpr std::size_t MAX_WIDE_REGION = 1 << 14;

    /// A neighbourhood: the faces it replaces (indices, ascending) and the faces that take
    /// their place, counter-clockwise as written.
    struct Region {
        std::vector<std::uint32_t> replaced;
        std::vector<Face> faces;
        /// Its faces turned as before, not mended.
        bool unmended = false;
        /// Points of its faces that none of the new faces uses.
        std::size_t droppedPoints = 0;
    };

    /// The neighbourhoods of the folded and unoriented faces; no two replace the same face,
    /// and every face of those kinds is replaced by one.
    static std::vector<Region> mend(const std::vector<Plan>& plans, const std::vector<std::uint32_t>& corners,
                                    const std::vector<int>& numbers, const std::vector<std::uint8_t>& kinds);

    WrittenFaceMend() = delete;
};

} // namespace varnel
