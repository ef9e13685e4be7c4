#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnel {

/// The outline of a surface as a file writes it, and whether it meets itself there: whether
/// the written faces, each counter-clockwise with a non-zero area, overlap anywhere.
///
/// Input: the sides the written faces run, in their faces' direction, each told by the plan
/// positions of its ends (integers: thousandths of a metre, easting then northing). A side run
/// both ways is inside; the sides left over are the outline. The sides may be given in part,
/// as long as whether a side is given depends on the plan positions of its ends alone and
/// every side of the outline is given: a side inside is then given with both its runs or not
/// at all.
///
/// As every face runs counter-clockwise, the number of faces over a point of the plan is the
/// winding number of the outline around it, which changes by one across each outline side and
/// nowhere else. The faces overlap nowhere exactly when that number is never 2, which
/// `meetings` decides from the outline alone, exactly on the integers, by these rules (each
/// broken one a place where it is 2 beside the outline):
/// - no side is left over more than once;
/// - no two sides cross (inside both, at a point that is no end of either). Where an end of
///   one lies on another (a corner on a side, sides along one line), the other is split there
///   and the pieces are kept as above: pieces run both ways are inside, so the faces may touch
///   from either side along the outline, and the sides then meet at common ends only;
/// - around each corner, sides arrive and leave in turn, so that rings meeting there touch
///   without crossing;
/// - the rings so traced (at a shared corner, each arriving side followed by the next leaving
///   one counter-clockwise) have no face on their right: the winding number just right of one
///   side of each ring, counted along a ray, is 0. This finds the rare lobe that rounding
///   moved wholly inside another without its sides meeting any.
///
/// Cost: O(n log n) in the sides given, for an outline whose sides are of comparable lengths
/// (sides are filed in bands of about one side's height and compared along each band, and one
/// ray per ring walks its band); memory about 100 bytes per side.
class WrittenOutline {
public:
    /// A written point's plan position in thousandths: easting, northing.
    using Plan = std::array<std::int64_t, 2>;

    /// A side as a face runs it.
    void add(const Plan& from, const Plan& to) { m_given.push_back({from, to}); }

    /// 0 when the outline of the sides given meets itself nowhere (the faces overlap
    /// nowhere); otherwise the number of places found where it does (at least one), in the
    /// first of the rules above that finds any.
    std::size_t meetings() const;

private:
    std::vector<std::array<Plan, 2>> m_given;
};

} // namespace varnel
