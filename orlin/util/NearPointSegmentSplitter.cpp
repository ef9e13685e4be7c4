#include "orlin/util/NearPointSegmentSplitter.h"

#include "orlin/support/BlockWork.h"
#include "orlin/support/ProductDifference.h"
#include "orlin/support/SegmentBand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tin {
namespace util {

namespace {

// Points written on one line in decimals stand up to about a unit in the last place of their
// coordinates off it in binary, and so do the lines through them; within a few such units of a
// segment a point is taken to be on it whatever the tolerance asked.
constexpr double ROUNDING_UNITS = 4.0;

double unitInTheLastPlace(double magnitude)
{
    return std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
}

struct Cut {
    std::uint32_t segment;
    int vertex;
    double along; // the foot's place on the segment, 0 at its first end, 1 at its second
    double distance2; // the square of the vertex's distance from the segment's line
};

// The ring stays simple: a point near several of its sides cuts only the nearest (the first of
// equals), and a corner of the ring cuts none, since a ring cut twice at one point, or at its
// own corner, touches itself there and folds the region between flat.
void keepRingSimple(std::vector<Cut>& cuts, std::vector<int> const& segments, std::size_t ringSides)
{
    std::unordered_set<int> corners;
    for (std::size_t s = 0; s < ringSides; ++s) {
        corners.insert(segments[2 * s]);
        corners.insert(segments[2 * s + 1]);
    }
    std::unordered_map<int, std::size_t> nearest; // vertex -> its nearest ring cut
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        Cut const& c = cuts[k];
        if (c.segment >= ringSides) {
            continue;
        }
        auto const [at, added] = nearest.emplace(c.vertex, k);
        Cut const& held = cuts[at->second];
        if (!added && (c.distance2 < held.distance2 || (c.distance2 == held.distance2 && c.segment < held.segment))) {
            at->second = k;
        }
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        Cut const& c = cuts[k];
        bool const ring = c.segment < ringSides;
        if (!ring || (corners.count(c.vertex) == 0 && nearest.at(c.vertex) == k)) {
            cuts[kept++] = c;
        }
    }
    cuts.resize(kept);
}

// The segments filed by the cells of a uniform grid they pass within the tolerance of (a
// superset: the caller measures). Cells are found by walking each segment row by row over its
// band, so a long diagonal segment takes the cells along it, not those of its box.
class SegmentGrid {
public:
    SegmentGrid(std::vector<double> const& xy, std::vector<int> const& segments, double tolerance)
        : m_xy(xy), m_segments(segments)
    {
        std::size_t const count = segments.size() / 2;
        double xMin = std::numeric_limits<double>::max(), yMin = xMin;
        double xMax = -xMin, yMax = -xMin;
        for (int v : segments) {
            double const x = xy[2 * static_cast<std::size_t>(v)], y = xy[2 * static_cast<std::size_t>(v) + 1];
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
        m_magnitude = std::max({std::fabs(xMin), std::fabs(xMax), std::fabs(yMin), std::fabs(yMax)});
        // A margin beyond the tolerance (and the units it may be widened to) so that rounding at
        // a cell's border never drops a cell.
        double const span = std::max(xMax - xMin, yMax - yMin);
        m_margin = 2.0 * tolerance + 1e-12 * (span + m_magnitude);
        m_x0 = xMin - m_margin;
        m_y0 = yMin - m_margin;
        double const width = xMax - xMin + 2.0 * m_margin, height = yMax - yMin + 2.0 * m_margin;
        double const cells = 2.0 * static_cast<double>(count);
        m_size = std::max({std::sqrt(width * height / cells), std::max(width, height) / cells,
                           std::numeric_limits<double>::min()});
        m_columns = std::min(static_cast<std::size_t>(width / m_size) + 1, static_cast<std::size_t>(cells) + 1);
        m_rows = std::min(static_cast<std::size_t>(height / m_size) + 1, static_cast<std::size_t>(cells) + 1);

        // Two passes over the same walk: counts, then the segments in place.
        m_start.assign(m_columns * m_rows + 1, 0);
        for (std::size_t s = 0; s < count; ++s) {
            forEachCell(s, [this](std::size_t c) { ++m_start[c + 1]; });
        }
        for (std::size_t c = 1; c < m_start.size(); ++c) {
            m_start[c] += m_start[c - 1];
        }
        m_filed.resize(m_start.back());
        std::vector<std::uint32_t> next(m_start.begin(), m_start.end() - 1);
        for (std::size_t s = 0; s < count; ++s) {
            forEachCell(s, [&](std::size_t c) { m_filed[next[c]++] = static_cast<std::uint32_t>(s); });
        }
    }

    // The largest magnitude of the segments' coordinates.
    double largestMagnitude() const { return m_magnitude; }

    // Calls visit(segment) for every segment filed in the cell of (x, y).
    template <typename Visit>
    void visitAt(double x, double y, Visit&& visit) const
    {
        double const cx = (x - m_x0) / m_size, cy = (y - m_y0) / m_size;
        if (!(cx >= 0.0 && cy >= 0.0 && cx < static_cast<double>(m_columns) && cy < static_cast<double>(m_rows))) {
            return;
        }
        std::size_t const c = static_cast<std::size_t>(cy) * m_columns + static_cast<std::size_t>(cx);
        for (std::uint32_t k = m_start[c], end = m_start[c + 1]; k < end; ++k) {
            visit(m_filed[k]);
        }
    }

private:
    std::size_t column(double x) const
    {
        double const c = std::floor((x - m_x0) / m_size);
        return c <= 0.0 ? 0 : std::min(static_cast<std::size_t>(c), m_columns - 1);
    }
    std::size_t row(double y) const
    {
        double const r = std::floor((y - m_y0) / m_size);
        return r <= 0.0 ? 0 : std::min(static_cast<std::size_t>(r), m_rows - 1);
    }

    // The cells of the rows the segment's band crosses, in each row from where the segment
    // enters the row's band to where it leaves it, widened by the margin.
    template <typename File>
    void forEachCell(std::size_t s, File&& file) const
    {
        auto const a = 2 * static_cast<std::size_t>(m_segments[2 * s]);
        auto const b = 2 * static_cast<std::size_t>(m_segments[2 * s + 1]);
        double const ax = m_xy[a], ay = m_xy[a + 1], bx = m_xy[b], by = m_xy[b + 1];
        std::size_t const first = row(std::min(ay, by) - m_margin), last = row(std::max(ay, by) + m_margin);
        for (std::size_t r = first; r <= last; ++r) {
            double const low = m_y0 + static_cast<double>(r) * m_size - m_margin;
            double const high = low + m_size + 2.0 * m_margin;
            double x1 = std::min(ax, bx), x2 = std::max(ax, bx);
            support::narrowToBand(ax, ay, bx, by, low, high, x1, x2);
            for (std::size_t c = column(x1 - m_margin), end = column(x2 + m_margin); c <= end; ++c) {
                file(r * m_columns + c);
            }
        }
    }

    std::vector<double> const& m_xy;
    std::vector<int> const& m_segments;
    double m_x0 = 0.0, m_y0 = 0.0, m_size = 1.0, m_margin = 0.0, m_magnitude = 0.0;
    std::size_t m_columns = 1, m_rows = 1;
    std::vector<std::uint32_t> m_start;
    std::vector<std::uint32_t> m_filed;
};

// +1 when the ring the first `sides` segments run round turns counter-clockwise, -1 when
// clockwise, 0 without area (or without a ring).
int ringTurn(std::vector<double> const& xy, std::vector<int> const& segments, std::size_t sides)
{
    if (sides < 3) {
        return 0;
    }
    auto const origin = 2 * static_cast<std::size_t>(segments[0]);
    double twiceArea = 0.0;
    for (std::size_t s = 0; s < sides; ++s) {
        auto const a = 2 * static_cast<std::size_t>(segments[2 * s]);
        auto const b = 2 * static_cast<std::size_t>(segments[2 * s + 1]);
        double const ax = xy[a] - xy[origin], ay = xy[a + 1] - xy[origin + 1];
        double const bx = xy[b] - xy[origin], by = xy[b + 1] - xy[origin + 1];
        twiceArea += ax * by - bx * ay;
    }
    return twiceArea > 0.0 ? 1 : (twiceArea < 0.0 ? -1 : 0);
}

} // namespace

double NearPointSegmentSplitter::widenedTolerance(double tolerance, double magnitude)
{
    return std::max(tolerance, ROUNDING_UNITS * unitInTheLastPlace(std::fabs(magnitude)));
}

std::size_t NearPointSegmentSplitter::split(std::vector<double> const& xy, std::vector<int>& segments,
                                            std::size_t ringSides, double tolerance, bool holdsEveryPoint)
{
    std::size_t const count = segments.size() / 2;
    if (count == 0 || xy.empty()) {
        return 0;
    }
    ringSides = std::min(ringSides, count);
    int const turn = ringTurn(xy, segments, ringSides);
    SegmentGrid const grid(xy, segments, tolerance);
    tolerance = widenedTolerance(tolerance, grid.largestMagnitude());
    double const tolerance2 = tolerance * tolerance;

    // Where on segment s vertex v stands, when within the tolerance of it; otherwise negative.
    auto placeOn = [&](std::uint32_t s, std::size_t v, double* distance2) {
        int const ia = segments[2 * s], ib = segments[2 * s + 1];
        if (ia == static_cast<int>(v) || ib == static_cast<int>(v)) {
            return -1.0;
        }
        auto const a = 2 * static_cast<std::size_t>(ia), b = 2 * static_cast<std::size_t>(ib);
        double const dx = xy[b] - xy[a], dy = xy[b + 1] - xy[a + 1];
        double const px = xy[2 * v] - xy[a], py = xy[2 * v + 1] - xy[a + 1];
        double const length2 = dx * dx + dy * dy;
        double const along = px * dx + py * dy;
        if (!(along > 0.0 && along < length2)) {
            return -1.0;
        }
        // Positive on the left of the segment's direction.
        double const cross = support::differenceOfProducts(dx, py, dy, px);
        if (cross * cross >= tolerance2 * length2 || (s < ringSides && !holdsEveryPoint && cross * turn < 0.0)) {
            return -1.0; // too far, or outside the region
        }
        *distance2 = cross * cross / length2;
        return along / length2;
    };

    // The points in blocks side by side on a survey; cuts are rare, so the blocks share one list
    // under a lock (their order there is put right by the sort below).
    std::vector<Cut> cuts;
    std::mutex found;
    auto look = [&](std::size_t begin, std::size_t end) {
        for (std::size_t v = begin; v < end; ++v) {
            grid.visitAt(xy[2 * v], xy[2 * v + 1], [&](std::uint32_t s) {
                double distance2 = 0.0;
                double const along = placeOn(s, v, &distance2);
                if (along >= 0.0) {
                    std::lock_guard<std::mutex> lock(found);
                    cuts.push_back(Cut{s, static_cast<int>(v), along, distance2});
                }
            });
        }
    };
    constexpr std::size_t BLOCK = 1 << 16;
    support::BlockWork(xy.size() / 2, BLOCK, 4 * BLOCK, look).finish();
    if (ringSides > 0 && !cuts.empty()) {
        keepRingSimple(cuts, segments, ringSides);
    }
    if (cuts.empty()) {
        return 0;
    }

    std::sort(cuts.begin(), cuts.end(), [](Cut const& p, Cut const& q) {
        if (p.segment != q.segment) {
            return p.segment < q.segment;
        }
        return p.along != q.along ? p.along < q.along : p.vertex < q.vertex;
    });
    std::vector<int> pieces;
    pieces.reserve(segments.size() + 2 * cuts.size());
    auto cut = cuts.begin();
    for (std::size_t s = 0; s < count; ++s) {
        int from = segments[2 * s];
        for (; cut != cuts.end() && cut->segment == s; ++cut) {
            pieces.push_back(from);
            pieces.push_back(cut->vertex);
            from = cut->vertex;
        }
        pieces.push_back(from);
        pieces.push_back(segments[2 * s + 1]);
    }
    segments.swap(pieces);
    return cuts.size();
}

} // namespace util
} // namespace tin
