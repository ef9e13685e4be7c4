#include "orlin/io/StlNarrowing.h"

#include "orlin/core/Point.h"
#include "orlin/core/Triangle.h"
#include "orlin/support/LargeTableAllocatorT.h"
#include "orlin/util/PlanOverlapCheck.h"

#include <geos/algorithm/Orientation.h>
#include <geos/geom/Coordinate.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tin::io {

namespace {

// Corners as (x, y, elevation).
using Corners = double[3][3];

// The orientation in plan: 1 counter-clockwise, -1 clockwise, 0 none.
int orientation(const Corners& c)
{
    using geos::geom::Coordinate;
    return geos::algorithm::Orientation::index(Coordinate(c[0][0], c[0][1]),
                                               Coordinate(c[1][0], c[1][1]),
                                               Coordinate(c[2][0], c[2][1]));
}

// Whether PlanOverlapCheck takes the triangle for vertical. Its measure is left alone when
// the plan area is plainly above its share of the area in space (the product of the sides'
// 1-norms bounds that area, with room for rounding), which is nearly always.
bool standsVertical(const Corners& c)
{
    const double ux = c[1][0] - c[0][0], uy = c[1][1] - c[0][1], uz = c[1][2] - c[0][2];
    const double vx = c[2][0] - c[0][0], vy = c[2][1] - c[0][1], vz = c[2][2] - c[0][2];
    const double plan = ux * vy - uy * vx;
    const double bound = (std::abs(ux) + std::abs(uy) + std::abs(uz))
                         * (std::abs(vx) + std::abs(vy) + std::abs(vz));
    if (std::abs(plan) > 2.0 * tin::util::PlanOverlapCheck::VERTICAL_RATIO * bound) {
        return false;
    }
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

} // namespace

StlNarrowing::Report StlNarrowing::measure(const tin::core::Tin& tin)
{
    // The writer lists a facet's corners from the first, the other two swapped when the
    // triangle faces down (StlFacet). Neither orientation changes nor the vertical measure,
    // whose sums and products from the first corner only change sign, nor the plan check,
    // so the triangle's own order serves.
    const auto& triangles = tin.allTriangles();
    Report report;
    report.facets = triangles.size();
    // The facets as written that have an area in plan, nine floats each: what the open checks.
    std::vector<float, tin::support::LargeTableAllocatorT<float>> written(9 * triangles.size());
    std::size_t kept = 0;
    for (const auto& triangle : triangles) {
        Corners exact;
        Corners narrowed;
        for (int i = 0; i < 3; ++i) {
            const tin::core::Point& p = *triangle->point(i);
            exact[i][0] = p.x();
            exact[i][1] = p.y();
            exact[i][2] = p.elevation();
            double shift = 0.0;
            for (int k = 0; k < 3; ++k) {
                narrowed[i][k] = asWritten(exact[i][k]);
                const double d = narrowed[i][k] - exact[i][k];
                shift += d * d;
            }
            report.largestShift = std::max(report.largestShift, std::sqrt(shift));
        }
        const int after = orientation(narrowed);
        if (after != 0) {
            float* facet = written.data() + 9 * kept++;
            for (int i = 0; i < 3; ++i) {
                for (int k = 0; k < 3; ++k) {
                    facet[3 * i + k] = static_cast<float>(narrowed[i][k]); // exact: a float already
                }
            }
        }
        const int before = orientation(exact);
        if (before == 0 || standsVertical(exact)) {
            continue; // no surface in the TIN either
        }
        if (after == 0 || standsVertical(narrowed)) {
            ++report.flattened;
        } else if (after != before) {
            ++report.turned;
        }
    }
    report.refusedOnOpen =
        tin::util::PlanOverlapCheck::findInFacets(written.data(), kept).fault != tin::util::PlanOverlapCheck::Fault::None;
    return report;
}

} // namespace tin::io
