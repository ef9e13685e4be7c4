#include "orlin/io/StlNarrowing.h"

#include "orlin/core/Point.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/TriangleSet.h"
#include "orlin/support/BlockWork.h"
#include "orlin/support/LargeArrayT.h"
#include "orlin/support/Prefetch.h"
#include "orlin/util/PlanOverlapCheck.h"

#include <geos/algorithm/CGAlgorithmsDD.h>
#include <geos/algorithm/Orientation.h>
#include <geos/geom/Coordinate.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tin::io {

namespace {

// Corners as (x, y, elevation).
using Corners = double[3][3];

// The orientation in plan: 1 counter-clockwise, -1 clockwise, 0 none. GEOS's own fast filter
// first, as GEOS's orientation index begins, and the index itself only where the filter
// cannot tell or a corner is not finite (which GEOS refuses): the same answer without a call
// into the library for nearly every triangle.
int orientation(const Corners& c)
{
    if (std::isfinite(c[0][0] + c[0][1] + c[1][0] + c[1][1] + c[2][0] + c[2][1])) {
        const int index = geos::algorithm::CGAlgorithmsDD::orientationIndexFilter(c[0][0], c[0][1], c[1][0], c[1][1],
                                                                                 c[2][0], c[2][1]);
        if (index != geos::algorithm::CGAlgorithmsDD::FAILURE) {
            return index;
        }
    }
    using geos::geom::Coordinate;
    return geos::algorithm::Orientation::index(Coordinate(c[0][0], c[0][1]),
                                               Coordinate(c[1][0], c[1][1]),
                                               Coordinate(c[2][0], c[2][1]));
}

// Whether PlanOverlapCheck takes the triangle for vertical.
bool standsVertical(const Corners& c)
{
    const double x[3] = {c[0][0], c[1][0], c[2][0]};
    const double y[3] = {c[0][1], c[1][1], c[2][1]};
    const double z[3] = {c[0][2], c[1][2], c[2][2]};
    return tin::util::PlanOverlapCheck::standsVertical(x, y, z);
}

// The float the writer stores for `value`, as a double. The float is stored and read back
// through a volatile object: a cast there and back alone was folded away by an optimiser
// (GCC 12 at -O3 vectorised it into nothing for one coordinate of three).
double asWritten(double value)
{
    volatile float stored = static_cast<float>(value);
    return stored;
}

// Triangles a thread narrows in one go.
constexpr std::size_t BLOCK = 1 << 14;
// How far ahead of the triangle narrowed its successors' objects are asked for, a level of
// the walk from triangle to edges to points at a time: the walk's loads would otherwise
// wait on memory one after another.
constexpr std::size_t AHEAD = 6;

// Asks for what narrowing slot `slot` will read: its edges three steps ahead, its triangle's
// edge list further ahead still, its points just ahead.
void prefetchFor(const tin::core::TriangleSet& triangles, std::size_t slot, std::size_t end)
{
    if (slot + 3 * AHEAD < end) {
        if (const tin::core::Triangle* triangle = triangles.slotAt(slot + 3 * AHEAD)) {
            tin::support::prefetchLine(&triangle->edge1());
        }
    }
    if (slot + 2 * AHEAD < end) {
        if (const tin::core::Triangle* triangle = triangles.slotAt(slot + 2 * AHEAD)) {
            for (int k = 0; k < 3; ++k) {
                tin::support::prefetchLine(triangle->edge(k).get());
            }
        }
    }
    if (slot + AHEAD < end) {
        if (const tin::core::Triangle* triangle = triangles.slotAt(slot + AHEAD)) {
            for (int k = 0; k < 3; ++k) {
                tin::support::prefetchLine(triangle->point(k).get());
            }
        }
    }
}

// What the facets of one block of slots come to.
struct BlockCounts {
    // Facets with an area in plan, written one after another from the block's first place.
    std::size_t kept = 0;
    std::size_t turned = 0;
    std::size_t flattened = 0;
    double largestShift = 0.0;
};

// Narrows one triangle into `facet` (nine floats) as the writer does and counts what that
// does to it; whether the facet as written has an area in plan.
bool narrow(const tin::core::Triangle& triangle, float* facet, BlockCounts& counts)
{
    Corners exact;
    Corners narrowed;
    for (int i = 0; i < 3; ++i) {
        const tin::core::Point& p = *triangle.point(i);
        exact[i][0] = p.x();
        exact[i][1] = p.y();
        exact[i][2] = p.elevation();
        double shift = 0.0;
        for (int k = 0; k < 3; ++k) {
            narrowed[i][k] = asWritten(exact[i][k]);
            facet[3 * i + k] = static_cast<float>(narrowed[i][k]); // exact: a float already
            const double d = narrowed[i][k] - exact[i][k];
            shift += d * d;
        }
        counts.largestShift = std::max(counts.largestShift, std::sqrt(shift));
    }
    const int after = orientation(narrowed);
    const int before = orientation(exact);
    if (before != 0 && !standsVertical(exact)) { // else no surface in the TIN either
        if (after == 0 || standsVertical(narrowed)) {
            ++counts.flattened;
        } else if (after != before) {
            ++counts.turned;
        }
    }
    return after != 0;
}

} // namespace

StlNarrowing::Report StlNarrowing::measure(const tin::core::Tin& tin)
{
    // The writer lists a facet's corners from the first, the other two swapped when the
    // triangle faces down (StlFacet). Neither orientation changes nor the vertical measure,
    // whose sums and products from the first corner only change sign, nor the plan check,
    // so the triangle's own order serves.
    const tin::core::TriangleSet& triangles = tin.allTriangles();
    const std::size_t slots = triangles.slotCount();
    // The facets as written that have an area in plan (what the open checks), nine floats
    // each: each block's from the place of its first slot, then all moved together.
    tin::support::LargeArrayT<float> written(9 * slots);
    std::vector<BlockCounts> blocks((slots + BLOCK - 1) / BLOCK);
    tin::support::BlockWork(slots, BLOCK, 4 * BLOCK, [&](std::size_t begin, std::size_t end) {
        // Counted here and stored once: the blocks' counts share cache lines.
        BlockCounts counts;
        float* kept = written.data() + 9 * begin;
        for (std::size_t slot = begin; slot < end; ++slot) {
            prefetchFor(triangles, slot, end);
            if (const tin::core::Triangle* triangle = triangles.slotAt(slot)) {
                counts.kept += narrow(*triangle, kept + 9 * counts.kept, counts);
            }
        }
        blocks[begin / BLOCK] = counts;
    }).finish();

    Report report;
    report.facets = triangles.size();
    std::size_t kept = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const BlockCounts& counts = blocks[b];
        report.turned += counts.turned;
        report.flattened += counts.flattened;
        report.largestShift = std::max(report.largestShift, counts.largestShift);
        std::memmove(written.data() + 9 * kept, written.data() + 9 * b * BLOCK, 9 * counts.kept * sizeof(float));
        kept += counts.kept;
    }
    report.refusedOnOpen =
        tin::util::PlanOverlapCheck::findInFacets(written.data(), kept).fault != tin::util::PlanOverlapCheck::Fault::None;
    return report;
}

} // namespace tin::io
