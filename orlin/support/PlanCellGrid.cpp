#include "orlin/support/PlanCellGrid.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace tin::support {

namespace {

// The pad's parts: of the cell (the band arithmetic's rounding is far below it) and of the
// coordinates' magnitude (survey coordinates carry their own rounding).
constexpr double PAD_OF_CELL = 1e-6;
constexpr double PAD_OF_MAGNITUDE = 1e-12;

// Cells in the grid per polygon of both lists, beyond which finer cells are not tried: the
// cell table stays within a few bytes per polygon.
constexpr double CELLS_PER_POLYGON = 4.0;

// Weights of the estimate's parts, in filings: a pair that shares a cell is looked at (its
// mark, then its rectangle), a cell of the table is cleared and summed.
constexpr double PAIR_WEIGHT = 2.0;
constexpr double CELL_WEIGHT = 0.25;

}  // namespace

void PlanCellGrid::ListSums::add(double const* xs, double const* ys, int corners)
{
    double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    double twice = 0.0;
    for (int k = 0; k < corners; ++k) {
        x0 = std::min(x0, xs[k]);
        x1 = std::max(x1, xs[k]);
        y0 = std::min(y0, ys[k]);
        y1 = std::max(y1, ys[k]);
        int const next = k + 1 == corners ? 0 : k + 1;
        twice += (xs[k] - xs[0]) * (ys[next] - ys[0]) - (xs[next] - xs[0]) * (ys[k] - ys[0]);
    }
    count += 1.0;
    area += std::abs(twice) / 2.0;
    sides += (x1 - x0) + (y1 - y0);
}

double PlanCellGrid::expectedFilings(Frame const& frame, ListSums const& list)
{
    // A convex set of area a whose rectangle is w by h meets, on average over its position,
    // (a + c (w + h) + c^2) / c^2 cells of side c (the area of the set grown by a cell).
    double const c = frame.cell;
    return list.area / (c * c) + list.sides / c + list.count;
}

PlanCellGrid::Frame PlanCellGrid::frameFor(double x0, double y0, double x1, double y1, ListSums const& first,
                                           ListSums const& second)
{
    Frame frame;
    double const width = x1 - x0;
    double const height = y1 - y0;
    if (!(width > 0.0 && height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
        return frame;
    }
    double const polygons = std::max(1.0, first.count + second.count);
    double const maxCells = CELLS_PER_POLYGON * polygons + 1024.0;
    // Where the lists lie: pairs crowd into the larger of their areas, not the whole
    // rectangle (an edit's patches in a corner of a long box).
    double const covered = std::clamp(std::max(first.area, second.area), 1e-300, width * height);
    double const base = std::sqrt(width * height / polygons);
    double bestCost = std::numeric_limits<double>::infinity();
    frame.x0 = x0;
    frame.y0 = y0;
    // Cells from a quarter of the mean spacing up by steps of the square root of 2, until one
    // cell holds the rectangle.
    for (int k = -4;; ++k) {
        Frame trial = frame;
        trial.cell = base * std::pow(2.0, 0.5 * k);
        double const columns = std::floor(width / trial.cell) + 1.0;
        double const rows = std::floor(height / trial.cell) + 1.0;
        bool const last = (columns == 1.0 && rows == 1.0) || k > 200;
        if (columns * rows <= maxCells) {
            double const a = expectedFilings(trial, first);
            double const b = expectedFilings(trial, second);
            double const cellsCovered = std::max(1.0, covered / (trial.cell * trial.cell));
            double const cost = a + b + PAIR_WEIGHT * a * b / cellsCovered + CELL_WEIGHT * columns * rows;
            if (cost < bestCost) {
                bestCost = cost;
                frame.cell = trial.cell;
                frame.columns = static_cast<std::int64_t>(columns);
                frame.rows = static_cast<std::int64_t>(rows);
            }
        }
        if (last) {
            break;
        }
    }
    double const magnitude = std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)});
    frame.pad = PAD_OF_CELL * frame.cell + PAD_OF_MAGNITUDE * magnitude;
    return frame;
}

void PlanCellGrid::checkCount(std::size_t count)
{
    if (count >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("PlanCellGrid: too many polygons");
    }
}

void PlanCellGrid::checkFilings(std::uint64_t filings)
{
    if (filings >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("PlanCellGrid: too many filings");
    }
}

PlanCellGrid::Rows PlanCellGrid::rowsOf(double const* xs, double const* ys, int corners) const
{
    Rows rows;
    rows.x0 = rows.x1 = xs[0];
    rows.y0 = rows.y1 = ys[0];
    for (int k = 1; k < corners; ++k) {
        rows.x0 = std::min(rows.x0, xs[k]);
        rows.x1 = std::max(rows.x1, xs[k]);
        rows.y0 = std::min(rows.y0, ys[k]);
        rows.y1 = std::max(rows.y1, ys[k]);
    }
    double const pad = m_frame.pad;
    rows.r0 = row(rows.y0 - pad);
    rows.r1 = row(rows.y1 + pad);
    rows.c0 = column(rows.x0 - pad);
    rows.c1 = column(rows.x1 + pad);
    rows.whole = rows.r0 == rows.r1 || (rows.c1 - rows.c0 <= 1 && rows.r1 - rows.r0 <= 1);
    return rows;
}

void PlanCellGrid::columnsIn(double const* xs, double const* ys, int corners, Rows const& rows, std::int64_t r,
                             std::int64_t* c0, std::int64_t* c1) const
{
    double const pad = m_frame.pad;
    // The row's band, padded; the outermost rows reach past the frame, whose parts there they
    // hold.
    double const ylo =
        (r == rows.r0 ? rows.y0 : std::max(rows.y0, m_frame.y0 + static_cast<double>(r) * m_frame.cell)) - pad;
    double const yhi =
        (r == rows.r1 ? rows.y1 : std::min(rows.y1, m_frame.y0 + static_cast<double>(r + 1) * m_frame.cell)) + pad;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int k = 0; k < corners; ++k) {
        int const next = k + 1 == corners ? 0 : k + 1;
        double const ax = xs[k], ay = ys[k];
        double const bx = xs[next], by = ys[next];
        double from = 0.0, to = 1.0;
        if (ay != by) {
            from = (ylo - ay) / (by - ay);
            to = (yhi - ay) / (by - ay);
            if (from > to) {
                std::swap(from, to);
            }
            from = std::max(from, 0.0);
            to = std::min(to, 1.0);
            if (from > to) {
                continue;
            }
        } else if (ay < ylo || ay > yhi) {
            continue;
        }
        double const xa = ax + from * (bx - ax);
        double const xb = ax + to * (bx - ax);
        lo = std::min({lo, xa, xb});
        hi = std::max({hi, xa, xb});
    }
    if (lo > hi) {
        *c0 = 1;
        *c1 = 0;
        return;
    }
    *c0 = column(lo - pad);
    *c1 = column(hi + pad);
}

}  // namespace tin::support
