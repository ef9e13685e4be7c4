/*
 * Splits segments that properly cross, over repeated rounds, until no fresh piece crosses another
 * or eight rounds have cut. Splitter keeps the current pieces. Each round it builds a PieceGrid
 * over them, finds crossing pairs cell by cell, and maps each crossing to an existing end, an
 * earlier made vertex (through MadeIndex) or a new vertex appended to the shared positions. It
 * then rebuilds the piece list in place order. The positions vector is held by reference and grows
 * as vertices are made, so grid and index read the same coordinates the cuts write.
 */
#include "orlin/util/CrossingSegmentSplitter.h"

#include "orlin/support/SegmentBand.h"

#include <geos/algorithm/Orientation.h>
#include <geos/geom/Coordinate.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace tin {
namespace util {

namespace {

// Ordinary input settles in one round and a cluster of crossings in two or three.
constexpr int MAXIMUM_ROUNDS = 8;
// A floor on the cell side of width / 4096 and height / 4096, so the grid has at most 4097 columns
// and 4097 rows however short the pieces are.
constexpr double MAXIMUM_CELLS_PER_SIDE = 4096.0;

// A stretch of an input segment between two vertex indices; origin is the index of the input
// segment it came from.
struct Piece {
    int from;
    int to;
    std::uint32_t origin;
    bool fresh; // cut in the last round: not yet tested against the others
};

// One cut of piece `piece` at vertex `vertex`; `along` is the unnormalised projection from
// along(), used only to order the cuts of one piece.
struct Cut {
    std::uint32_t piece;
    double along;
    int vertex;
};

// The pieces filed by the cells of a uniform grid they pass through (row by row over each
// piece's band, widened against rounding at the cells' borders).
class PieceGrid {
public:
    PieceGrid(std::vector<double> const& xy, std::vector<Piece> const& pieces) : m_xy(xy)
    {
        // The bounds start inverted so the first end sets them; the constructor is only reached
        // with at least two pieces.
        double xMin = std::numeric_limits<double>::max(), yMin = xMin;
        double xMax = -xMin, yMax = -xMin;
        for (Piece const& p : pieces) {
            for (int v : {p.from, p.to}) {
                xMin = std::min(xMin, x(v));
                xMax = std::max(xMax, x(v));
                yMin = std::min(yMin, y(v));
                yMax = std::max(yMax, y(v));
            }
        }
        double const width = xMax - xMin, height = yMax - yMin;
        double const magnitude = std::max({std::fabs(xMin), std::fabs(xMax), std::fabs(yMin), std::fabs(yMax)});
        // The margin scales with both extent and absolute magnitude, so far-off coordinates still
        // get a border wider than their rounding.
        m_margin = 1e-12 * (std::max(width, height) + magnitude);
        double const count = static_cast<double>(pieces.size());
        // Aims at about one cell per piece. For 100 pieces over 10 x 10 it gives side 1, and the
        // floors 10/4096 and 10/100 leave it at 1: 11 x 11 cells.
        double side = std::sqrt(width * height / count);
        // The max(width, height) / count floor keeps a flat extent (height 0 makes the square root
        // 0) from yielding cells of zero size.
        side = std::max({side, width / MAXIMUM_CELLS_PER_SIDE, height / MAXIMUM_CELLS_PER_SIDE,
                         std::max(width, height) / count});
        // Only when every end coincides is side still 0; 1 then gives a single cell.
        m_side = side > 0.0 ? side : 1.0;
        m_x0 = xMin;
        m_y0 = yMin;
        m_columns = static_cast<std::size_t>(width / m_side) + 1;
        m_rows = static_cast<std::size_t>(height / m_side) + 1;

        // Counting sort into a flat array: first count each cell's entries at c + 1, then
        // prefix-sum so m_start[c] is the cell's first slot.
        m_start.assign(m_columns * m_rows + 1, 0);
        for (Piece const& p : pieces) {
            forEachCell(p, [this](std::size_t c) { ++m_start[c + 1]; });
        }
        for (std::size_t c = 1; c < m_start.size(); ++c) {
            m_start[c] += m_start[c - 1];
        }
        m_filed.resize(m_start.back());
        // The second pass must visit exactly the cells the counting pass did, which holds since
        // forEachCell depends only on the piece and the grid. Filing by ascending k leaves each
        // cell's list in ascending piece order.
        std::vector<std::uint32_t> next(m_start.begin(), m_start.end() - 1);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            forEachCell(pieces[k], [&](std::size_t c) { m_filed[next[c]++] = static_cast<std::uint32_t>(k); });
        }
    }

    std::size_t cells() const { return m_start.size() - 1; }
    std::uint32_t const* begin(std::size_t c) const { return m_filed.data() + m_start[c]; }
    std::uint32_t const* end(std::size_t c) const { return m_filed.data() + m_start[c + 1]; }

private:
    double x(int v) const { return m_xy[2 * static_cast<std::size_t>(v)]; }
    double y(int v) const { return m_xy[2 * static_cast<std::size_t>(v) + 1]; }

    // Maps an offset from the grid origin to a row or column, clamping negatives to 0 and
    // overshoots (from the margin) to count - 1.
    std::size_t clamp(double offset, std::size_t count) const
    {
        double const c = std::floor(offset / m_side);
        return c <= 0.0 ? 0 : std::min(static_cast<std::size_t>(c), count - 1);
    }

    template <typename File>
    void forEachCell(Piece const& p, File&& file) const
    {
        double const ax = x(p.from), ay = y(p.from), bx = x(p.to), by = y(p.to);
        // Rows span the piece's y range widened by the margin on both sides.
        std::size_t const first = clamp(std::min(ay, by) - m_margin - m_y0, m_rows);
        std::size_t const last = clamp(std::max(ay, by) + m_margin - m_y0, m_rows);
        for (std::size_t r = first; r <= last; ++r) {
            double const low = m_y0 + static_cast<double>(r) * m_side - m_margin;
            double const high = low + m_side + 2.0 * m_margin;
            // x1 and x2 start as the piece's whole x span and are passed with the row's widened y
            // range to narrowToBand, so a long slanted piece is filed only in columns near where
            // it passes that row.
            double x1 = std::min(ax, bx), x2 = std::max(ax, bx);
            support::narrowToBand(ax, ay, bx, by, low, high, x1, x2);
            std::size_t const c1 = clamp(x1 - m_margin - m_x0, m_columns);
            std::size_t const c2 = clamp(x2 + m_margin - m_x0, m_columns);
            for (std::size_t c = c1; c <= c2; ++c) {
                file(r * m_columns + c);
            }
        }
    }

    std::vector<double> const& m_xy;
    double m_x0 = 0.0, m_y0 = 0.0, m_side = 1.0, m_margin = 0.0;
    std::size_t m_columns = 1, m_rows = 1;
    std::vector<std::uint32_t> m_start;
    std::vector<std::uint32_t> m_filed;
};

// The vertices made so far, by cells of the tolerance's size: a crossing looks for one within
// the tolerance in the nine cells around it.
class MadeIndex {
public:
    // A cell twice the tolerance wide means any vertex within the tolerance lies in the query's
    // own cell or one of its eight neighbours.
    explicit MadeIndex(double tolerance) : m_cell(2.0 * tolerance) {}

    void add(int v, double x, double y) { m_cells[key(cellOf(x), cellOf(y))].push_back(v); }

    // The vertex made first within the tolerance of (x, y), or -1.
    int near(std::vector<double> const& xy, double x, double y, double tolerance2) const
    {
        int found = -1;
        long long const cx = cellOf(x), cy = cellOf(y);
        for (long long i = cx - 1; i <= cx + 1; ++i) {
            for (long long j = cy - 1; j <= cy + 1; ++j) {
                auto it = m_cells.find(key(i, j));
                if (it == m_cells.end()) {
                    continue;
                }
                for (int v : it->second) {
                    double const dx = xy[2 * static_cast<std::size_t>(v)] - x;
                    double const dy = xy[2 * static_cast<std::size_t>(v) + 1] - y;
                    // Ties and several hits resolve to the lowest index, the vertex made first, so
                    // the answer does not depend on the hash map's order.
                    if (dx * dx + dy * dy <= tolerance2 && (found < 0 || v < found)) {
                        found = v;
                    }
                }
            }
        }
        return found;
    }

private:
    long long cellOf(double v) const { return static_cast<long long>(std::floor(v / m_cell)); }
    static std::uint64_t key(long long i, long long j)
    {
        // Combines the two cell numbers into one map key; distinct cells may share a key, which
        // near() tolerates since it checks each vertex's distance.
        return static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(j);
    }

    double m_cell;
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
};

class Splitter {
public:
    Splitter(std::vector<double>& xy, std::vector<int>& segments, double tolerance)
        : m_xy(xy), m_segments(segments), m_tolerance2(tolerance * tolerance), m_made(tolerance)
    {
        // Every input segment starts as one fresh piece, so the first round tests all pairs.
        std::size_t const count = segments.size() / 2;
        m_pieces.reserve(count);
        for (std::size_t s = 0; s < count; ++s) {
            m_pieces.push_back(Piece{segments[2 * s], segments[2 * s + 1], static_cast<std::uint32_t>(s), true});
        }
        // The vertex count before any are made, for counting made vertices afterwards.
        m_inputCount = xy.size() / 2;
    }

    CrossingSegmentSplitter::Outcome run()
    {
        CrossingSegmentSplitter::Outcome outcome;
        // Each round tests, then cuts. Finding pairs in round 8 marks the outcome unsettled
        // without cutting, so at most eight rounds cut.
        for (int round = 0; m_pieces.size() > 1; ++round) {
            std::vector<std::uint64_t> pairs = crossingPairs();
            if (pairs.empty()) {
                break;
            }
            if (round == MAXIMUM_ROUNDS) {
                outcome.settled = false;
                break;
            }
            // Counts cut entries across rounds, including one that met a vertex already its
            // piece's start.
            outcome.cuts += cut(pairs);
        }
        outcome.made = m_xy.size() / 2 - m_inputCount;
        // Nothing cut: segments are left as given and origin is the identity.
        if (outcome.cuts == 0) {
            outcome.origin.resize(m_pieces.size());
            for (std::size_t k = 0; k < m_pieces.size(); ++k) {
                outcome.origin[k] = static_cast<std::uint32_t>(k);
            }
            return outcome;
        }
        // Pieces replace the segment list in their order, so each segment's pieces stand where it
        // stood, and origin lines up with the new list.
        m_segments.clear();
        outcome.origin.reserve(m_pieces.size());
        for (Piece const& p : m_pieces) {
            m_segments.push_back(p.from);
            m_segments.push_back(p.to);
            outcome.origin.push_back(p.origin);
        }
        return outcome;
    }

private:
    double x(int v) const { return m_xy[2 * static_cast<std::size_t>(v)]; }
    double y(int v) const { return m_xy[2 * static_cast<std::size_t>(v) + 1]; }
    geos::geom::Coordinate at(int v) const { return geos::geom::Coordinate(x(v), y(v)); }

    bool cross(Piece const& p, Piece const& q) const
    {
        using geos::algorithm::Orientation;
        // Proper crossings only: an end of q on p's line (index 0) or both ends on one side is
        // rejected; the same check then runs with the roles swapped.
        int const c = Orientation::index(at(p.from), at(p.to), at(q.from));
        if (c == 0) {
            return false;
        }
        int const d = Orientation::index(at(p.from), at(p.to), at(q.to));
        if (d != -c) {
            return false;
        }
        int const a = Orientation::index(at(q.from), at(q.to), at(p.from));
        if (a == 0) {
            return false;
        }
        return Orientation::index(at(q.from), at(q.to), at(p.to)) == -a;
    }

    // Pairs of pieces, one of them fresh, sharing no end, that cross; each pair once, as
    // (lower << 32 | higher).
    std::vector<std::uint64_t> crossingPairs() const
    {
        std::vector<std::uint64_t> pairs;
        PieceGrid const grid(m_xy, m_pieces);
        for (std::size_t c = 0; c < grid.cells(); ++c) {
            for (auto i = grid.begin(c); i != grid.end(c); ++i) {
                Piece const& p = m_pieces[*i];
                double const pxMin = std::min(x(p.from), x(p.to)), pxMax = std::max(x(p.from), x(p.to));
                double const pyMin = std::min(y(p.from), y(p.to)), pyMax = std::max(y(p.from), y(p.to));
                for (auto j = i + 1; j != grid.end(c); ++j) {
                    Piece const& q = m_pieces[*j];
                    // Pairs of two unchanged pieces were tested in an earlier round and are
                    // skipped.
                    if (!p.fresh && !q.fresh) {
                        continue;
                    }
                    // A cheap bounding-box rejection before the orientation tests.
                    if (std::max(x(q.from), x(q.to)) < pxMin || std::min(x(q.from), x(q.to)) > pxMax ||
                        std::max(y(q.from), y(q.to)) < pyMin || std::min(y(q.from), y(q.to)) > pyMax) {
                        continue;
                    }
                    // Pieces sharing an end meet there and are not cut.
                    if (p.from == q.from || p.from == q.to || p.to == q.from || p.to == q.to) {
                        continue;
                    }
                    if (cross(p, q)) {
                        std::uint64_t const lo = std::min(*i, *j), hi = std::max(*i, *j);
                        pairs.push_back(lo << 32 | hi);
                    }
                }
            }
        }
        // A pair filed together in several cells is found once per shared cell; sort and unique
        // keep one copy.
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        return pairs;
    }

    // The crossing of two pieces that cross, from the differences of their coordinates (exact
    // in extended precision) along the first.
    std::pair<double, double> crossing(Piece const& p, Piece const& q) const
    {
        // Differences are taken after widening to long double. For p from (0,0) to (2,0) and q
        // from (1,-1) to (1,1): u = (2,0), v = (0,2), w = (1,-1), t = 2/4 = 0.5, giving (1,0).
        long double const ax = x(p.from), ay = y(p.from);
        long double const ux = x(p.to) - ax, uy = y(p.to) - ay;
        long double const vx = x(q.to) - static_cast<long double>(x(q.from));
        long double const vy = y(q.to) - static_cast<long double>(y(q.from));
        long double const wx = x(q.from) - ax, wy = y(q.from) - ay;
        long double t = (wx * vy - wy * vx) / (ux * vy - uy * vx);
        // The clamp keeps a rounded t on the piece's own span.
        t = std::min(1.0L, std::max(0.0L, t));
        return {static_cast<double>(ax + t * ux), static_cast<double>(ay + t * uy)};
    }

    // The vertex that stands for a crossing at (cx, cy) of pieces p and q: an end within the
    // tolerance (the nearer), a vertex made before within it, or a new one.
    int vertexFor(double cx, double cy, Piece const& p, Piece const& q)
    {
        int best = -1;
        // Starting at tolerance squared admits only ends within the tolerance. With <=, an equally
        // near end later in the list replaces an earlier one.
        double bestDistance2 = m_tolerance2;
        for (int v : {p.from, p.to, q.from, q.to}) {
            double const dx = x(v) - cx, dy = y(v) - cy;
            double const d2 = dx * dx + dy * dy;
            if (d2 <= bestDistance2) {
                best = v;
                bestDistance2 = d2;
            }
        }
        if (best >= 0) {
            return best;
        }
        int const made = m_made.near(m_xy, cx, cy, m_tolerance2);
        if (made >= 0) {
            return made;
        }
        // A new vertex takes the next index and is registered so later crossings near it snap to
        // it.
        auto const v = static_cast<int>(m_xy.size() / 2);
        m_xy.push_back(cx);
        m_xy.push_back(cy);
        m_made.add(v, cx, cy);
        return v;
    }

    // The dot product of (v - from) with (to - from), not divided by length; it increases along
    // the piece, which is all the ordering needs. For (0,0) to (2,0) and v at (1,0) it is 2.
    double along(Piece const& p, int v) const
    {
        return (x(v) - x(p.from)) * (x(p.to) - x(p.from)) + (y(v) - y(p.from)) * (y(p.to) - y(p.from));
    }

    // Cuts both pieces of every pair at their crossing; the pieces of a cut piece take its
    // place in order from its first end and are fresh.
    std::size_t cut(std::vector<std::uint64_t> const& pairs)
    {
        std::vector<Cut> cuts;
        for (std::uint64_t pair : pairs) {
            auto const i = static_cast<std::uint32_t>(pair >> 32), j = static_cast<std::uint32_t>(pair);
            auto const [cx, cy] = crossing(m_pieces[i], m_pieces[j]);
            int const v = vertexFor(cx, cy, m_pieces[i], m_pieces[j]);
            for (std::uint32_t k : {i, j}) {
                Piece const& p = m_pieces[k];
                // A crossing snapped to one of this piece's ends leaves the piece whole.
                if (v != p.from && v != p.to) {
                    cuts.push_back(Cut{k, along(p, v), v});
                }
            }
        }
        // Sorting by piece, then position along it, then vertex, groups each piece's cuts in order
        // from its first end.
        std::sort(cuts.begin(), cuts.end(), [](Cut const& a, Cut const& b) {
            if (a.piece != b.piece) {
                return a.piece < b.piece;
            }
            return a.along != b.along ? a.along < b.along : a.vertex < b.vertex;
        });
        std::vector<Piece> pieces;
        pieces.reserve(m_pieces.size() + cuts.size());
        auto next = cuts.begin();
        for (std::uint32_t k = 0; k < m_pieces.size(); ++k) {
            Piece const& p = m_pieces[k];
            if (next == cuts.end() || next->piece != k) {
                // Uncut pieces become stale. A round whose crossings all snap to ends therefore
                // leaves nothing fresh, and the next round finds no pairs.
                pieces.push_back(Piece{p.from, p.to, p.origin, false});
                continue;
            }
            int from = p.from;
            for (; next != cuts.end() && next->piece == k; ++next) {
                // Skips repeated cuts at the same vertex, which would otherwise make a zero-length
                // piece.
                if (next->vertex != from) {
                    pieces.push_back(Piece{from, next->vertex, p.origin, true});
                    from = next->vertex;
                }
            }
            if (from != p.to) {
                pieces.push_back(Piece{from, p.to, p.origin, true});
            }
        }
        m_pieces.swap(pieces);
        return cuts.size();
    }

    std::vector<double>& m_xy;
    std::vector<int>& m_segments;
    double m_tolerance2;
    MadeIndex m_made;
    std::vector<Piece> m_pieces;
    std::size_t m_inputCount = 0;
};

} // namespace

CrossingSegmentSplitter::Outcome CrossingSegmentSplitter::split(std::vector<double>& positions,
                                                                std::vector<int>& segments, double tolerance)
{
    // Positions and segments are changed in place; the Splitter lives only for this call.
    return Splitter(positions, segments, tolerance).run();
}

} // namespace util
} // namespace tin
