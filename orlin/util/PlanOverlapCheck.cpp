#include "orlin/util/PlanOverlapCheck.h"

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/TriangleSet.h"
#include "orlin/support/BlockWork.h"
#include "orlin/support/LaneThreads.h"
#include "orlin/support/LargeArrayT.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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
// of cells each listing the facets that meet it, and the pairs within each cell. The facets
// are taken in blocks side by side under the caller's number for each (its place in the list).
// Corners and boxes are kept as `Coordinate`: double, or float where every corner is a float
// (the facets of a binary STL file), which halves the tables. Every computation converts them
// to double first, so that the answers are those of the same corners kept as doubles.
template <class Coordinate>
class Search {
public:
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

    // Takes the facets numbered 0 .. count - 1: corners(f, x, y, z) gives facet f's corners
    // (x, y, elevation) and whether it is to be looked at (it exists and its corners are
    // finite); it is called from several threads. A facet whose corners are collinear in
    // space has no interior and is not compared. The number of the first facet that stands
    // vertical, or NONE (then the others are ready to compare).
    template <class Corners>
    std::uint32_t take(std::size_t count, Corners corners)
    {
        if (count > (NONE - 4096) / FILINGS_PER_TRIANGLE) {
            throw std::length_error("PlanOverlapCheck: too many triangles");
        }
        // Each block's compared facets go to the tables from the place of its first facet
        // on; then the blocks are moved together.
        m_sources = support::LargeArrayT<std::uint32_t>(count);
        m_corners = support::LargeArrayT<Coordinate>(6 * count);
        m_area = support::LargeArrayT<double>(count);
        m_boxes = support::LargeArrayT<Coordinate>(4 * count);
        const std::size_t blocks = (count + TAKE_BLOCK - 1) / TAKE_BLOCK;
        std::vector<std::size_t> compared(blocks, 0);
        std::atomic<std::size_t> vertical{count};
        support::BlockWork(count, TAKE_BLOCK, 4 * TAKE_BLOCK, [&](std::size_t begin, std::size_t end) {
            std::size_t t = begin;
            for (std::size_t f = begin; f < end && f < vertical.load(std::memory_order_relaxed); ++f) {
                double x[3], y[3], z[3];
                if (!corners(f, x, y, z)) {
                    continue;
                }
                if (PlanOverlapCheck::standsVertical(x, y, z)) {
                    // Only the first counts: a lower number found elsewhere stays.
                    std::size_t seen = vertical.load();
                    while (f < seen && !vertical.compare_exchange_weak(seen, f)) {
                    }
                    break;
                }
                const double plan = planOf(x, y);
                if (plan == 0.0) {
                    continue;
                }
                m_sources[t] = static_cast<std::uint32_t>(f);
                m_area[t] = plan;
                for (int k = 0; k < 3; ++k) {
                    m_corners[6 * t + 2 * k] = static_cast<Coordinate>(x[k]);
                    m_corners[6 * t + 2 * k + 1] = static_cast<Coordinate>(y[k]);
                }
                Coordinate* box = &m_boxes[4 * t];
                box[0] = static_cast<Coordinate>(std::min({x[0], x[1], x[2]}));
                box[1] = static_cast<Coordinate>(std::min({y[0], y[1], y[2]}));
                box[2] = static_cast<Coordinate>(std::max({x[0], x[1], x[2]}));
                box[3] = static_cast<Coordinate>(std::max({y[0], y[1], y[2]}));
                ++t;
            }
            compared[begin / TAKE_BLOCK] = t - begin;
        }).finish();
        if (vertical.load() < count) {
            return static_cast<std::uint32_t>(vertical.load());
        }
        m_count = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t from = b * TAKE_BLOCK, size = compared[b];
            if (from != m_count) {
                std::memmove(&m_sources[m_count], &m_sources[from], size * sizeof(std::uint32_t));
                std::memmove(&m_corners[6 * m_count], &m_corners[6 * from], 6 * size * sizeof(Coordinate));
                std::memmove(&m_area[m_count], &m_area[from], size * sizeof(double));
                std::memmove(&m_boxes[4 * m_count], &m_boxes[4 * from], 4 * size * sizeof(Coordinate));
            }
            m_count += size;
        }
        return NONE;
    }

    // The numbers of the first two facets found to overlap, or (NONE, NONE).
    std::pair<std::uint32_t, std::uint32_t> run()
    {
        if (m_count < 2) {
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
    // Facets, triangles and cells a thread takes in one go.
    static constexpr std::size_t TAKE_BLOCK = 1 << 14;
    static constexpr std::size_t CELL_BLOCK = 1 << 14;

    // Twice the signed plan area of the corners.
    static double planOf(const double x[3], const double y[3])
    {
        return (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    }

    // Triangle t's box: x0, y0, x1, y1.
    const Coordinate* boxOf(std::size_t t) const { return &m_boxes[4 * t]; }

    // Cells about the median triangle's size, and no more of them than CELLS_PER_TRIANGLE
    // per triangle over the box of all.
    void chooseGrid()
    {
        const std::size_t n = m_count;
        // The box of all, block by block.
        const std::size_t blocks = (n + TAKE_BLOCK - 1) / TAKE_BLOCK;
        std::vector<std::array<double, 4>> boxes(blocks);
        support::BlockWork(n, TAKE_BLOCK, 4 * TAKE_BLOCK, [&](std::size_t begin, std::size_t end) {
            const Coordinate* first = boxOf(begin);
            std::array<double, 4> all = {first[0], first[1], first[2], first[3]};
            for (std::size_t t = begin + 1; t < end; ++t) {
                const double b[4] = {boxOf(t)[0], boxOf(t)[1], boxOf(t)[2], boxOf(t)[3]};
                all[0] = std::min(all[0], b[0]), all[1] = std::min(all[1], b[1]);
                all[2] = std::max(all[2], b[2]), all[3] = std::max(all[3], b[3]);
            }
            boxes[begin / TAKE_BLOCK] = all;
        }).finish();
        m_x0 = boxes[0][0], m_y0 = boxes[0][1];
        double xMax = boxes[0][2], yMax = boxes[0][3];
        for (const std::array<double, 4>& all : boxes) {
            m_x0 = std::min(m_x0, all[0]), m_y0 = std::min(m_y0, all[1]);
            xMax = std::max(xMax, all[2]), yMax = std::max(yMax, all[3]);
        }
        std::vector<double> extents;
        extents.reserve(std::min(n, 2 * SAMPLE));
        const std::size_t step = std::max<std::size_t>(1, n / SAMPLE);
        for (std::size_t t = 0; t < n; t += step) {
            const double b[4] = {boxOf(t)[0], boxOf(t)[1], boxOf(t)[2], boxOf(t)[3]};
            extents.push_back(std::max(b[2] - b[0], b[3] - b[1]));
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

    double maxCells() const { return CELLS_PER_TRIANGLE * static_cast<double>(m_count) + 64.0; }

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
        if (m_spans.size() != m_count) {
            m_spans = support::LargeArrayT<Span>(m_count);
            m_homes = support::LargeArrayT<std::uint32_t>(m_count);
        }
        support::BlockWork(m_count, TAKE_BLOCK, 4 * TAKE_BLOCK, [&](std::size_t begin, std::size_t end) {
            for (std::size_t t = begin; t < end; ++t) {
                const Coordinate* b = boxOf(t);
                const Span span = spanOf(b[0], b[1], b[2], b[3]);
                m_spans[t] = span;
                m_homes[t] = span.whole() ? static_cast<std::uint32_t>(cellAt(span.c0, span.r0)) : NONE;
            }
        }).finish();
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
        const Coordinate* c = &m_corners[6 * t];
        const Coordinate* b = boxOf(t);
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
    template <class Entry>
    struct Lists {
        std::vector<std::uint32_t> start;
        support::LargeArrayT<Entry> entries;

        // The entries of a cell, as [begin, end).
        std::pair<const Entry*, const Entry*> of(std::size_t cell) const
        {
            return {entries.data() + start[cell], entries.data() + start[cell + 1]};
        }
    };

    // A small triangle at home in a cell, with its box, so that the boxes of a cell and its
    // neighbours are looked at one after another.
    struct Home {
        std::uint32_t triangle;
        Coordinate box[4];
    };

    // A small triangle (whole span) is filed once, in the cell of its box's lower left
    // corner, its home: two small ones whose boxes overlap have homes side by side. A larger
    // one is filed in every cell it meets. Counting pass, prefix sums, filling pass, every
    // list ascending; where the larger ones would be filed more than FILINGS_PER_TRIANGLE
    // times each (a few huge ones, such as a solid's base, across all cells), the cells are
    // made coarser first. Side by side: the homes in bands of cells, each thread reading all
    // triangles and taking those at home in its band, and the larger ones in parts of the
    // list, each part counted apart so that its filings follow those of the parts before.
    void file()
    {
        const std::size_t n = m_count;
        const std::size_t budget = FILINGS_PER_TRIANGLE * n + 4096;
        const std::size_t bands = n < 4 * TAKE_BLOCK ? 1 : support::LaneThreads::forBatch() + 1;
        // Tasks 0 .. bands - 1 the homes in a band of cells, the others the larger ones in a
        // part of the list.
        const auto sideBySide = [&](auto&& task) {
            support::BlockWork(2 * bands, 1, bands > 1 ? 2 : 3, [&](std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k) {
                    task(k);
                }
            }).finish();
        };
        std::size_t cells = 0;
        const auto part = [&](std::size_t k) { return n * k / bands; };
        const auto band = [&](std::size_t k) { return cells * k / bands; };
        // Each part's filings in each cell.
        std::vector<std::vector<std::uint32_t>> large(bands);
        for (;;) {
            cells = static_cast<std::size_t>(m_columns * m_rows);
            m_home.start.assign(cells + 1, 0);
            // The homes counted after their cell, so that the sums are the cells' starts.
            sideBySide([&](std::size_t task) {
                if (task < bands) {
                    const std::size_t lo = band(task), hi = band(task + 1);
                    for (std::size_t t = 0; t < n; ++t) {
                        const std::size_t cell = m_homes[t]; // NONE, for a larger one, is no cell
                        if (cell >= lo && cell < hi) {
                            ++m_home.start[cell + 1];
                        }
                    }
                    return;
                }
                std::vector<std::uint32_t>& counts = large[task - bands];
                counts.assign(cells, 0);
                for (std::size_t t = part(task - bands); t < part(task - bands + 1); ++t) {
                    if (m_homes[t] == NONE) {
                        forEachCell(t, [&counts](std::size_t cell) { ++counts[cell]; });
                    }
                }
            });
            for (std::size_t k = 1; k <= cells; ++k) {
                m_home.start[k] += m_home.start[k - 1];
            }
            // The larger ones' starts, and each part's place in each cell's list.
            m_large.start.assign(cells + 1, 0);
            std::size_t filed = 0;
            for (std::size_t cell = 0; cell < cells; ++cell) {
                m_large.start[cell] = static_cast<std::uint32_t>(filed);
                for (std::vector<std::uint32_t>& counts : large) {
                    const std::size_t count = counts[cell];
                    counts[cell] = static_cast<std::uint32_t>(filed);
                    filed += count;
                }
            }
            m_large.start[cells] = static_cast<std::uint32_t>(filed);
            if (m_home.start[cells] + filed <= budget || (m_columns == 1 && m_rows == 1)) {
                break;
            }
            setCell(2.0 * m_cell);
        }
        m_home.entries = support::LargeArrayT<Home>(m_home.start.back());
        m_large.entries = support::LargeArrayT<std::uint32_t>(m_large.start.back());
        sideBySide([&](std::size_t task) {
            if (task < bands) {
                const std::size_t lo = band(task), hi = band(task + 1);
                std::vector<std::uint32_t> next(m_home.start.begin() + lo, m_home.start.begin() + hi);
                for (std::size_t t = 0; t < n; ++t) {
                    const std::size_t cell = m_homes[t];
                    if (cell >= lo && cell < hi) {
                        Home& home = m_home.entries[next[cell - lo]++];
                        home.triangle = static_cast<std::uint32_t>(t);
                        std::copy(boxOf(t), boxOf(t) + 4, home.box);
                    }
                }
                return;
            }
            std::vector<std::uint32_t>& next = large[task - bands];
            for (std::size_t t = part(task - bands); t < part(task - bands + 1); ++t) {
                if (m_homes[t] == NONE) {
                    forEachCell(t, [&](std::size_t cell) {
                        m_large.entries[next[cell]++] = static_cast<std::uint32_t>(t);
                    });
                }
            }
        });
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
        using Run = std::pair<const Home*, const Home*>;
        const auto column = static_cast<std::int64_t>(cell % static_cast<std::size_t>(m_columns));
        const auto row = static_cast<std::int64_t>(cell / static_cast<std::size_t>(m_columns));
        // The small triangles at home in a neighbour.
        const auto homes = [&](std::int64_t dc, std::int64_t dr) {
            const std::int64_t c = column + dc, r = row + dr;
            return c < 0 || r < 0 || c >= m_columns || r >= m_rows ? Run{nullptr, nullptr} : m_home.of(cellAt(c, r));
        };
        static constexpr std::int64_t BACKWARD[4][2] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
        const auto [homeBegin, homeEnd] = m_home.of(cell);
        if (homeBegin != homeEnd) {
            // The cells a small one is compared with lie in two runs of cells, so their
            // homes in two runs of entries: this cell's and the one's right of it, and the
            // three above.
            const bool right = column + 1 < m_columns;
            const Home* const sameRowEnd = right ? m_home.of(cell + 1).second : homeEnd;
            Run above{nullptr, nullptr};
            if (row + 1 < m_rows) {
                above = {m_home.of(cellAt(std::max<std::int64_t>(column - 1, 0), row + 1)).first,
                         m_home.of(cellAt(right ? column + 1 : column, row + 1)).second};
            }
            for (const Home* i = homeBegin; i != homeEnd; ++i) {
                std::pair<std::uint32_t, std::uint32_t> pair = overlapAmong(*i, i + 1, sameRowEnd);
                if (pair.first == NONE) {
                    pair = overlapAmong(*i, above.first, above.second);
                }
                if (pair.first != NONE) {
                    return pair;
                }
            }
        }
        const auto [largeBegin, largeEnd] = m_large.of(cell);
        if (largeBegin == largeEnd) {
            return {NONE, NONE};
        }
        Run backward[4];
        for (int d = 0; d < 4; ++d) {
            backward[d] = homes(BACKWARD[d][0], BACKWARD[d][1]);
        }
        for (const std::uint32_t* i = largeBegin; i != largeEnd; ++i) {
            for (const std::uint32_t* j = i + 1; j != largeEnd; ++j) {
                if (boxesOverlap(boxOf(*i), boxOf(*j)) && overlap(*i, *j)) {
                    return {*i, *j};
                }
            }
            for (const Run& run : backward) {
                for (const Home* j = run.first; j != run.second; ++j) {
                    if (boxesOverlap(boxOf(*i), j->box)) {
                        const Span& span = m_spans[j->triangle];
                        if (span.c1 >= column && span.r1 >= row && overlap(*i, j->triangle)) {
                            return {*i, j->triangle};
                        }
                    }
                }
            }
        }
        return {NONE, NONE};
    }

    static bool boxesOverlap(const Coordinate* p, const Coordinate* q)
    {
        // Without branches: about a third of the boxes looked at overlap, in no order.
        return (p[2] > q[0]) & (q[2] > p[0]) & (p[3] > q[1]) & (q[3] > p[1]);
    }

    // The first of the small triangles in [begin, end), in their order, that overlaps i, as
    // the pair (i, it), or (NONE, NONE). A short run, as around a triangle of ordinary size,
    // has its boxes compared in one batch first, so that the loop over them does not branch
    // on each: about a third of them overlap, in no order. In a long one (cells crowded, as
    // when a few huge triangles or a large empty box made them coarse) few do, and a branch
    // on each is the cheaper.
    std::pair<std::uint32_t, std::uint32_t> overlapAmong(const Home& i, const Home* begin, const Home* end) const
    {
        constexpr std::ptrdiff_t BATCH = 64;
        if (end - begin > BATCH) {
            for (const Home* j = begin; j != end; ++j) {
                const Coordinate* p = i.box;
                const Coordinate* q = j->box;
                if (p[2] > q[0] && q[2] > p[0] && p[3] > q[1] && q[3] > p[1] && overlap(i.triangle, j->triangle)) {
                    return {i.triangle, j->triangle};
                }
            }
            return {NONE, NONE};
        }
        std::uint64_t meets = 0;
        for (std::ptrdiff_t k = 0; k < end - begin; ++k) {
            meets |= static_cast<std::uint64_t>(boxesOverlap(i.box, begin[k].box)) << k;
        }
        for (; meets != 0; meets &= meets - 1) {
            const Home& j = begin[__builtin_ctzll(meets)];
            if (overlap(i.triangle, j.triangle)) {
                return {i.triangle, j.triangle};
            }
        }
        return {NONE, NONE};
    }

    // Whether every corner q of a triangle lies outside edge k of the triangle of corners p
    // (x, y, x, y, x, y) or on its line; `sign` is 1 where p runs counter-clockwise, else -1.
    static bool outside(const double* p, double sign, int k, const double* q)
    {
        const double ax = p[2 * k], ay = p[2 * k + 1];
        const double bx = p[(2 * k + 2) % 6], by = p[(2 * k + 3) % 6];
        for (int j = 0; j < 3; ++j) {
            if (sign * orient(ax, ay, bx, by, q[2 * j], q[2 * j + 1]) > 0.0) {
                return false;
            }
        }
        return true;
    }

    // Whether an edge of a or b has the other on its outer side (or on its line). All six
    // edges are tried without branching on each: which separates two neighbours is no more
    // predictable than whether their boxes overlap.
    bool separated(std::uint32_t a, std::uint32_t b) const
    {
        double p[6], q[6];
        for (int k = 0; k < 6; ++k) {
            p[k] = m_corners[6 * std::size_t(a) + k];
            q[k] = m_corners[6 * std::size_t(b) + k];
        }
        const double signA = m_area[a] > 0.0 ? 1.0 : -1.0;
        const double signB = m_area[b] > 0.0 ? 1.0 : -1.0;
        for (int k = 0; k < 3; ++k) {
            if (outside(p, signA, k, q) || outside(q, signB, k, p)) {
                return true;
            }
        }
        return false;
    }

    // The plan area that the interiors of a and b share: b clipped by a's three edges,
    // coordinates taken relative to a's first corner.
    double sharedArea(std::uint32_t a, std::uint32_t b) const
    {
        const Coordinate* p = &m_corners[6 * std::size_t(a)];
        const Coordinate* q = &m_corners[6 * std::size_t(b)];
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

    // The number of facets compared and the caller's number of each.
    std::size_t m_count = 0;
    support::LargeArrayT<std::uint32_t> m_sources;
    // x, y of each compared triangle's three corners in its own order.
    support::LargeArrayT<Coordinate> m_corners;
    // Twice each compared triangle's signed plan area.
    support::LargeArrayT<double> m_area;
    // Each compared triangle's box, four numbers (boxOf), and its cells.
    support::LargeArrayT<Coordinate> m_boxes;
    support::LargeArrayT<Span> m_spans;
    // Each compared triangle's home cell, NONE for a larger one.
    support::LargeArrayT<std::uint32_t> m_homes;
    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_magnitude = 0.0;
    double m_cell = 1.0;
    double m_pad = 0.0;
    std::int64_t m_columns = 1;
    std::int64_t m_rows = 1;
    Lists<Home> m_home;
    Lists<std::uint32_t> m_large;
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
    Search<double> search;
    const std::uint32_t vertical = search.take(
        triangles.slotCount(), [&triangles](std::size_t slot, double x[3], double y[3], double z[3]) {
            core::Triangle const* triangle = triangles.slotAt(slot);
            if (!triangle) {
                return false;
            }
            for (int k = 0; k < 3; ++k) {
                core::Point const& p = *triangle->point(k);
                x[k] = p.x();
                y[k] = p.y();
                z[k] = p.elevation();
            }
            return finite(x, y, z);
        });
    Finding finding;
    if (vertical != Search<double>::NONE) {
        finding.fault = Fault::Vertical;
        finding.first = held(triangles, vertical);
        return finding;
    }
    const std::pair<std::uint32_t, std::uint32_t> pair = search.run();
    if (pair.first != Search<double>::NONE) {
        finding.fault = Fault::Overlap;
        finding.first = held(triangles, pair.first);
        finding.second = held(triangles, pair.second);
    }
    return finding;
}

PlanOverlapCheck::FacetFinding PlanOverlapCheck::findInFacets(const float* corners, std::size_t count)
{
    // The corners are floats: kept as such.
    Search<float> search;
    const std::uint32_t vertical =
        search.take(count, [corners](std::size_t facet, double x[3], double y[3], double z[3]) {
            const float* c = corners + 9 * facet;
            for (int k = 0; k < 3; ++k) {
                x[k] = c[3 * k];
                y[k] = c[3 * k + 1];
                z[k] = c[3 * k + 2];
            }
            return finite(x, y, z);
        });
    FacetFinding finding;
    if (vertical != Search<double>::NONE) {
        finding.fault = Fault::Vertical;
        finding.first = finding.second = vertical;
        return finding;
    }
    const std::pair<std::uint32_t, std::uint32_t> pair = search.run();
    if (pair.first != Search<double>::NONE) {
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
