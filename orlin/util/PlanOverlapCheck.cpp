#include "orlin/util/PlanOverlapCheck.h"

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/TriangleSet.h"
#include "orlin/support/BlockWork.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tin {
namespace util {

namespace {

bool finite(const double x[3], const double y[3], const double z[3])
{
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(x[k]) || !std::isfinite(y[k]) || !std::isfinite(z[k])) {
            return false;
        }
    }
    return true;
}

// Twice the signed area of a, b, c in plan (positive counter-clockwise).
double orient(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The search over a list of facets: the plan corners of those that have an interior, a grid
// of cells each listing the facets that meet it, and the pairs within each cell. Facets are
// added one at a time under the caller's number for each.
class Search {
public:
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

    // Room for `count` facets.
    void reserve(std::size_t count)
    {
        if (count > (NONE - 4096) / FILINGS_PER_TRIANGLE) {
            throw std::length_error("PlanOverlapCheck: too many triangles");
        }
        m_sources.reserve(count);
        m_corners.reserve(6 * count);
        m_area.reserve(count);
        m_boxes.reserve(4 * count);
    }

    // Adds the facet of these corners as number `source`; false, adding nothing, when it
    // stands vertical. A facet whose corners are collinear in space has no interior and is
    // not compared.
    bool add(const double x[3], const double y[3], const double z[3], std::uint32_t source)
    {
        if (PlanOverlapCheck::standsVertical(x, y, z)) {
            return false;
        }
        const double plan = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (plan == 0.0) {
            return true;
        }
        m_sources.push_back(source);
        m_area.push_back(plan);
        for (int k = 0; k < 3; ++k) {
            m_corners.push_back(x[k]);
            m_corners.push_back(y[k]);
        }
        m_boxes.insert(m_boxes.end(), {std::min({x[0], x[1], x[2]}), std::min({y[0], y[1], y[2]}),
                                       std::max({x[0], x[1], x[2]}), std::max({y[0], y[1], y[2]})});
        return true;
    }

    // The numbers of the first two facets found to overlap, or (NONE, NONE).
    std::pair<std::uint32_t, std::uint32_t> run()
    {
        if (m_sources.size() < 2) {
            return {NONE, NONE};
        }
        chooseGrid();
        file();
        const std::pair<std::uint32_t, std::uint32_t> pair = firstOverlap();
        if (pair.first == NONE) {
            return pair;
        }
        return {m_sources[pair.first], m_sources[pair.second]};
    }

private:
    // Cells over the TIN's box, per triangle compared.
    static constexpr double CELLS_PER_TRIANGLE = 2.0;
    // Filings per triangle beyond which the cells are made coarser.
    static constexpr std::size_t FILINGS_PER_TRIANGLE = 32;
    // Triangles whose extents give the cell size.
    static constexpr std::size_t SAMPLE = 4096;
    // Cells a thread looks at in one go.
    static constexpr std::size_t CELL_BLOCK = 1 << 14;

    // Triangle t's box: x0, y0, x1, y1.
    const double* boxOf(std::size_t t) const { return &m_boxes[4 * t]; }

    // Cells about the median triangle's size, and no more of them than CELLS_PER_TRIANGLE
    // per triangle over the box of all.
    void chooseGrid()
    {
        const std::size_t n = m_sources.size();
        double xMax = 0.0, yMax = 0.0;
        std::vector<double> extents;
        extents.reserve(std::min(n, 2 * SAMPLE));
        const std::size_t step = std::max<std::size_t>(1, n / SAMPLE);
        for (std::size_t t = 0; t < n; ++t) {
            const double* b = boxOf(t);
            const double x0 = b[0], y0 = b[1], x1 = b[2], y1 = b[3];
            if (t == 0) {
                m_x0 = x0, m_y0 = y0, xMax = x1, yMax = y1;
            } else {
                m_x0 = std::min(m_x0, x0), m_y0 = std::min(m_y0, y0);
                xMax = std::max(xMax, x1), yMax = std::max(yMax, y1);
            }
            if (t % step == 0) {
                extents.push_back(std::max(x1 - x0, y1 - y0));
            }
        }
        m_width = xMax - m_x0;
        m_height = yMax - m_y0;
        m_magnitude = std::max({std::abs(m_x0), std::abs(m_y0), std::abs(xMax), std::abs(yMax)});
        std::nth_element(extents.begin(), extents.begin() + extents.size() / 2, extents.end());
        m_cell = extents[extents.size() / 2];
        m_cell = std::max(m_cell, std::sqrt(m_width * m_height / maxCells()));
        m_cell = std::max(m_cell, std::max(m_width, m_height) / maxCells());
        if (!(m_cell > 0.0) || !std::isfinite(m_cell)) {
            m_cell = std::max(1.0, std::max(m_width, m_height));
        }
        setCell(m_cell);
    }

    double maxCells() const { return CELLS_PER_TRIANGLE * static_cast<double>(m_sources.size()) + 64.0; }

    // Takes cells of the given size, or larger ones where they would be too many.
    void setCell(double cell)
    {
        m_cell = cell;
        for (;;) {
            m_columns = static_cast<std::int64_t>(m_width / m_cell) + 1;
            m_rows = static_cast<std::int64_t>(m_height / m_cell) + 1;
            if (static_cast<double>(m_columns) * static_cast<double>(m_rows) <= 1.25 * maxCells()) {
                break;
            }
            m_cell *= 1.25;
        }
        // Wider than any rounding of the band and cell arithmetic, so that a triangle is
        // filed in every cell it meets (and perhaps a neighbour more).
        m_pad = 1e-6 * m_cell + 1e-12 * m_magnitude;
        m_spans.resize(m_sources.size());
        for (std::size_t t = 0; t < m_spans.size(); ++t) {
            const double* b = boxOf(t);
            m_spans[t] = spanOf(b[0], b[1], b[2], b[3]);
        }
    }

    std::int32_t column(double x) const
    {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            static_cast<std::int64_t>(std::floor((x - m_x0) / m_cell)), 0, m_columns - 1));
    }

    std::int32_t row(double y) const
    {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            static_cast<std::int64_t>(std::floor((y - m_y0) / m_cell)), 0, m_rows - 1));
    }

    // The cells of a triangle's box (closed, padded): first and last column and row. The
    // cells are fewer than 2^31 (see reserve).
    struct Span {
        std::int32_t c0, c1, r0, r1;
        // Small: filed once, at home in its first cell (see file).
        bool whole() const { return c1 - c0 <= 1 && r1 - r0 <= 1; }
    };

    Span spanOf(double x0, double y0, double x1, double y1) const
    {
        return {column(x0 - m_pad), column(x1 + m_pad), row(y0 - m_pad), row(y1 + m_pad)};
    }

    // Calls visit(cell) once for every cell that triangle t meets (closed, padded), or
    // perhaps a neighbour more: a small triangle's box whole, a larger one row by row, the
    // columns of the triangle's extent within the row.
    template <class Visit>
    void forEachCell(std::size_t t, Visit&& visit) const
    {
        const double* c = &m_corners[6 * t];
        const double* b = boxOf(t);
        const double by0 = b[1], by1 = b[3];
        const Span span = m_spans[t];
        for (std::int64_t r = span.r0; r <= span.r1; ++r) {
            std::int64_t c0 = span.c0, c1 = span.c1;
            if (!span.whole() && span.r0 != span.r1) {
                const double ylo = std::max(by0, m_y0 + static_cast<double>(r) * m_cell) - m_pad;
                const double yhi = std::min(by1, m_y0 + static_cast<double>(r + 1) * m_cell) + m_pad;
                double lo = std::numeric_limits<double>::infinity();
                double hi = -lo;
                for (int k = 0; k < 3; ++k) {
                    const double ax = c[2 * k], ay = c[2 * k + 1];
                    const double qx = c[(2 * k + 2) % 6], qy = c[(2 * k + 3) % 6];
                    double from = 0.0, to = 1.0;
                    if (ay != qy) {
                        from = (ylo - ay) / (qy - ay);
                        to = (yhi - ay) / (qy - ay);
                        if (from > to) {
                            std::swap(from, to);
                        }
                        from = std::max(from, 0.0);
                        to = std::min(to, 1.0);
                    } else if (ay < ylo || ay > yhi) {
                        continue;
                    }
                    if (from > to) {
                        continue;
                    }
                    const double xa = ax + from * (qx - ax);
                    const double xb = ax + to * (qx - ax);
                    lo = std::min({lo, xa, xb});
                    hi = std::max({hi, xa, xb});
                }
                if (lo > hi) {
                    continue;
                }
                c0 = column(lo - m_pad);
                c1 = column(hi + m_pad);
            }
            for (std::int64_t col = c0; col <= c1; ++col) {
                visit(static_cast<std::size_t>(r * m_columns + col));
            }
        }
    }

    // Where the triangles are filed, each cell's list a slice of one array (CSR).
    struct Lists {
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> triangles;

        // The triangles filed in a cell, as [begin, end).
        std::pair<const std::uint32_t*, const std::uint32_t*> of(std::size_t cell) const
        {
            return {triangles.data() + start[cell], triangles.data() + start[cell + 1]};
        }
    };

    // A small triangle (whole span) is filed once, in the cell of its box's lower left
    // corner, its home: two small ones whose boxes overlap have homes side by side. A larger
    // one is filed in every cell it meets. Counting pass, prefix sums, filling pass; where
    // the larger ones would be filed more than FILINGS_PER_TRIANGLE times each (a few huge
    // ones, such as a solid's base, across all cells), the cells are made coarser first.
    void file()
    {
        const std::size_t n = m_sources.size();
        const std::size_t budget = FILINGS_PER_TRIANGLE * n + 4096;
        for (;;) {
            // Each cell's counts, then (summed) their ends.
            const std::size_t cells = static_cast<std::size_t>(m_columns * m_rows);
            m_home.start.assign(cells + 1, 0);
            m_large.start.assign(cells + 1, 0);
            std::size_t filings = 0;
            for (std::size_t t = 0; t < n && filings <= budget; ++t) {
                const Span& span = m_spans[t];
                if (span.whole()) {
                    ++m_home.start[cellAt(span.c0, span.r0)];
                    ++filings;
                } else {
                    forEachCell(t, [this, &filings](std::size_t cell) {
                        ++m_large.start[cell];
                        ++filings;
                    });
                }
            }
            if (filings <= budget || (m_columns == 1 && m_rows == 1)) {
                break;
            }
            setCell(2.0 * m_cell);
        }
        for (Lists* lists : {&m_home, &m_large}) {
            for (std::size_t k = 1; k < lists->start.size(); ++k) {
                lists->start[k] += lists->start[k - 1];
            }
            lists->triangles.resize(lists->start.back());
        }
        // Filled from the back, so that each end moves to its cell's start and every list
        // ascends.
        for (std::size_t t = n; t-- > 0;) {
            const Span& span = m_spans[t];
            if (span.whole()) {
                m_home.triangles[--m_home.start[cellAt(span.c0, span.r0)]] = static_cast<std::uint32_t>(t);
            } else {
                forEachCell(t, [&](std::size_t cell) {
                    m_large.triangles[--m_large.start[cell]] = static_cast<std::uint32_t>(t);
                });
            }
        }
    }

    std::size_t cellAt(std::int64_t column, std::int64_t row) const
    {
        return static_cast<std::size_t>(row * m_columns + column);
    }

    // A pair of triangles that overlap, or (NONE, NONE). The cells are looked at in blocks
    // side by side; the search stops at the first pair any finds.
    std::pair<std::uint32_t, std::uint32_t> firstOverlap() const
    {
        const std::size_t cells = m_home.start.size() - 1;
        std::atomic<bool> found{false};
        std::mutex result;
        std::pair<std::uint32_t, std::uint32_t> pair{NONE, NONE};
        support::BlockWork(cells, CELL_BLOCK, 4 * CELL_BLOCK, [&](std::size_t begin, std::size_t end) {
            for (std::size_t cell = begin; cell < end && !found.load(std::memory_order_relaxed); ++cell) {
                const std::pair<std::uint32_t, std::uint32_t> inCell = overlapAt(cell);
                if (inCell.first != NONE) {
                    const std::lock_guard<std::mutex> lock(result);
                    if (!found.exchange(true)) {
                        pair = inCell;
                    }
                }
            }
        }).finish();
        return pair;
    }

    // The first overlapping pair among those a cell answers for: the small triangles at home
    // there with each other and with those at home in the cells right, up left, up and up
    // right of it (so each pair of neighbouring homes once), and the larger ones filed there
    // with each other and with every small one whose box meets the cell (at home there or in
    // the cells left, below and below left of it).
    std::pair<std::uint32_t, std::uint32_t> overlapAt(std::size_t cell) const
    {
        const auto column = static_cast<std::int64_t>(cell % static_cast<std::size_t>(m_columns));
        const auto row = static_cast<std::int64_t>(cell / static_cast<std::size_t>(m_columns));
        const auto [homeBegin, homeEnd] = m_home.of(cell);
        const auto [largeBegin, largeEnd] = m_large.of(cell);
        const auto neighbour = [&](std::int64_t dc, std::int64_t dr) {
            const std::int64_t c = column + dc, r = row + dr;
            return c < 0 || r < 0 || c >= m_columns || r >= m_rows
                       ? std::pair<const std::uint32_t*, const std::uint32_t*>{nullptr, nullptr}
                       : m_home.of(cellAt(c, r));
        };
        static constexpr std::int64_t FORWARD[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        static constexpr std::int64_t BACKWARD[4][2] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
        for (const std::uint32_t* i = homeBegin; i != homeEnd; ++i) {
            for (const std::uint32_t* j = i + 1; j != homeEnd; ++j) {
                if (boxesOverlap(*i, *j) && overlap(*i, *j)) {
                    return {*i, *j};
                }
            }
            for (const auto& d : FORWARD) {
                const auto [begin, end] = neighbour(d[0], d[1]);
                for (const std::uint32_t* j = begin; j != end; ++j) {
                    if (boxesOverlap(*i, *j) && overlap(*i, *j)) {
                        return {*i, *j};
                    }
                }
            }
        }
        for (const std::uint32_t* i = largeBegin; i != largeEnd; ++i) {
            for (const std::uint32_t* j = i + 1; j != largeEnd; ++j) {
                if (boxesOverlap(*i, *j) && overlap(*i, *j)) {
                    return {*i, *j};
                }
            }
            for (const auto& d : BACKWARD) {
                const auto [begin, end] = neighbour(d[0], d[1]);
                for (const std::uint32_t* j = begin; j != end; ++j) {
                    const Span& span = m_spans[*j];
                    if (span.c1 >= column && span.r1 >= row && boxesOverlap(*i, *j) && overlap(*i, *j)) {
                        return {*i, *j};
                    }
                }
            }
        }
        return {NONE, NONE};
    }

    bool boxesOverlap(std::uint32_t a, std::uint32_t b) const
    {
        const double* p = boxOf(a);
        const double* q = boxOf(b);
        return p[2] > q[0] && q[2] > p[0] && p[3] > q[1] && q[3] > p[1];
    }

    // Whether every corner of triangle b lies outside triangle a's edge k or on its line.
    bool outside(std::uint32_t a, int k, std::uint32_t b) const
    {
        const double* p = &m_corners[6 * std::size_t(a)];
        const double* q = &m_corners[6 * std::size_t(b)];
        const double sign = m_area[a] > 0.0 ? 1.0 : -1.0;
        const double ax = p[2 * k], ay = p[2 * k + 1];
        const double bx = p[(2 * k + 2) % 6], by = p[(2 * k + 3) % 6];
        for (int j = 0; j < 3; ++j) {
            if (sign * orient(ax, ay, bx, by, q[2 * j], q[2 * j + 1]) > 0.0) {
                return false;
            }
        }
        return true;
    }

    bool separated(std::uint32_t a, std::uint32_t b) const
    {
        for (int k = 0; k < 3; ++k) {
            if (outside(a, k, b) || outside(b, k, a)) {
                return true;
            }
        }
        return false;
    }

    // The plan area that the interiors of a and b share: b clipped by a's three edges,
    // coordinates taken relative to a's first corner.
    double sharedArea(std::uint32_t a, std::uint32_t b) const
    {
        const double* p = &m_corners[6 * std::size_t(a)];
        const double* q = &m_corners[6 * std::size_t(b)];
        const double ox = p[0], oy = p[1];
        const double sign = m_area[a] > 0.0 ? 1.0 : -1.0;
        // A triangle clipped by three half-planes has at most six corners.
        double polygon[2][2 * 9];
        int size = 3;
        for (int j = 0; j < 3; ++j) {
            polygon[0][2 * j] = q[2 * j] - ox;
            polygon[0][2 * j + 1] = q[2 * j + 1] - oy;
        }
        int in = 0;
        for (int k = 0; k < 3 && size > 0; ++k) {
            const double ax = p[2 * k] - ox, ay = p[2 * k + 1] - oy;
            const double bx = p[(2 * k + 2) % 6] - ox, by = p[(2 * k + 3) % 6] - oy;
            const double* from = polygon[in];
            double* to = polygon[1 - in];
            int kept = 0;
            for (int i = 0; i < size; ++i) {
                const int j = (i + 1) % size;
                const double si = sign * orient(ax, ay, bx, by, from[2 * i], from[2 * i + 1]);
                const double sj = sign * orient(ax, ay, bx, by, from[2 * j], from[2 * j + 1]);
                if (si >= 0.0) {
                    to[2 * kept] = from[2 * i];
                    to[2 * kept + 1] = from[2 * i + 1];
                    ++kept;
                }
                if ((si > 0.0 && sj < 0.0) || (si < 0.0 && sj > 0.0)) {
                    const double t = si / (si - sj);
                    to[2 * kept] = from[2 * i] + t * (from[2 * j] - from[2 * i]);
                    to[2 * kept + 1] = from[2 * i + 1] + t * (from[2 * j + 1] - from[2 * i + 1]);
                    ++kept;
                }
            }
            size = kept;
            in = 1 - in;
        }
        double twice = 0.0;
        const double* v = polygon[in];
        for (int i = 0; i < size; ++i) {
            const int j = (i + 1) % size;
            twice += v[2 * i] * v[2 * j + 1] - v[2 * j] * v[2 * i + 1];
        }
        return std::abs(twice) / 2.0;
    }

    // Whether a and b, whose boxes overlap, share more than the tolerance of the smaller.
    bool overlap(std::uint32_t a, std::uint32_t b) const
    {
        if (separated(a, b)) {
            return false;
        }
        const double smaller = std::min(std::abs(m_area[a]), std::abs(m_area[b])) / 2.0;
        return sharedArea(a, b) > PlanOverlapCheck::OVERLAP_RATIO * smaller;
    }

    // The caller's number of each compared facet.
    std::vector<std::uint32_t> m_sources;
    // x, y of each compared triangle's three corners in its own order.
    std::vector<double> m_corners;
    // Twice each compared triangle's signed plan area.
    std::vector<double> m_area;
    // Each compared triangle's box, four numbers (boxOf), and its cells.
    std::vector<double> m_boxes;
    std::vector<Span> m_spans;
    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_magnitude = 0.0;
    double m_cell = 1.0;
    double m_pad = 0.0;
    std::int64_t m_columns = 1;
    std::int64_t m_rows = 1;
    Lists m_home;
    Lists m_large;
};

// The TIN's triangle in `triangles`' slot `slot`, shared.
std::shared_ptr<core::Triangle> held(core::TriangleSet const& triangles, std::uint32_t slot)
{
    return *triangles.find(triangles.slotAt(slot));
}

}  // namespace

bool PlanOverlapCheck::standsVertical(const double x[3], const double y[3], const double z[3])
{
    const double ux = x[1] - x[0], uy = y[1] - y[0], uz = z[1] - z[0];
    const double vx = x[2] - x[0], vy = y[2] - y[0], vz = z[2] - z[0];
    const double plan = ux * vy - uy * vx;
    // Nearly always the plan area is plainly above its share of the area in space: the
    // product of the sides' 1-norms bounds the latter, the factor 2 leaves room for rounding.
    const double bound = (std::abs(ux) + std::abs(uy) + std::abs(uz)) * (std::abs(vx) + std::abs(vy) + std::abs(vz));
    if (std::abs(plan) > 2.0 * VERTICAL_RATIO * bound) {
        return false;
    }
    const double space = std::sqrt((uy * vz - uz * vy) * (uy * vz - uz * vy) +
                                   (uz * vx - ux * vz) * (uz * vx - ux * vz) + plan * plan);
    return std::abs(plan) < VERTICAL_RATIO * space;
}

PlanOverlapCheck::Finding PlanOverlapCheck::find(core::Tin const& tin)
{
    // Facets are numbered by their slots in the triangle set.
    core::TriangleSet const& triangles = tin.allTriangles();
    Search search;
    search.reserve(triangles.size());
    Finding finding;
    for (std::size_t slot = 0; slot < triangles.slotCount(); ++slot) {
        core::Triangle const* triangle = triangles.slotAt(slot);
        if (!triangle) {
            continue;
        }
        double x[3], y[3], z[3];
        for (int k = 0; k < 3; ++k) {
            core::Point const& p = *triangle->point(k);
            x[k] = p.x();
            y[k] = p.y();
            z[k] = p.elevation();
        }
        if (!finite(x, y, z)) {
            continue;
        }
        if (!search.add(x, y, z, static_cast<std::uint32_t>(slot))) {
            finding.fault = Fault::Vertical;
            finding.first = held(triangles, static_cast<std::uint32_t>(slot));
            return finding;
        }
    }
    const std::pair<std::uint32_t, std::uint32_t> pair = search.run();
    if (pair.first != Search::NONE) {
        finding.fault = Fault::Overlap;
        finding.first = held(triangles, pair.first);
        finding.second = held(triangles, pair.second);
    }
    return finding;
}

PlanOverlapCheck::FacetFinding PlanOverlapCheck::findInFacets(const float* corners, std::size_t count)
{
    Search search;
    search.reserve(count);
    FacetFinding finding;
    for (std::size_t facet = 0; facet < count; ++facet) {
        const float* c = corners + 9 * facet;
        const double x[3] = {c[0], c[3], c[6]};
        const double y[3] = {c[1], c[4], c[7]};
        const double z[3] = {c[2], c[5], c[8]};
        if (!finite(x, y, z)) {
            continue;
        }
        if (!search.add(x, y, z, static_cast<std::uint32_t>(facet))) {
            finding.fault = Fault::Vertical;
            finding.first = finding.second = facet;
            return finding;
        }
    }
    const std::pair<std::uint32_t, std::uint32_t> pair = search.run();
    if (pair.first != Search::NONE) {
        finding.fault = Fault::Overlap;
        finding.first = pair.first;
        finding.second = pair.second;
    }
    return finding;
}

bool PlanOverlapCheck::isSingleValued(core::Tin const& tin)
{
    return find(tin).fault == Fault::None;
}

}  // namespace util
}  // namespace tin
