#pragma once

#include "orlin/core/Tin.h"

#include <cstddef>

namespace tin::io {

/// What writing a TIN as binary STL does to it: the file holds 32-bit floats, so every corner
/// is narrowed to the float nearest it (on 0.0625 m steps beyond 524 km from the origin,
/// 0.125 m beyond 1,049 km). A shift alone leaves the surface a surface; facets that the
/// narrowing turns over, flattens or pushes over one another do not, and the file then no
/// longer opens as a single-valued surface.
///
/// Each corner is narrowed as `StlTinExporter` writes it: stored as a float and read back
/// from memory, so that no optimiser can fold the round trip away. Each facet is compared
/// with the TIN's own triangle:
///  - turned: its orientation in plan is the reverse of the triangle's;
///  - flattened: it has no area in plan (its corners in a row or two of them on one point),
///    or it stands vertical by `PlanOverlapCheck::standsVertical`, where the triangle has an
///    area and does not.
/// Orientations are those of GEOS's orientation index, the predicate the STL open uses: it
/// works in double-double arithmetic and is exact on float corners (their differences and
/// products are exact there). A triangle already without plan area in the TIN is not counted.
///
/// The facets are taken as the STL reader takes them: it makes corners within 1e-8 m of one
/// another in x and in y and within less than 1e-8 in height one point (`PointFactory`;
/// heights below 1e-10 count as 0). Corners written apart in plan that it so joins (possible
/// only where floats lie 1e-8 apart or closer, x or y within 0.125 of 0) are counted, and
/// each facet is compared as it reads back: one whose corners the reader joins has lost its
/// area (the reader drops it), one moved across its neighbour by a join is turned. Each group
/// of joined corners is taken at its least corner (the reader keeps the first it met; the two
/// differ by no more than the tolerance). Corners at one plan position whose heights it joins
/// change nothing in plan: they are looked for (and counted) only where x or y lies within
/// 0.25 of 0, with the others.
///
/// Then the facets as read are checked as the STL open checks them: those without area in
/// plan left out, `PlanOverlapCheck` on the rest. A file is refused on open when two facets
/// overlap there, even where none turned (a corner a few centimetres outside a facet that is
/// not its neighbour may round into it), when one stands vertical, or when the TIN itself
/// was not single-valued.
///
/// The largest shift is the largest distance in space between a corner and its float.
///
/// Stateless. Cost: one pass over the triangles, two orientation tests each (GEOS's fast
/// filter settles most), then the plan check of the floats (see `PlanOverlapCheck`); both
/// in blocks side by side on the lane threads (`support::BlockWork`). Where the reader joins
/// corners (only near the origin), a second pass. bench_stl, 2 million triangles near the
/// origin, on a machine shared with other builds (load about 15 on 8 cores): 2.3 to 3.2 times
/// the binary STL write on three threads (the caller and two lane threads, as with three
/// processors or more), 3.6 to 5.4 times on one (one processor). Memory while it runs: about
/// 140 bytes per triangle, and 12 per corner within 0.25 of the origin in x or y.
class StlNarrowing {
public:
    StlNarrowing() = delete;

    struct Report {
        std::size_t facets = 0;
        /// Facets whose orientation in plan the narrowing reverses.
        std::size_t turned = 0;
        /// Facets that the narrowing leaves without area in plan, or vertical.
        std::size_t flattened = 0;
        /// Whether the STL open refuses the file: facets with area in plan overlap there, or
        /// one stands vertical.
        bool refusedOnOpen = false;
        /// The largest distance between a corner and the float corner written, in metres.
        double largestShift = 0.0;
        /// Distinct corners as written that the reader joins to another (each group counted
        /// but for the corner that stands for it).
        std::size_t joined = 0;

        /// Whether the file written would not be the TIN's surface: a facet turned or
        /// flattened, or the open refuses it.
        bool spoilsSurface() const { return turned + flattened > 0 || refusedOnOpen; }
    };

    static Report measure(const tin::core::Tin& tin);
};

} // namespace tin::io
