#pragma once

#include <cstddef>
#include <vector>

class QXmlStreamWriter;

namespace tin::core {
class Tin;
} // namespace tin::core

namespace varnel {

/// The `Definition` of a LandXML surface, written so that what a reader gets back is a
/// TIN at the written precision (3 decimals), whatever the TIN in memory holds: clockwise
/// triangles, vertices a fraction of a millimetre apart, slivers.
///
/// - `Pnts`: the points that the faces use, numbered from 1 in order of first use over the
///   faces as written (each face's corners in order), a `P` "y x z" (fixed) per number.
///   Corners whose written texts are the same are one point: the first takes the number, the
///   others share it, so no two `P` hold the same "y x z". Corners at one plan position with
///   different written heights (a surface standing above the ground at its outline) stay
///   apart. A corner that no face uses (of triangles without written area alone, or left out
///   of a mended neighbourhood) is not written.
/// - `Faces`: the TIN's triangles in triangle-set order, each an `F` of its points' numbers
///   running counter-clockwise in plan as written, with x the easting (the second number of a
///   `P`) and y the northing (the first), except in mended neighbourhoods. Orientation and
///   area come exactly from the written thousandths, not from the doubles, so a reader that
///   takes the file's numbers sees the same. A triangle whose written corners stand at two
///   plan positions or one (corners that rounding joined, a wall on a vertical step) is left
///   out: it has no plan area.
/// - Mended neighbourhoods: rounding a corner by up to half a millimetre folds a sliver (a
///   triangle whose height over its longest side is under about a millimetre) over its
///   neighbour, or lays its three corners on one line. Such a triangle, whose written
///   orientation is not its own in the TIN (exactly from the doubles; for one whose corners
///   stand on one line there, its neighbours'), is re-triangulated with the triangles around
///   it, the smallest neighbourhood whose outline as written is simple (`WrittenFaceMend`):
///   its faces are new, at the written points, and cover the same plan area, side for side
///   along its outline; its own points are used where they fit inside it. They take the place
///   of the neighbourhood's first triangle in the order. So, for a TIN whose triangles overlap
///   nowhere in plan, the faces of a mended neighbourhood overlap no other face.
/// - The outline as written: where the TIN's outline comes within the rounding's shift of
///   itself (up to 0.71 mm, half a millimetre in each of y and x: two lobes or the sides of a
///   slit or a hole under a millimetre and a half apart, two corners of the outline written
///   as one point), the faces on either side can be written over one another, which no mend
///   within the outline can undo. The outline as written (the faces' sides that no face runs
///   back) is checked exactly on the thousandths (`WrittenOutline`), and every place where it
///   meets itself is counted (`Summary::outlineMeetings`); the faces are written as they are.
///
/// The contract: for a TIN whose triangles overlap nowhere in plan, when `Summary::unmended`
/// and `Summary::outlineMeetings` are both 0, the written faces overlap nowhere: no side is
/// run twice the same way, no face reaches over a side of the outline, the faces' areas add
/// up to the area of their union, and that is the TIN's plan area within the shift of its
/// outline by the rounding. Otherwise the written faces are checked whole
/// (`Summary::overlaps`): where they overlap, the surface written is not a valid TIN, and the
/// caller says so.
///
/// A TIN without a triangle of written plan area gets no `Definition` (the schema asks for a
/// face or more). The only change to the TIN: every corner takes its `P`'s number as its id
/// (0 for a corner that has none);
/// `formerIds` (when given) gets the ids the points had before, in `Tin::forEachPoint` order,
/// for `restoreIds` to put back, also after a throw (it stays empty when no id was changed).
///
/// The points and faces go to the writer's device as bytes, indented as the writer formats a
/// surface inside `Surfaces`; the writer must write to a device, and its open element is the
/// `Surface`. Throws `common::exception::RuntimeException` naming the value when a
/// coordinate is not finite or lies 10^15 m or more from the origin (its thousandths, and the
/// differences of two, would not fit 64 bits), and when the device takes fewer bytes than
/// given.
///
/// Cost: linear in the triangles, and where a mend is needed a pass over the faces per round
/// of growth (usually one or two) plus some 20 microseconds per neighbourhood. The outline
/// costs a word per corner and the three sides of each triangle folded into it in a pass over
/// the corners as met (the sides that one triangle holds, without a table of sides), then a
/// look-up per point, and O(n log n) in the n faces at the outline. While the surface is written, up to
/// about 170 bytes per point (the table of written points and their texts, kept until the
/// faces have told which are written and in which order) and 13 per triangle (its corners as
/// met and its kind as written). The faces are visited twice: to number the points by use,
/// then to write them.
class LandXmlSurfaceWriter {
public:
    /// What a surface's faces came to.
    struct Summary {
        /// Faces written.
        std::size_t faces = 0;
        /// Neighbourhoods re-triangulated, and the TIN's triangles they replaced.
        std::size_t mended = 0;
        std::size_t replacedTriangles = 0;
        /// Points of mended neighbourhoods that no face uses any more.
        std::size_t droppedPoints = 0;
        /// Neighbourhoods that could not be mended (a TIN's outline within the rounding of
        /// itself): their triangles written turned counter-clockwise, as they are.
        std::size_t unmended = 0;
        /// Places where the outline as written meets itself (`WrittenOutline::meetings`):
        /// faces there may lie over one another.
        std::size_t outlineMeetings = 0;
        /// Where either count above is not 0: the places where the written faces lie over one
        /// another, found from all their sides (a neighbourhood left as written overlaps
        /// nothing where rounding turned a triangle that has no neighbour to fold over). 0
        /// otherwise. The surface written is a valid TIN exactly when this is 0; for a
        /// surface of more than 2^20 faces with a doubt it is 1 without the check.
        std::size_t overlaps = 0;
    };

    /// Writes the `Definition` of `tin` (`surfType` "TIN", then `Pnts` and `Faces`).
    static Summary write(QXmlStreamWriter* writer, const tin::core::Tin& tin, std::vector<int>* formerIds = nullptr);
    /// Gives the points of `tin` the ids `write` found (none: nothing to do). Points that
    /// several TINs share take the ids of the TIN restored last: restore in the reverse
    /// order of writing.
    static void restoreIds(const tin::core::Tin& tin, const std::vector<int>& formerIds);

    LandXmlSurfaceWriter() = delete;
};

} // namespace varnel
