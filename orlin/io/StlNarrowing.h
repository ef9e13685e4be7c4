#pragma once

#include "orlin/core/Tin.h"

#include <cstddef>

namespace tin::io {

/// What writing a TIN as binary STL does to it: the file holds 32-bit floats, so every corner
/// is narrowed to the float nearest it (on 0.0625 m steps beyond 524 km from the origin,
/// 0.125 m beyond 1,049 km). A shift alone leaves the surface a surface; a facet that the
/// narrowing turns over or flattens in plan does not, and the file then no longer opens as a
/// single-valued surface (`tin::util::PlanOverlapCheck`, and the edit-mode open that leaves
/// out facets of no plan area).
///
/// Each facet is narrowed exactly as `StlTinExporter` writes it (each coordinate cast to
/// float) and compared with the TIN's own triangle:
///  - turned: its orientation in plan is the reverse of the triangle's;
///  - flattened: it has no area in plan (its corners in a row or two of them on one point),
///    or it stands vertical by `PlanOverlapCheck::standsVertical`, where the triangle has an
///    area and does not.
/// Orientations are those of GEOS's orientation index, the predicate the STL open uses: it
/// works in double-double arithmetic and is exact on float corners (their differences and
/// products are exact there), so a facet counted here is one the open finds, and the
/// other way round. A triangle already without plan area in the TIN is not counted.
///
/// The largest shift is the largest distance in space between a corner and its float.
///
/// Stateless. Cost: one pass over the triangles, two orientation tests each (GEOS's fast
/// filter settles most), about 1.2 times the write of the file; nothing is allocated.
class StlNarrowing {
public:
    StlNarrowing() = delete;

    struct Report {
        std::size_t facets = 0;
        /// Facets whose orientation in plan the narrowing reverses.
        std::size_t turned = 0;
        /// Facets that the narrowing leaves without area in plan, or vertical.
        std::size_t flattened = 0;
        /// The largest distance between a corner and the float corner written, in metres.
        double largestShift = 0.0;

        /// Whether the file written would not be the TIN's surface: a facet turned or
        /// flattened.
        bool spoilsSurface() const { return turned + flattened > 0; }
    };

    static Report measure(const tin::core::Tin& tin);
};

} // namespace tin::io
