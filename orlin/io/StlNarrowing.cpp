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
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>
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

// A corner as written: three floats.
using Written = std::array<float, 3>;

// The reader's tolerances: corners within these of each other in x and in y (inclusive) and
// in height (strict) are one point (`PointFactory`), heights below 1e-10 are 0.
constexpr double JOIN_POSITION = 1e-8;
constexpr double JOIN_HEIGHT = 1e-8;
constexpr double SNAPPED_HEIGHT = 1e-10;
// Two distinct floats lie within 1e-8 of each other only where floats are 7.45e-9 apart or
// closer, at magnitudes up to 0.125; only a corner with such an x or y can be joined to another
// written elsewhere in plan. (A margin keeps the bound clear of the edge.) Corners written at
// one plan position whose heights the reader joins move nothing in plan, and a facet holding
// two of them has no plan area already: they are not looked for (a survey at sea level would
// otherwise hand over most of its corners).
constexpr double JOIN_REACH = 0.25;

bool mayJoin(const double (&corner)[3])
{
    return std::fabs(corner[0]) <= JOIN_REACH || std::fabs(corner[1]) <= JOIN_REACH;
}

// The written corners that the reader takes for one point, each mapped to the one that stands
// for its group. Empty when the reader joins nothing.
using Joins = std::map<Written, Written>;

// What the facets of one block of slots come to.
struct BlockCounts {
    // Facets with an area in plan, written one after another from the block's first place.
    std::size_t kept = 0;
    std::size_t turned = 0;
    std::size_t flattened = 0;
    double largestShift = 0.0;
    // Corners that may be joined to another (see mayJoin), as written.
    std::vector<Written> nearOrigin;
};

// Narrows one triangle into `facet` (nine floats) as the writer does, and each corner as the
// reader then takes it (`joins`), and counts what that does to it; whether the facet as read
// has an area in plan.
bool narrow(const tin::core::Triangle& triangle, float* facet, BlockCounts& counts, const Joins* joins)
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
        if (mayJoin(narrowed[i])) {
            const Written written{facet[3 * i], facet[3 * i + 1], facet[3 * i + 2]};
            if (!joins) {
                counts.nearOrigin.push_back(written);
            } else if (const auto joined = joins->find(written); joined != joins->end()) {
                for (int k = 0; k < 3; ++k) {
                    facet[3 * i + k] = joined->second[k];
                    narrowed[i][k] = joined->second[k];
                }
            }
        }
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

// Whether the reader takes the two written corners for one point.
bool joinedOnRead(const Written& a, const Written& b)
{
    const auto height = [](float z) { return std::fabs(double(z)) < SNAPPED_HEIGHT ? 0.0 : double(z); };
    return std::fabs(double(a[0]) - b[0]) <= JOIN_POSITION && std::fabs(double(a[1]) - b[1]) <= JOIN_POSITION
        && std::fabs(height(a[2]) - height(b[2])) < JOIN_HEIGHT;
}

// The groups of written corners that the reader joins, out of the corners that may be joined
// (in any order, repeated): corners filed in cells of 1e-8 m in plan, each compared with those
// of its own and the eight cells around. A group is closed over chains of joined pairs, as the
// reader's interning can chain them, and stands at its least corner.
Joins findJoins(std::vector<Written> corners)
{
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    const auto cell = [](float v) { return std::floor(double(v) / JOIN_POSITION); };
    struct CellHash {
        std::size_t operator()(const std::array<double, 2>& c) const
        {
            return std::hash<double>()(c[0]) * 31 + std::hash<double>()(c[1]);
        }
    };
    std::unordered_map<std::array<double, 2>, std::vector<std::size_t>, CellHash> cells;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        cells[{cell(corners[i][0]), cell(corners[i][1])}].push_back(i);
    }
    std::vector<std::size_t> group(corners.size());
    std::iota(group.begin(), group.end(), std::size_t(0));
    const auto root = [&](std::size_t i) {
        while (group[i] != i) {
            i = group[i] = group[group[i]];
        }
        return i;
    };
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double cx = cell(corners[i][0]), cy = cell(corners[i][1]);
        for (double dx = -1; dx <= 1; ++dx) {
            for (double dy = -1; dy <= 1; ++dy) {
                const auto found = cells.find({cx + dx, cy + dy});
                if (found == cells.end()) {
                    continue;
                }
                for (const std::size_t j : found->second) {
                    if (j > i && joinedOnRead(corners[i], corners[j])) {
                        // The least corner (sorted first) stands for the group.
                        const std::size_t a = root(i), b = root(j);
                        group[std::max(a, b)] = std::min(a, b);
                    }
                }
            }
        }
    }
    Joins joins;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::size_t r = root(i);
        if (r != i) {
            joins.emplace(corners[i], corners[r]);
        }
    }
    return joins;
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
    const auto narrowAll = [&](const Joins* joins) {
        tin::support::BlockWork(slots, BLOCK, 4 * BLOCK, [&](std::size_t begin, std::size_t end) {
            // Counted here and stored once: the blocks' counts share cache lines.
            BlockCounts counts;
            float* kept = written.data() + 9 * begin;
            for (std::size_t slot = begin; slot < end; ++slot) {
                prefetchFor(triangles, slot, end);
                if (const tin::core::Triangle* triangle = triangles.slotAt(slot)) {
                    counts.kept += narrow(*triangle, kept + 9 * counts.kept, counts, joins);
                }
            }
            blocks[begin / BLOCK] = std::move(counts);
        }).finish();
    };
    narrowAll(nullptr);

    // The reader joins written corners within its tolerance of each other; where it joins
    // any, the facets are taken again as it reads them (rare: only corners within a few
    // tenths of a metre of the origin in some coordinate can be).
    std::vector<Written> nearOrigin;
    for (BlockCounts& counts : blocks) {
        nearOrigin.insert(nearOrigin.end(), counts.nearOrigin.begin(), counts.nearOrigin.end());
        std::vector<Written>().swap(counts.nearOrigin);
    }
    const Joins joins = findJoins(std::move(nearOrigin));
    if (!joins.empty()) {
        narrowAll(&joins);
    }

    Report report;
    report.joined = joins.size();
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
