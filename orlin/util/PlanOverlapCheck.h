#pragma once

#include <cstddef>
#include <memory>

namespace tin {
namespace core {
class Tin;
class Triangle;
}  // namespace core

namespace util {

// Whether a TIN is a single-valued surface, one elevation over every point of its plan: no
// triangle stands vertical and no two lie over one another.
//
// A triangle is vertical when its plan area is below VERTICAL_RATIO (1e-9) of its area in
// space. Two triangles overlap when their interiors share, in plan, more than OVERLAP_RATIO
// (1e-6) of the smaller one's plan area, so that neighbours meeting along an edge or at a
// corner pass, and so do the slivers of shared area that rounding leaves where a corner
// lies on another triangle's edge. A triangle whose corners are collinear in space has no
// interior and is neither.
//
// Input: any triangles, a closed solid read from STL as well as a TIN; nothing about their
// topology is assumed, corners are compared by position only, and orientation (clockwise
// or not) does not matter. A triangle with a corner that is not finite is left out (the
// file readers refuse such corners).
//
// Method: the plan corners and boxes are copied into one table, in blocks side by side on the
// lane threads (support::BlockWork); facets given as floats stay floats there (every sum and
// product is formed in double from them, so the answers are those of the same corners as
// doubles). The triangles are filed in the cells of a uniform grid: a small one (its box
// within two columns and two rows) once, in the cell of its box's lower left corner, a larger
// one row by row in every cell the triangle itself meets, so that a long diagonal sliver takes
// a row of cells rather than a square of them. The cells are about the size of the median
// triangle, and no more than about twice as many as the triangles over the box of all (a few
// huge triangles, such as a solid's base, make them coarser). The small ones are listed cell
// after cell with their boxes, in bands of cells side by side. Small triangles are compared
// with those filed in the same or a neighbouring cell, each pair once; a larger one with every
// triangle that meets a cell it is filed in: their boxes, then whether an edge of one
// separates them, and only when none does their shared area (one clipped by the other). The
// cells are looked at in blocks side by side. Which pairs are compared, and which of the two
// is clipped by the other, depend on the grid and the order of the triangles alone, not on
// the threads.
// Vertical triangles are looked for first; the search stops at the first fault found (the
// first vertical one in the list; of overlapping pairs, the first any thread finds).
//
// The same check runs over facets given by their corners alone (findInFacets), such as the
// floats a binary STL file holds, without making a TIN of them.
//
// Cost: linear in the triangles for a TIN of ordinary shape, about 0.17 s per million
// triangles on three threads (a sixth of an STL read of them; bench_plan_overlap), also for a
// narrow strip across a large empty box; a triangle spanning many cells costs in proportion to
// the triangles filed there. Memory while it runs: about 160 bytes per triangle, 100 for
// facets given as floats. The TIN must not change meanwhile.
class PlanOverlapCheck {
public:
    static constexpr double VERTICAL_RATIO = 1e-9;
    static constexpr double OVERLAP_RATIO = 1e-6;

    enum class Fault { None, Vertical, Overlap };

    struct Finding {
        Fault fault = Fault::None;
        // The vertical triangle, or the two that overlap (the first pair found).
        std::shared_ptr<core::Triangle> first;
        std::shared_ptr<core::Triangle> second;
    };

    PlanOverlapCheck() = delete;

    // Whether a triangle of these corners (x, y, elevation, in this order) stands vertical
    // by the measure above, computed as the check computes it: its plan area below
    // VERTICAL_RATIO of its area in space. A triangle whose corners are collinear in space
    // does not. Cost: constant.
    static bool standsVertical(const double x[3], const double y[3], const double z[3]);

    // The first fault found, or Fault::None.
    static Finding find(core::Tin const& tin);

    struct FacetFinding {
        Fault fault = Fault::None;
        // The vertical facet (both), or the two that overlap, by their places in the list.
        std::size_t first = 0;
        std::size_t second = 0;
    };

    // The first fault among `count` facets whose corners `corners` holds, nine numbers a
    // facet: x, y and elevation of its first corner, then of the second and the third, as a
    // binary STL facet holds them. The STL open leaves out the facets that have no area in
    // plan before it checks the rest; a caller asking what the open would find leaves them
    // out too (here such a facet stands vertical unless its corners are collinear in space).
    static FacetFinding findInFacets(const float* corners, std::size_t count);
    static bool isSingleValued(core::Tin const& tin);
};

}  // namespace util
}  // namespace tin
