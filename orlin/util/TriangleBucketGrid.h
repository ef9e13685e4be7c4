#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tin {
namespace core {
class Point2DI;
class Triangle;
}  // namespace core

namespace util {

// A uniform bucket grid over the bounding rectangles of a list of triangles, for finding the
// triangle under a point when thousands of points are looked up in one list: each cell lists
// the numbers of the triangles whose rectangle meets it, ascending, so a look-up sees the
// candidates in list order whatever the grid's shape.
//
// About one triangle per cell over the rectangle of the whole list; a triangle is filed in
// every cell its rectangle meets, and where long thin triangles would make that more than 16
// filings per triangle the cells are made coarser. Building is linear in the triangles (a few
// passes, no per-cell allocation); a look-up costs one cell. The list is shared, not copied: the grid
// holds the triangles it was built from. Triangles must not move in the plane afterwards.
class TriangleBucketGrid {
public:
    explicit TriangleBucketGrid(std::vector<std::shared_ptr<core::Triangle>> triangles);

    std::vector<std::shared_ptr<core::Triangle>> const& triangles() const { return m_triangles; }

    // The numbers of the triangles whose rectangle may hold (x, y), ascending; empty off the
    // grid.
    std::pair<std::uint32_t const*, std::uint32_t const*> candidates(double x, double y) const;

    // The first triangle in list order that holds p (Triangle::interpolateElevation with its
    // rectangle test), or null.
    std::shared_ptr<core::Triangle> findContaining(core::Point2DI const& p) const;

    static constexpr std::uint32_t NONE = 0xffffffffu;
    // The number in the list of findContaining(p), or NONE.
    std::uint32_t findContainingNumber(core::Point2DI const& p) const;

    // Calls visit(n) once for each number n of a triangle whose rectangle meets the closed
    // rectangle [x0, x1] x [y0, y1], in no particular order. A triangle filed in several of the
    // cells the rectangle covers is reported only in the cell that holds the lower left corner
    // of the two rectangles' common part. Cost: the cells the rectangle covers and the
    // triangles filed there.
    template <class Visit>
    void forEachMeeting(double x0, double y0, double x1, double y1, Visit&& visit) const;

    // x, y, z of triangle number n's three corners, in its own order.
    double const* corners(std::uint32_t n) const { return &m_corners[9 * std::size_t(n)]; }

    // OverlayTriangulation::planeElevation of triangle number n at (x, y), read from the
    // corners kept here: a corner's own elevation at the corner, else the plane through the
    // three corners (the barycentric weights of Triangle, in its arithmetic).
    double planeElevation(std::uint32_t n, double x, double y) const;

private:
    // The cell column and row of a coordinate, clamped to the grid.
    std::int64_t columnOf(double x) const
    {
        return static_cast<std::int64_t>(std::clamp((x - m_x0) / m_cell, 0.0, static_cast<double>(m_columns - 1)));
    }
    std::int64_t rowOf(double y) const
    {
        return static_cast<std::int64_t>(std::clamp((y - m_y0) / m_cell, 0.0, static_cast<double>(m_rows - 1)));
    }

    std::vector<std::shared_ptr<core::Triangle>> m_triangles;
    // x0, y0, x1, y1 of each triangle's rectangle, read before the triangle itself.
    std::vector<double> m_boxes;
    // x, y, z of each triangle's three corners in its own order: the containment test and the
    // plane read them here, beside each other, instead of in three point objects.
    std::vector<double> m_corners;
    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_cell = 1.0;
    std::int64_t m_columns = 0;
    std::int64_t m_rows = 0;
    std::vector<std::uint32_t> m_cellStart;
    std::vector<std::uint32_t> m_cellTriangles;
};

template <class Visit>
void TriangleBucketGrid::forEachMeeting(double x0, double y0, double x1, double y1, Visit&& visit) const
{
    if (m_columns == 0 || !(x0 <= x1 && y0 <= y1)) {
        return;
    }
    std::int64_t const c1 = columnOf(x1);
    std::int64_t const r1 = rowOf(y1);
    for (std::int64_t r = rowOf(y0); r <= r1; ++r) {
        for (std::int64_t c = columnOf(x0); c <= c1; ++c) {
            std::size_t const at = static_cast<std::size_t>(r * m_columns + c);
            for (std::uint32_t k = m_cellStart[at]; k < m_cellStart[at + 1]; ++k) {
                std::uint32_t const n = m_cellTriangles[k];
                double const* box = &m_boxes[4 * std::size_t(n)];
                if (box[0] > x1 || box[1] > y1 || box[2] < x0 || box[3] < y0) {
                    continue;
                }
                if (columnOf(std::max(box[0], x0)) == c && rowOf(std::max(box[1], y0)) == r) {
                    visit(n);
                }
            }
        }
    }
}

}  // namespace util
}  // namespace tin
