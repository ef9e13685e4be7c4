#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tin::support {

/// A uniform grid of square cells in plan with convex polygons (triangles, mostly) filed in the
/// cells the polygons themselves meet, not their rectangles: row by row, the columns that the
/// polygon's part within the row spans. So a long diagonal sliver takes a band of cells about
/// as long as itself, not the square its rectangle covers, and the polygons of another list
/// that share a cell with it are about the ones it crosses.
///
/// Coverage: every cell whose interior meets a polygon's interior gets it, and perhaps a
/// neighbour more: the rows and columns are padded by a margin (`Frame::pad`) far above the
/// rounding of the band arithmetic, and a polygon within two rows and two columns takes the
/// cells of its rectangle. So two polygons whose interiors meet inside the frame share a cell. A polygon reaching past the frame is filed, for its part outside, in the
/// outermost cells (two polygons meeting outside the frame may or may not share a cell).
/// Corners must be finite; polygons are given by their corners in order, either way round,
/// at most MAX_CORNERS of them.
///
/// Cost: filing and looking up are linear in the cells met (plus one step per row); the grid
/// holds 4 bytes per cell and 4 per filing. frameFor() picks the cell size for two lists from
/// their sums (count, area, rectangle sides) so that the filings of both and the pairs that
/// share a cell stay few: about the size of the coarser list's triangles, where slivers are
/// measured by their length across the cells rather than their rectangles.
///
/// Made on one thread; looked up from any number (each thread with its own Marks). Throws
/// std::length_error when the polygons or their filings would not fit the tables' 32 bits.
class PlanCellGrid {
public:
    static constexpr int MAX_CORNERS = 16;

    /// The cells: `columns` x `rows` squares of side `cell` from (x0, y0).
    struct Frame {
        double x0 = 0.0;
        double y0 = 0.0;
        double cell = 1.0;
        std::int64_t columns = 0;
        std::int64_t rows = 0;
        double pad = 0.0;

        bool empty() const { return columns == 0; }
    };

    /// What frameFor() needs to know of a list: its polygons, the sum of their plan areas and
    /// the sum of their rectangles' widths and heights.
    struct ListSums {
        double count = 0.0;
        double area = 0.0;
        double sides = 0.0;

        void add(double const* xs, double const* ys, int corners);
    };

    /// Cells over [x0, x1] x [y0, y1] for pairing two lists with these sums; empty when the
    /// rectangle has no area (no two polygons can share area there) or is not finite.
    static Frame frameFor(double x0, double y0, double x1, double y1, ListSums const& first, ListSums const& second);
    /// The filings frameFor() expects of a list in the frame (which list to file: the one with
    /// fewer).
    static double expectedFilings(Frame const& frame, ListSums const& list);

    /// Polygon numbers already reported to the current look-up; one per thread that looks up.
    class Marks {
    public:
        explicit Marks(std::size_t polygons) : m_marks(polygons, 0) {}

        /// Starts a look-up: no polygon is marked.
        void next()
        {
            if (++m_current == 0) {
                std::fill(m_marks.begin(), m_marks.end(), 0);
                m_current = 1;
            }
        }

        /// Marks n; false when it was marked already in this look-up.
        bool first(std::uint32_t n)
        {
            if (m_marks[n] == m_current) {
                return false;
            }
            m_marks[n] = m_current;
            return true;
        }

    private:
        std::vector<std::uint32_t> m_marks;
        std::uint32_t m_current = 0;
    };

    /// Files polygons 0 .. count - 1; corners(n, xs, ys) writes polygon n's corners and returns
    /// how many (fewer than 3: not filed).
    template <class Corners>
    PlanCellGrid(Frame const& frame, std::size_t count, Corners&& corners);

    Frame const& frame() const { return m_frame; }
    std::size_t count() const { return m_count; }
    std::size_t filings() const { return m_cellPolygons.size(); }

    /// Calls visit(cell) once for each cell the polygon meets (see the class note).
    template <class Visit>
    void forEachCell(double const* xs, double const* ys, int corners, Visit&& visit) const;

    /// Calls visit(n) once for each filed polygon n that shares a cell with the given one and
    /// that `marks` has not marked in its current look-up (Marks::next() starts one), marking
    /// it; in no particular order.
    template <class Visit>
    void forEachSharingCell(double const* xs, double const* ys, int corners, Marks& marks, Visit&& visit) const;

    /// Calls visit(n) for each polygon n filed in the cell of (x, y) (the outermost cell for a
    /// point beyond the frame), ascending.
    template <class Visit>
    void forEachFiledAt(double x, double y, Visit&& visit) const;

private:
    struct Rows {
        double x0, y0, x1, y1;
        std::int64_t r0, r1, c0, c1;
        // The box's cells are taken whole: one row, or at most two columns.
        bool whole;
    };

    // Throw std::length_error when the numbers would not fit the tables' 32 bits.
    static void checkCount(std::size_t count);
    static void checkFilings(std::uint64_t filings);

    Rows rowsOf(double const* xs, double const* ys, int corners) const;
    // The columns polygon spans within row r.
    void columnsIn(double const* xs, double const* ys, int corners, Rows const& rows, std::int64_t r, std::int64_t* c0,
                   std::int64_t* c1) const;

    std::int64_t column(double x) const { return index((x - m_frame.x0) / m_frame.cell, m_frame.columns); }
    std::int64_t row(double y) const { return index((y - m_frame.y0) / m_frame.cell, m_frame.rows); }
    static std::int64_t index(double at, std::int64_t count)
    {
        // Clamped as a double first: no conversion of a value out of range.
        return static_cast<std::int64_t>(std::floor(std::clamp(at, 0.0, static_cast<double>(count - 1))));
    }

    Frame m_frame;
    std::size_t m_count = 0;
    std::vector<std::uint32_t> m_cellStart;
    std::vector<std::uint32_t> m_cellPolygons;
};

template <class Corners>
PlanCellGrid::PlanCellGrid(Frame const& frame, std::size_t count, Corners&& corners) : m_frame(frame), m_count(count)
{
    if (m_frame.empty()) {
        return;
    }
    checkCount(count);
    m_cellStart.assign(static_cast<std::size_t>(m_frame.columns * m_frame.rows) + 1, 0);
    double xs[MAX_CORNERS], ys[MAX_CORNERS];
    // Counting pass, sums (each cell's end), filling pass from the back so that each end
    // moves to its cell's start and every cell's list ascends.
    std::uint64_t filings = 0;
    for (std::size_t n = 0; n < count; ++n) {
        int const k = corners(n, xs, ys);
        if (k >= 3) {
            forEachCell(xs, ys, k, [&](std::size_t cell) {
                ++m_cellStart[cell];
                ++filings;
            });
        }
    }
    checkFilings(filings);
    for (std::size_t c = 1; c < m_cellStart.size(); ++c) {
        m_cellStart[c] += m_cellStart[c - 1];
    }
    m_cellPolygons.resize(m_cellStart.back());
    for (std::size_t n = count; n-- > 0;) {
        int const k = corners(n, xs, ys);
        if (k >= 3) {
            forEachCell(xs, ys, k,
                        [&](std::size_t cell) { m_cellPolygons[--m_cellStart[cell]] = static_cast<std::uint32_t>(n); });
        }
    }
}

template <class Visit>
void PlanCellGrid::forEachCell(double const* xs, double const* ys, int corners, Visit&& visit) const
{
    if (m_frame.empty()) {
        return;
    }
    Rows const rows = rowsOf(xs, ys, corners);
    for (std::int64_t r = rows.r0; r <= rows.r1; ++r) {
        std::int64_t c0 = rows.c0, c1 = rows.c1;
        if (!rows.whole) {
            columnsIn(xs, ys, corners, rows, r, &c0, &c1);
        }
        std::size_t const at = static_cast<std::size_t>(r * m_frame.columns);
        for (std::int64_t c = c0; c <= c1; ++c) {
            visit(at + static_cast<std::size_t>(c));
        }
    }
}

template <class Visit>
void PlanCellGrid::forEachSharingCell(double const* xs, double const* ys, int corners, Marks& marks,
                                      Visit&& visit) const
{
    forEachCell(xs, ys, corners, [&](std::size_t cell) {
        std::uint32_t const* p = m_cellPolygons.data() + m_cellStart[cell];
        std::uint32_t const* end = m_cellPolygons.data() + m_cellStart[cell + 1];
        for (; p != end; ++p) {
            if (marks.first(*p)) {
                visit(*p);
            }
        }
    });
}

template <class Visit>
void PlanCellGrid::forEachFiledAt(double x, double y, Visit&& visit) const
{
    if (m_frame.empty()) {
        return;
    }
    std::size_t const cell = static_cast<std::size_t>(row(y) * m_frame.columns + column(x));
    for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
        visit(m_cellPolygons[k]);
    }
}

}  // namespace tin::support
