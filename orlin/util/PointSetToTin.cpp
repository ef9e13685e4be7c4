#include "orlin/util/PointSetToTin.h"

#include "orlin/core/Breakline.h"
#include "orlin/core/Edge.h"
#include "orlin/core/Point.h"
#include "orlin/core/Point2D.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/PointRing.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Polygon.h"
#include "orlin/core/Rect.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/support/AddressMapT.h"
#include "orlin/support/AlignedMapping.h"
#include "orlin/support/BlockWork.h"
#include "orlin/support/HashMix.h"
#include "orlin/support/LargeTableAllocatorT.h"
#include "orlin/support/PlanCellGrid.h"
#include "orlin/support/Prefetch.h"
#include "orlin/support/ProductDifference.h"
#include "orlin/util/AssertError.h"
#include "orlin/util/CrossingSegmentSplitter.h"
#include "orlin/util/NearPointSegmentSplitter.h"
#include "orlin/util/PointResolution.h"
#include "orlin/util/PointSetModifier.h"
#include "orlin/util/TinModifier.h"
#include "orlin/util/TriangleRecord.h"
#include "orlin/util/VertexSnapping.h"

#include <common/exception/RuntimeException.h>
#include <trianglecui/TriangleProcess.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <limits>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tin {
namespace util {

using core::Breakline;
using core::Point;
using core::Point2D;
using core::PointRing;
using core::PointSet;
using core::Tin;
using core::Triangle;

namespace {

using PointPtr = std::shared_ptr<Point>;
using BreaklineList = std::vector<std::shared_ptr<Breakline>>;

// Asks for huge pages under a buffer of the C heap that is about to be written for the first
// time (reserved, not yet filled): a survey-sized array then costs one page fault per 2 MiB
// instead of one per 4 KiB. Memory the heap hands out again was touched before and is left as
// it is.
void adviseHugePages(void const* data, std::size_t bytes)
{
    support::AlignedMapping::adviseHugePages(const_cast<void*>(data), bytes);
}

// The vertices of a run by exact position (-0 and +0 alike): open addressing over
// indices into the run's point list, so that a survey of a million points costs one
// flat array instead of a hash node per point. Each slot keeps 32 bits of its position's
// hash beside the index: a probe that passes another position compares the tags, not the
// positions, so it reads no point list entry at random.
class PositionTable {
public:
    // Room for count vertices without regrowing.
    void reserve(std::size_t count, std::vector<double> const& xy)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * count) {
            capacity *= 2;
        }
        if (capacity > m_slots.size()) {
            resize(capacity, xy);
        }
    }

    // The vertex at the position, or -1.
    int find(std::vector<double> const& xy, double x, double y) const
    {
        if (m_slots.empty()) {
            return -1;
        }
        std::uint64_t h = hash(x, y);
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
            std::uint64_t e = m_slots[slot];
            if (e == EMPTY) {
                return -1;
            }
            if (tagOf(e) == tagOf(h) && at(xy, indexOf(e), x, y)) {
                return indexOf(e);
            }
        }
    }

    // Files vertex index (its position is in xy, its hash is h) unless a vertex stands
    // there already; returns the vertex at the position either way.
    int insert(std::vector<double> const& xy, int index, std::uint64_t h)
    {
        reserve(m_count + 1, xy);
        double x = xy[2 * static_cast<std::size_t>(index)];
        double y = xy[2 * static_cast<std::size_t>(index) + 1];
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
            std::uint64_t e = m_slots[slot];
            if (e == EMPTY) {
                m_slots[slot] = entry(h, index);
                ++m_count;
                return index;
            }
            if (tagOf(e) == tagOf(h) && at(xy, indexOf(e), x, y)) {
                return indexOf(e);
            }
        }
    }

    // The slot where a search for the hash begins, for the caller to prefetch. (A
    // prefetch inside a const member of a local class is dropped: the compiler finds the
    // member free of effects and removes its calls.) Requires a reserved table.
    std::uint64_t const* home(std::uint64_t h) const { return &m_slots[h & (m_slots.size() - 1)]; }

    static std::uint64_t hash(double x, double y)
    {
        return support::mixWords(support::coordinateBits(x), support::coordinateBits(y));
    }

    void release()
    {
        Slots().swap(m_slots);
        m_count = 0;
    }

private:
    using Slots = std::vector<std::uint64_t, support::LargeTableAllocatorT<std::uint64_t>>;
    static constexpr std::uint64_t EMPTY = ~std::uint64_t(0);

    // The tag is the hash's high half, the home slot comes from its low bits.
    static std::uint64_t entry(std::uint64_t h, int index)
    {
        return (h & 0xFFFFFFFF00000000ull) | static_cast<std::uint32_t>(index);
    }
    static std::uint64_t tagOf(std::uint64_t e) { return e >> 32; }
    static int indexOf(std::uint64_t e) { return static_cast<int>(static_cast<std::uint32_t>(e)); }

    static bool at(std::vector<double> const& xy, int v, double x, double y)
    {
        auto i = 2 * static_cast<std::size_t>(v);
        return xy[i] == x && xy[i + 1] == y;
    }

    void resize(std::size_t capacity, std::vector<double> const& xy)
    {
        Slots old(capacity, EMPTY);
        old.swap(m_slots);
        std::size_t mask = capacity - 1;
        for (std::uint64_t e : old) {
            if (e == EMPTY) {
                continue;
            }
            auto i = 2 * static_cast<std::size_t>(indexOf(e));
            std::size_t slot = hash(xy[i], xy[i + 1]) & mask;
            while (m_slots[slot] != EMPTY) {
                slot = (slot + 1) & mask;
            }
            m_slots[slot] = e;
        }
    }

    Slots m_slots;
    std::size_t m_count = 0;
};

// The input of one triangulation run: vertices by exact position, the flat point
// list and the segment list, as the triangulation process takes them. Vertices refer
// to the shared pointers of the caller's point list and of the ring, which the run
// keeps: a million reference counts need not be raised and dropped again.
struct Run {
    // A segment as first cut at the points beside it, before any crossing: the line along which
    // a vertex made on it takes its elevation.
    struct Base {
        double ax, ay, az, bx, by, bz;
    };

    PositionTable table;
    std::vector<PointPtr> ringPoints;
    std::vector<PointPtr const*, support::LargeTableAllocatorT<PointPtr const*>> vertices;
    std::vector<double> pointList; // the type the triangulation process takes
    std::vector<int> segments;
    // The vertices from the caller's lists come first; those the run made (crossings) follow,
    // their points held in `made` and set only once the run's vertices are final.
    std::size_t inputVertices = 0;
    std::deque<PointPtr> made;
    std::vector<Base> bases;
    std::vector<std::uint32_t> segmentBase; // per segment
    // The bases below this are pieces of the region ring's sides.
    std::size_t ringPieces = 0;

    int find(double x, double y) const { return table.find(pointList, x, y); }
    PointPtr const& vertex(std::size_t i) const { return *vertices[i]; }
};

std::string positionMessage(char const* text, double x, double y)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << text << x << ", " << y << ")";
    return s.str();
}

// The ring's corners, then the points, each position once (the first point there
// stands for it and gets its vertex index as id). Two passes: the first reads the points
// in list order into the position list and hashes them, streaming; the second files
// them, its only random accesses being the table slots, which it loads far ahead.
void addVertices(Run& run, std::size_t sides, std::vector<PointPtr> const& points)
{
    std::size_t const count = sides + points.size();
    auto candidate = [&](std::size_t k) -> PointPtr const& {
        return k < sides ? run.ringPoints[k] : points[k - sides];
    };
    std::vector<double>& xy = run.pointList;
    xy.reserve(2 * count);
    adviseHugePages(xy.data(), 2 * count * sizeof(double));
    xy.resize(2 * count);
    run.vertices.reserve(count);
    run.table.reserve(count, xy);

    std::vector<std::uint64_t, support::LargeTableAllocatorT<std::uint64_t>> hashes(count);
    for (std::size_t k = 0; k < count; ++k) {
        Point const& p = *candidate(k);
        xy[2 * k] = p.x();
        xy[2 * k + 1] = p.y();
        hashes[k] = PositionTable::hash(p.x(), p.y());
    }

    // A kept position moves down to the next vertex slot; moving never overtakes reading.
    constexpr std::size_t AHEAD = 32;
    for (std::size_t k = 0; k < std::min(AHEAD, count); ++k) {
        support::prefetchLine(run.table.home(hashes[k]));
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (k + AHEAD < count) {
            support::prefetchLine(run.table.home(hashes[k + AHEAD]));
        }
        xy[2 * kept] = xy[2 * k];
        xy[2 * kept + 1] = xy[2 * k + 1];
        auto const index = static_cast<int>(kept);
        if (run.table.insert(xy, index, hashes[k]) != index) {
            continue;
        }
        PointPtr const& p = candidate(k);
        p->setId(index);
        run.vertices.push_back(&p);
        ++kept;
    }
    xy.resize(2 * kept);
    run.inputVertices = kept;
}

int vertexAt(Run const& run, Point const& p)
{
    int v = run.find(p.x(), p.y());
    if (v < 0) {
        throw AssertError(positionMessage("Point not found in getPointAt at (", p.x(), p.y()));
    }
    return v;
}

bool isVertex(Run const& run, Point const& p)
{
    return run.find(p.x(), p.y()) >= 0;
}

// Pairs of run vertices (as indices of the run at the time) that are to be one vertex.
using VertexPairs = std::vector<std::pair<int, int>>;

// How near two vertices, or a vertex and a segment, may come before they count as one: no
// area by the library's own measure, widened to a few units in the last place of the ring's
// coordinates far from the origin (the run's points lie inside its ring).
double noAreaTolerance(Run const& run)
{
    double magnitude = 0.0;
    for (auto const& p : run.ringPoints) {
        magnitude = std::max({magnitude, std::fabs(p->x()), std::fabs(p->y())});
    }
    return NearPointSegmentSplitter::widenedTolerance(VertexSnapping::NO_HEIGHT, magnitude);
}

// Crossings this near (m) one another, or an end of their segments, are one vertex, and so are
// two corners of a triangle of no area; farther apart, a segment beside a corner is cut there.
// The point factory takes positions that near for one.
constexpr double JOIN_DISTANCE = 1e-8;

// Corners of a triangle of no area that are all crossings are joined this near (m). Breaklines
// crossing at small angles a few 1e-9 apart put their crossings farther apart than they lie
// off one another's lines; joined, the breaklines bend by a tenth of a micrometre at most.
constexpr double CROSSING_JOIN_DISTANCE = 1e-7;

// Triangulations of one run at most. A mending rarely needs a third: crossings within the join
// distance of one another are one vertex from the start.
constexpr int MAXIMUM_RUNS = 5;
// What a test puts in place of MAXIMUM_RUNS (see setMaximumRunsForTests), or 0.
std::atomic<int> maximumRunsForTests{0};

int maximumRuns()
{
    int const forced = maximumRunsForTests.load();
    return forced > 0 ? forced : MAXIMUM_RUNS;
}

// The run vertex at output vertex i, or -1 for a vertex the triangulation added.
int inputVertex(triangleio_t const& out, Run const& run, int i)
{
    double const x = out.pointlist[2 * i], y = out.pointlist[2 * i + 1];
    if (i < static_cast<int>(run.vertices.size()) && run.pointList[2 * i] == x && run.pointList[2 * i + 1] == y) {
        return i;
    }
    return run.find(x, y);
}

// The output triangles under the tolerance high over their longest side, in list order. One
// pass reading their corners' positions, in blocks side by side on a survey (such triangles are
// rare: the blocks share one list under a lock).
std::vector<std::size_t> thinTriangles(triangleio_t const& out, double tolerance)
{
    std::vector<std::size_t> thin;
    std::mutex found;
    // Room for the rounding of the measure: a triangle at the tolerance itself counts.
    double const bound = tolerance * tolerance * (1.0 + 1e-9);
    double const* xy = out.pointlist;
    auto scan = [&](std::size_t begin, std::size_t end) {
        for (std::size_t t = begin; t < end; ++t) {
            int const* c = out.trianglelist + 3 * t;
            double const ax = xy[2 * c[0]], ay = xy[2 * c[0] + 1];
            double const ux = xy[2 * c[1]] - ax, uy = xy[2 * c[1] + 1] - ay;
            double const vx = xy[2 * c[2]] - ax, vy = xy[2 * c[2] + 1] - ay;
            double const wx = vx - ux, wy = vy - uy;
            double const longest = std::max({ux * ux + uy * uy, vx * vx + vy * vy, wx * wx + wy * wy});
            if (support::plainlyAtLeast(ux, vy, uy, vx, bound * longest)) {
                continue; // nearly every triangle of a survey
            }
            double const twiceArea = support::differenceOfProducts(ux, vy, uy, vx);
            if (twiceArea * twiceArea < bound * longest) {
                std::lock_guard<std::mutex> lock(found);
                thin.push_back(t);
            }
        }
    };
    constexpr std::size_t BLOCK = 1 << 16;
    support::BlockWork(static_cast<std::size_t>(std::max(0, out.numberoftriangles)), BLOCK, 4 * BLOCK, scan).finish();
    std::sort(thin.begin(), thin.end());
    return thin;
}

// A run segment to be cut at a vertex beside it.
struct SegmentCut {
    std::size_t segment;
    int vertex;

    bool operator<(SegmentCut const& o) const { return segment != o.segment ? segment < o.segment : vertex < o.vertex; }
    bool operator==(SegmentCut const& o) const { return segment == o.segment && vertex == o.vertex; }
};

// What a triangulation of the run shows to mend before it is made again.
struct Mending {
    VertexPairs joins;
    std::vector<SegmentCut> cuts;

    bool empty() const { return joins.empty() && cuts.empty(); }
};

// For every triangle of no area (`thin`): when the corner opposite its longest side stands within
// the join distance of an end of that side (the crossing join distance where all three corners
// are crossings), every two of its corners that near are joined. Two points that near are each
// other's nearest, which a Delaunay triangulation joins; so are those that, a little farther
// apart than the tolerance, still leave a triangle of no area. Otherwise each run segment ending
// at one of its corners is cut at each other corner standing within the join distance beside
// it, the foot strictly between the segment's ends: the segment under its longest side, or the
// one a strip of such triangles leans on. A triangle with a vertex the triangulation added, or
// with no segment near, is left.
Mending mendingOf(triangleio_t const& out, Run const& run, std::vector<std::size_t> const& thin, double tolerance)
{
    Mending mending;
    double const join = std::max(JOIN_DISTANCE, tolerance);
    std::vector<double> const& xy = run.pointList;
    auto distance2 = [&xy](int a, int b) {
        double const dx = xy[2 * static_cast<std::size_t>(a)] - xy[2 * static_cast<std::size_t>(b)];
        double const dy = xy[2 * static_cast<std::size_t>(a) + 1] - xy[2 * static_cast<std::size_t>(b) + 1];
        return dx * dx + dy * dy;
    };
    // Whether v stands within the join distance beside segment s, between its ends.
    auto beside = [&](std::size_t s, int v) {
        int const a = run.segments[2 * s], b = run.segments[2 * s + 1];
        if (v == a || v == b) {
            return false;
        }
        auto const ia = 2 * static_cast<std::size_t>(a), ib = 2 * static_cast<std::size_t>(b);
        auto const iv = 2 * static_cast<std::size_t>(v);
        double const dx = xy[ib] - xy[ia], dy = xy[ib + 1] - xy[ia + 1];
        double const px = xy[iv] - xy[ia], py = xy[iv + 1] - xy[ia + 1];
        double const length2 = dx * dx + dy * dy, along = px * dx + py * dy;
        double const cross = support::differenceOfProducts(dx, py, dy, px);
        return along > 0.0 && along < length2 && cross * cross <= join * join * length2;
    };
    std::unordered_multimap<int, std::size_t> segmentsAt;
    std::vector<char> onRing; // per vertex: an end of a ring piece
    auto const ringPiece = [&run](std::size_t s) { return run.segmentBase[s] < run.ringPieces; };
    for (std::size_t t : thin) {
        int const* c = out.trianglelist + 3 * t;
        int const v[3] = {inputVertex(out, run, c[0]), inputVertex(out, run, c[1]), inputVertex(out, run, c[2])};
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) {
            continue;
        }
        int side = 0; // from corner side to corner side + 1
        for (int k = 1; k < 3; ++k) {
            if (distance2(v[k], v[(k + 1) % 3]) > distance2(v[side], v[(side + 1) % 3])) {
                side = k;
            }
        }
        int const a = v[side], b = v[(side + 1) % 3], apex = v[(side + 2) % 3];
        double const toA = distance2(apex, a), toB = distance2(apex, b);
        bool const crossingsOnly = static_cast<std::size_t>(std::min({a, b, apex})) >= run.inputVertices;
        double const reach = crossingsOnly ? std::max(join, CROSSING_JOIN_DISTANCE) : join;
        if (std::min(toA, toB) <= reach * reach) {
            // Every two corners that near: a cluster goes in one run.
            for (int k = 0; k < 3; ++k) {
                int const p = v[k], q = v[(k + 1) % 3];
                if (distance2(p, q) <= reach * reach) {
                    mending.joins.emplace_back(std::min(p, q), std::max(p, q));
                }
            }
            continue;
        }
        if (segmentsAt.empty()) {
            onRing.assign(run.vertices.size(), 0);
            for (std::size_t s = 0; s < run.segments.size() / 2; ++s) {
                segmentsAt.emplace(run.segments[2 * s], s);
                segmentsAt.emplace(run.segments[2 * s + 1], s);
                if (ringPiece(s)) {
                    onRing[static_cast<std::size_t>(run.segments[2 * s])] = 1;
                    onRing[static_cast<std::size_t>(run.segments[2 * s + 1])] = 1;
                }
            }
        }
        for (int end : v) {
            auto const range = segmentsAt.equal_range(end);
            for (auto it = range.first; it != range.second; ++it) {
                for (int corner : v) {
                    // A ring side cut at a vertex of the ring would make the ring touch itself
                    // (a region thinner than the join distance folds flat, and its points go).
                    if (ringPiece(it->second) && onRing[static_cast<std::size_t>(corner)]) {
                        continue;
                    }
                    if (beside(it->second, corner)) {
                        mending.cuts.push_back(SegmentCut{it->second, corner});
                    }
                }
            }
        }
    }
    std::sort(mending.joins.begin(), mending.joins.end());
    mending.joins.erase(std::unique(mending.joins.begin(), mending.joins.end()), mending.joins.end());
    std::sort(mending.cuts.begin(), mending.cuts.end());
    mending.cuts.erase(std::unique(mending.cuts.begin(), mending.cuts.end()), mending.cuts.end());
    return mending;
}

// Where a triangle of no area stands on a side no segment holds, that side is turned to the
// other diagonal of the quadrilateral the triangle makes with the one across it, when both
// triangles then have their area: a corner a rounding beside the chord between two vertices
// far apart for a join (crossings of breaklines at a small angle, say), where the Delaunay
// triangulation keeps the chord since the triangle across it is as thin. The output is no
// longer Delaunay there. A few passes, each turning sides of distinct triangles.
void turnThinSides(triangleio_t& out, Run const& run, std::vector<std::size_t> thin, double tolerance)
{
    double const bound = tolerance * tolerance * (1.0 + 1e-9);
    double const* xy = out.pointlist;
    auto hasArea = [&](int a, int b, int c) {
        double const ax = xy[2 * a], ay = xy[2 * a + 1];
        double const ux = xy[2 * b] - ax, uy = xy[2 * b + 1] - ay, vx = xy[2 * c] - ax, vy = xy[2 * c + 1] - ay;
        double const wx = vx - ux, wy = vy - uy;
        double const longest = std::max({ux * ux + uy * uy, vx * vx + vy * vy, wx * wx + wy * wy});
        double const twiceArea = support::differenceOfProducts(ux, vy, uy, vx);
        return twiceArea > 0.0 && twiceArea * twiceArea >= bound * longest;
    };
    auto key = [](int a, int b) {
        return static_cast<std::uint64_t>(std::min(a, b)) << 32 | static_cast<std::uint32_t>(std::max(a, b));
    };
    std::unordered_set<std::uint64_t> held;
    for (std::size_t s = 0; s + 1 < run.segments.size(); s += 2) {
        held.insert(key(run.segments[s], run.segments[s + 1]));
    }
    auto const count = static_cast<std::size_t>(std::max(0, out.numberoftriangles));
    constexpr int PASSES = 4;
    for (int pass = 0; pass < PASSES; ++pass) {
        if (pass > 0) {
            thin = thinTriangles(out, tolerance);
        }
        // The side each thin triangle would turn (its longest), by its ends' output indices.
        std::unordered_map<std::uint64_t, std::size_t> wanted;
        std::vector<char> end(static_cast<std::size_t>(out.numberofpoints), 0);
        for (std::size_t t : thin) {
            int const* c = out.trianglelist + 3 * t;
            int side = 0;
            auto length2 = [&](int k) {
                double const dx = xy[2 * c[(k + 1) % 3]] - xy[2 * c[k]];
                double const dy = xy[2 * c[(k + 1) % 3] + 1] - xy[2 * c[k] + 1];
                return dx * dx + dy * dy;
            };
            for (int k = 1; k < 3; ++k) {
                side = length2(k) > length2(side) ? k : side;
            }
            int const a = c[side], b = c[(side + 1) % 3];
            int const ra = inputVertex(out, run, a), rb = inputVertex(out, run, b);
            if (ra < 0 || rb < 0 || held.count(key(ra, rb)) > 0) {
                continue;
            }
            wanted.emplace(key(a, b), t);
            end[static_cast<std::size_t>(a)] = end[static_cast<std::size_t>(b)] = 1;
        }
        if (wanted.empty()) {
            return;
        }
        std::vector<std::pair<std::size_t, std::size_t>> across;
        for (std::size_t u = 0; u < count; ++u) {
            int const* c = out.trianglelist + 3 * u;
            for (int k = 0; k < 3; ++k) {
                int const p = c[k], q = c[(k + 1) % 3];
                if (!end[static_cast<std::size_t>(p)] || !end[static_cast<std::size_t>(q)]) {
                    continue;
                }
                auto const it = wanted.find(key(p, q));
                if (it != wanted.end() && it->second != u) {
                    across.emplace_back(it->second, u);
                }
            }
        }
        std::unordered_set<std::size_t> turned;
        for (auto const& [t, u] : across) {
            if (turned.count(t) > 0 || turned.count(u) > 0) {
                continue;
            }
            int* ct = out.trianglelist + 3 * t;
            int* cu = out.trianglelist + 3 * u;
            int k = 0; // the side runs from ct[k] to ct[k + 1]
            while (!((ct[k] == cu[0] || ct[k] == cu[1] || ct[k] == cu[2]) &&
                     (ct[(k + 1) % 3] == cu[0] || ct[(k + 1) % 3] == cu[1] || ct[(k + 1) % 3] == cu[2]))) {
                ++k;
            }
            int const a = ct[k], b = ct[(k + 1) % 3], apex = ct[(k + 2) % 3];
            int const w = cu[0] != a && cu[0] != b ? cu[0] : (cu[1] != a && cu[1] != b ? cu[1] : cu[2]);
            if (!hasArea(a, w, apex) || !hasArea(w, b, apex)) {
                continue;
            }
            ct[0] = a;
            ct[1] = w;
            ct[2] = apex;
            cu[0] = w;
            cu[1] = b;
            cu[2] = apex;
            turned.insert(t);
            turned.insert(u);
        }
        if (turned.empty()) {
            return;
        }
    }
}

// Replaces each segment cut by its pieces through the cutting vertices, in order along it, where
// it stood in the list; the pieces keep the segment's base.
void cutSegments(Run& run, std::vector<SegmentCut> cuts)
{
    auto along = [&run](SegmentCut const& c) {
        auto const a = 2 * static_cast<std::size_t>(run.segments[2 * c.segment]);
        auto const b = 2 * static_cast<std::size_t>(run.segments[2 * c.segment + 1]);
        auto const v = 2 * static_cast<std::size_t>(c.vertex);
        std::vector<double> const& xy = run.pointList;
        return (xy[v] - xy[a]) * (xy[b] - xy[a]) + (xy[v + 1] - xy[a + 1]) * (xy[b + 1] - xy[a + 1]);
    };
    std::sort(cuts.begin(), cuts.end(), [&](SegmentCut const& p, SegmentCut const& q) {
        if (p.segment != q.segment) {
            return p.segment < q.segment;
        }
        double const ap = along(p), aq = along(q);
        return ap != aq ? ap < aq : p.vertex < q.vertex;
    });
    std::vector<int> segments;
    std::vector<std::uint32_t> base;
    segments.reserve(run.segments.size() + 2 * cuts.size());
    base.reserve(run.segmentBase.size() + cuts.size());
    auto next = cuts.begin();
    for (std::size_t s = 0; s < run.segments.size() / 2; ++s) {
        int from = run.segments[2 * s];
        int const to = run.segments[2 * s + 1];
        auto piece = [&](int a, int b) {
            segments.push_back(a);
            segments.push_back(b);
            base.push_back(run.segmentBase[s]);
        };
        for (; next != cuts.end() && next->segment == s; ++next) {
            if (next->vertex != from && next->vertex != to) {
                piece(from, next->vertex);
                from = next->vertex;
            }
        }
        piece(from, to);
    }
    run.segments.swap(segments);
    run.segmentBase.swap(base);
}

// Makes each group of paired vertices one vertex, the first entered standing for it as for
// points at one position: the others leave the point list and the position table, take its
// index as their id, and the segments ending at them end at it (a segment within one group
// goes). The run's indices close up.
void mergeVertices(Run& run, VertexPairs const& pairs)
{
    std::size_t const count = run.vertices.size();
    std::vector<int> root(count);
    for (std::size_t k = 0; k < count; ++k) {
        root[k] = static_cast<int>(k);
    }
    auto find = [&root](int k) {
        while (root[static_cast<std::size_t>(k)] != k) {
            k = root[static_cast<std::size_t>(k)] = root[static_cast<std::size_t>(root[static_cast<std::size_t>(k)])];
        }
        return k;
    };
    for (auto const& [a, b] : pairs) {
        int const ra = find(a), rb = find(b);
        root[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
    }
    std::vector<int> index(count);
    int kept = 0;
    std::size_t keptInputs = 0;
    for (std::size_t k = 0; k < count; ++k) {
        int const r = find(static_cast<int>(k));
        bool const stays = r == static_cast<int>(k);
        index[k] = stays ? kept++ : index[static_cast<std::size_t>(r)];
        keptInputs += stays && k < run.inputVertices ? 1 : 0;
    }
    // A kept vertex's new index is never above its old one: moving down never overtakes reading.
    for (std::size_t k = 0; k < count; ++k) {
        auto const to = static_cast<std::size_t>(index[k]);
        if (PointPtr const& p = *run.vertices[k]) { // a vertex the run made has no point yet
            p->setId(index[k]);
        }
        if (find(static_cast<int>(k)) == static_cast<int>(k)) {
            run.pointList[2 * to] = run.pointList[2 * k];
            run.pointList[2 * to + 1] = run.pointList[2 * k + 1];
            run.vertices[to] = run.vertices[k];
        }
    }
    run.pointList.resize(2 * static_cast<std::size_t>(kept));
    run.vertices.resize(static_cast<std::size_t>(kept));
    run.inputVertices = keptInputs;
    run.table.release();
    run.table.reserve(static_cast<std::size_t>(kept), run.pointList);
    for (int v = 0; v < kept; ++v) {
        auto const i = 2 * static_cast<std::size_t>(v);
        run.table.insert(run.pointList, v, PositionTable::hash(run.pointList[i], run.pointList[i + 1]));
    }
    std::size_t to = 0;
    for (std::size_t s = 0; s + 1 < run.segments.size(); s += 2) {
        int const a = index[static_cast<std::size_t>(run.segments[s])];
        int const b = index[static_cast<std::size_t>(run.segments[s + 1])];
        if (a != b) {
            run.segmentBase[to / 2] = run.segmentBase[s / 2];
            run.segments[to++] = a;
            run.segments[to++] = b;
        }
    }
    run.segments.resize(to);
    run.segmentBase.resize(to / 2);
}

// Each segment its own base, as it stands before any crossing is cut.
void recordBases(Run& run)
{
    std::size_t const count = run.segments.size() / 2;
    run.bases.resize(count);
    run.segmentBase.resize(count);
    for (std::size_t s = 0; s < count; ++s) {
        Point const& a = *run.vertex(static_cast<std::size_t>(run.segments[2 * s]));
        Point const& b = *run.vertex(static_cast<std::size_t>(run.segments[2 * s + 1]));
        run.bases[s] = Run::Base{a.x(), a.y(), a.elevation(), b.x(), b.y(), b.elevation()};
        run.segmentBase[s] = static_cast<std::uint32_t>(s);
    }
}

// Takes in the vertices the crossing splitter appended to the point list (a crossing that fell
// exactly on a vertex of the run is that vertex) and the bases of the pieces it left.
void addCrossings(Run& run, CrossingSegmentSplitter::Outcome const& crossings)
{
    std::vector<std::uint32_t> base(crossings.origin.size());
    for (std::size_t k = 0; k < base.size(); ++k) {
        base[k] = run.segmentBase[crossings.origin[k]];
    }
    run.segmentBase.swap(base);
    std::size_t const first = run.vertices.size();
    VertexPairs same;
    for (std::size_t k = 0; k < crossings.made; ++k) {
        auto const index = static_cast<int>(first + k);
        run.made.emplace_back();
        run.vertices.push_back(&run.made.back());
        auto const i = 2 * (first + k);
        int const at = run.table.insert(run.pointList, index, PositionTable::hash(run.pointList[i], run.pointList[i + 1]));
        if (at != index) {
            same.emplace_back(at, index);
        }
    }
    if (!same.empty()) {
        mergeVertices(run, same);
    }
}

// Cuts the run's segments where they cross and takes in the vertices made there.
void cutCrossings(Run& run, double tolerance)
{
    CrossingSegmentSplitter::Outcome const crossings =
        CrossingSegmentSplitter::split(run.pointList, run.segments, std::max(JOIN_DISTANCE, tolerance));
    if (crossings.cuts > 0) {
        addCrossings(run, crossings);
    }
}

// The points of the vertices the run made, once its vertices are final: each interned at its
// exact position (a point within the factory's tolerance would move it, and fold its triangles),
// its elevation the mean of those interpolated along the bases of the segments through it, and
// its vertex index as id.
void makeCrossingPoints(Run& run)
{
    std::size_t const first = run.inputVertices;
    std::size_t const count = run.vertices.size() - first;
    if (count == 0) {
        return;
    }
    std::vector<std::vector<std::uint32_t>> on(count);
    for (std::size_t s = 0; s < run.segments.size() / 2; ++s) {
        for (int end : {run.segments[2 * s], run.segments[2 * s + 1]}) {
            if (static_cast<std::size_t>(end) >= first) {
                on[static_cast<std::size_t>(end) - first].push_back(run.segmentBase[s]);
            }
        }
    }
    std::vector<double> xyz(3 * count);
    for (std::size_t k = 0; k < count; ++k) {
        double const x = run.pointList[2 * (first + k)], y = run.pointList[2 * (first + k) + 1];
        std::sort(on[k].begin(), on[k].end());
        on[k].erase(std::unique(on[k].begin(), on[k].end()), on[k].end());
        if (on[k].empty()) {
            throw AssertError(positionMessage("No elevation for a new vertex at (", x, y));
        }
        double sum = 0.0;
        for (std::uint32_t b : on[k]) {
            Run::Base const& s = run.bases[b];
            double const dx = s.bx - s.ax, dy = s.by - s.ay;
            double const length2 = dx * dx + dy * dy;
            double t = length2 > 0.0 ? ((x - s.ax) * dx + (y - s.ay) * dy) / length2 : 0.0;
            t = std::min(1.0, std::max(0.0, t));
            sum += (1.0 - t) * s.az + t * s.bz;
        }
        xyz[3 * k] = x;
        xyz[3 * k + 1] = y;
        xyz[3 * k + 2] = sum / static_cast<double>(on[k].size());
    }
    std::vector<PointPtr> points(count);
    core::PointFactory::instance().factoryAllExact(xyz.data(), count, points.data());
    for (std::size_t k = 0; k < count; ++k) {
        points[k]->setId(static_cast<int>(first + k));
        // The slot belongs to the run's own list of made points.
        const_cast<PointPtr&>(*run.vertices[first + k]) = std::move(points[k]);
    }
}

// How many segments at the front of the list are pieces of the ring's sides (given as the first
// `sides` segments before the near points cut them): the chain from the ring's first vertex
// back to it, which a simple ring passes once.
std::size_t ringPiecesOf(std::vector<int> const& segments, std::size_t sides)
{
    if (sides == 0) {
        return 0;
    }
    std::size_t s = 0;
    while (2 * s + 1 < segments.size() && segments[2 * s + 1] != segments[0]) {
        ++s;
    }
    return s + 1;
}

// Builds the run of one region ring and triangulates it plainly into record. With
// runBreaklinesOnly, a breakline whose ends are not both vertices of the run is left
// out instead of failing the run. Segments are cut where they cross and at points beside
// them; then, while the triangulation shows triangles of no area, their vertices are joined or
// the segments under them cut, and the run is made again.
void triangulate(PointRing const& ring, std::vector<PointPtr> const& points, BreaklineList const& breaklines,
                 TriangleRecord& record, Run& run, bool runBreaklinesOnly, bool ringHoldsEveryPoint)
{
    run.ringPoints = ring.points();
    std::vector<PointPtr> const& ringPoints = run.ringPoints;
    std::size_t sides = ringPoints.empty() ? 0 : ringPoints.size() - 1;
    addVertices(run, sides, points);
    run.segments.reserve(2 * (breaklines.size() + sides));

    // Directed: a segment is sent once per direction it is met in.
    std::unordered_set<EdgeKey, EdgeKeyHash> sent;
    auto addSegment = [&](PointPtr const& a, PointPtr const& b) {
        int ia = vertexAt(run, *a);
        int ib = vertexAt(run, *b);
        // Two point objects at one position are one vertex: no segment joins them.
        if (ia != ib && sent.emplace(a.get(), b.get()).second) {
            run.segments.push_back(ia);
            run.segments.push_back(ib);
        }
    };
    for (std::size_t i = 0; i < sides; ++i) {
        addSegment(ringPoints[i], ringPoints[i + 1]);
    }
    std::size_t const ringSegments = run.segments.size() / 2;
    for (auto const& b : breaklines) {
        if (runBreaklinesOnly && !(isVertex(run, *b->point1()) && isVertex(run, *b->point2()))) {
            continue;
        }
        addSegment(b->point1(), b->point2());
    }
    // A segment kept past a point that near would stand over a triangle of no area.
    double const tolerance = noAreaTolerance(run);
    // The hull of the run's own points holds each of them exactly (none lies a rounding outside
    // it), so every point that near a side cuts it, whichever side of it rounding puts the point.
    NearPointSegmentSplitter::split(run.pointList, run.segments, ringSegments, tolerance, ringHoldsEveryPoint);
    run.ringPieces = ringPiecesOf(run.segments, ringSegments);
    recordBases(run);
    cutCrossings(run, tolerance);

    std::vector<int> none;
    for (int made = 1;; ++made) {
        trianglecui::TriangleProcess::execute("pjzQ", run.pointList, none, run.segments, none, none, none,
                                              record.get(), true);
        std::vector<std::size_t> thin = thinTriangles(*record, tolerance);
        if (thin.empty()) {
            return;
        }
        Mending const mending = made >= maximumRuns() ? Mending() : mendingOf(*record, run, thin, tolerance);
        if (mending.empty()) {
            turnThinSides(*record.get(), run, std::move(thin), tolerance);
            return;
        }
        if (!mending.cuts.empty()) {
            cutSegments(run, mending.cuts);
        }
        if (!mending.joins.empty()) {
            mergeVertices(run, mending.joins);
        }
        // Segments bent through a joined or cutting vertex may cross others next to it.
        cutCrossings(run, tolerance);
        record.release();
    }
}

// ---------------------------------------------------------------------------------
// Elevations of vertices the first run adds.

double segmentDistanceSqr(double px, double py, double ax, double ay, double bx, double by, double* t)
{
    double vx = bx - ax;
    double vy = by - ay;
    double len2 = vx * vx + vy * vy;
    double s = len2 > 0.0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0;
    s = std::min(1.0, std::max(0.0, s));
    *t = s;
    double dx = ax + s * vx - px;
    double dy = ay + s * vy - py;
    return dx * dx + dy * dy;
}

// Finds the input segments each new vertex lies on: a uniform grid over the segments'
// boxes, with segments spanning many cells checked for every vertex.
class SegmentLocator {
public:
    explicit SegmentLocator(Run const& run) : m_run(run)
    {
        std::size_t count = run.segments.size() / 2;
        double xMin = std::numeric_limits<double>::max(), yMin = xMin;
        double xMax = -xMin, yMax = -xMin;
        for (std::size_t i = 0; i + 1 < run.pointList.size(); i += 2) {
            xMin = std::min(xMin, run.pointList[i]);
            xMax = std::max(xMax, run.pointList[i]);
            yMin = std::min(yMin, run.pointList[i + 1]);
            yMax = std::max(yMax, run.pointList[i + 1]);
        }
        m_xMin = xMin;
        m_yMin = yMin;
        m_cells = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(static_cast<double>(count))));
        double span = std::max(xMax - xMin, yMax - yMin);
        m_cellSize = span > 0.0 ? span / static_cast<double>(m_cells) : 1.0;
        m_scale = std::max({std::fabs(xMin), std::fabs(xMax), std::fabs(yMin), std::fabs(yMax), span, 1.0});
        m_grid.resize(m_cells * m_cells);
        for (std::size_t s = 0; s < count; ++s) {
            double ax, ay, bx, by;
            ends(s, &ax, &ay, &bx, &by);
            std::size_t cx0 = cell(std::min(ax, bx) - m_xMin), cx1 = cell(std::max(ax, bx) - m_xMin);
            std::size_t cy0 = cell(std::min(ay, by) - m_yMin), cy1 = cell(std::max(ay, by) - m_yMin);
            if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > 64) {
                m_long.push_back(s);
                continue;
            }
            for (std::size_t cy = cy0; cy <= cy1; ++cy) {
                for (std::size_t cx = cx0; cx <= cx1; ++cx) {
                    m_grid[cy * m_cells + cx].push_back(s);
                }
            }
        }
    }

    // Mean of the elevations interpolated along every segment within rounding of the
    // position; false when no segment passes there.
    bool elevationAt(double x, double y, double* z) const
    {
        double tolerance = 1e-9 * m_scale;
        double tolerance2 = tolerance * tolerance;
        double sum = 0.0;
        int hits = 0;
        auto test = [&](std::size_t s) {
            double ax, ay, bx, by, t;
            ends(s, &ax, &ay, &bx, &by);
            if (segmentDistanceSqr(x, y, ax, ay, bx, by, &t) <= tolerance2) {
                Point const& a = *m_run.vertex(static_cast<std::size_t>(m_run.segments[2 * s]));
                Point const& b = *m_run.vertex(static_cast<std::size_t>(m_run.segments[2 * s + 1]));
                sum += (1.0 - t) * a.elevation() + t * b.elevation();
                ++hits;
            }
        };
        std::size_t cx = cell(x - m_xMin), cy = cell(y - m_yMin);
        std::unordered_set<std::size_t> seen;
        for (std::size_t gy = (cy > 0 ? cy - 1 : 0); gy <= std::min(cy + 1, m_cells - 1); ++gy) {
            for (std::size_t gx = (cx > 0 ? cx - 1 : 0); gx <= std::min(cx + 1, m_cells - 1); ++gx) {
                for (std::size_t s : m_grid[gy * m_cells + gx]) {
                    if (seen.insert(s).second) {
                        test(s);
                    }
                }
            }
        }
        for (std::size_t s : m_long) {
            test(s);
        }
        if (hits == 0) {
            return false;
        }
        *z = sum / hits;
        return true;
    }

private:
    void ends(std::size_t s, double* ax, double* ay, double* bx, double* by) const
    {
        auto ia = static_cast<std::size_t>(m_run.segments[2 * s]);
        auto ib = static_cast<std::size_t>(m_run.segments[2 * s + 1]);
        *ax = m_run.pointList[2 * ia];
        *ay = m_run.pointList[2 * ia + 1];
        *bx = m_run.pointList[2 * ib];
        *by = m_run.pointList[2 * ib + 1];
    }

    std::size_t cell(double offset) const
    {
        if (!(offset > 0.0)) {
            return 0;
        }
        auto c = static_cast<std::size_t>(offset / m_cellSize);
        return std::min(c, m_cells - 1);
    }

    Run const& m_run;
    double m_xMin = 0.0, m_yMin = 0.0, m_cellSize = 1.0, m_scale = 1.0;
    std::size_t m_cells = 1;
    std::vector<std::vector<std::size_t>> m_grid;
    std::vector<std::size_t> m_long;
};

// Output vertex i as a shared point: the run's vertex at that exact position, or a new
// interned point for a vertex the triangulation added. The TIN is built over this array.
using MappedVertices = std::vector<PointPtr, support::LargeTableAllocatorT<PointPtr>>;

MappedVertices mapFirstPass(triangleio_t const& out, Run const& run)
{
    MappedVertices mapped(static_cast<std::size_t>(out.numberofpoints));
    std::vector<std::size_t> added;
    for (int i = 0; i < out.numberofpoints; ++i) {
        double x = out.pointlist[2 * i], y = out.pointlist[2 * i + 1];
        // Output vertices mostly keep their input index; the position decides either way.
        if (i < static_cast<int>(run.vertices.size()) && run.pointList[2 * i] == x && run.pointList[2 * i + 1] == y) {
            mapped[static_cast<std::size_t>(i)] = run.vertex(static_cast<std::size_t>(i));
            continue;
        }
        int v = run.find(x, y);
        if (v >= 0) {
            mapped[static_cast<std::size_t>(i)] = run.vertex(static_cast<std::size_t>(v));
        } else {
            added.push_back(static_cast<std::size_t>(i));
        }
    }
    if (added.empty()) {
        return mapped;
    }

    // At its exact position, as the run's own crossings: a point within the factory's tolerance
    // would move it.
    auto create = [&mapped](std::size_t i, double x, double y, double z) {
        double const xyz[3] = {x, y, z};
        core::PointFactory::instance().factoryAllExact(xyz, 1, &mapped[i]);
        mapped[i]->setId(static_cast<int>(i));
    };
    SegmentLocator locator(run);
    std::vector<std::size_t> unresolved;
    for (std::size_t i : added) {
        double x = out.pointlist[2 * i], y = out.pointlist[2 * i + 1], z = 0.0;
        if (!locator.elevationAt(x, y, &z)) {
            unresolved.push_back(i);
            continue;
        }
        create(i, x, y, z);
    }
    // A vertex on no input segment should not occur; rather than inventing a height,
    // take the mean of the run vertices it is joined to.
    for (std::size_t i : unresolved) {
        double sum = 0.0;
        int count = 0;
        for (int t = 0; t < out.numberoftriangles; ++t) {
            int const* c = out.trianglelist + 3 * t;
            if (c[0] != static_cast<int>(i) && c[1] != static_cast<int>(i) && c[2] != static_cast<int>(i)) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                PointPtr const& p = mapped[static_cast<std::size_t>(c[k])];
                if (p && static_cast<std::size_t>(c[k]) != i) {
                    sum += p->elevation();
                    ++count;
                }
            }
        }
        if (count == 0) {
            throw AssertError(positionMessage("No elevation for a new vertex at (", out.pointlist[2 * i],
                                              out.pointlist[2 * i + 1]));
        }
        create(i, out.pointlist[2 * i], out.pointlist[2 * i + 1], sum / count);
    }
    return mapped;
}

// The first pass's surface, for the heights of the vertices the quality pass adds: the plane
// of the triangle holding a position, or of the nearest triangle where rounding puts the
// position just outside every triangle. The triangles are filed in a grid of cells about their
// own size (support::PlanCellGrid), so that a look-up tests the few triangles of a cell or two,
// without a TIN of the first pass and its spatial index (several times the cost per look-up,
// for a third of the refined run's time on random sets).
class FirstPassSurface {
public:
    // corners: three vertex numbers per triangle, counter-clockwise, into vertices; the caller
    // keeps the corner array while the surface is used (the vertices' positions and heights are
    // copied). queries: about how many look-ups will follow.
    FirstPassSurface(MappedVertices const& vertices, int const* corners, std::size_t count, std::size_t queries)
        : m_xyz(flatCoordinates(vertices)), m_corners(corners), m_count(count),
          m_grid(frameOf(m_xyz, corners, count, queries), count, [this](std::size_t t, double* xs, double* ys) {
              for (int k = 0; k < 3; ++k) {
                  double const* p = corner(t, k);
                  xs[k] = p[0];
                  ys[k] = p[1];
              }
              return 3;
          })
    {
    }

    double elevationAt(double x, double y) const
    {
        Nearest nearest;
        m_grid.forEachFiledAt(x, y, [&](std::uint32_t t) { nearest.consider(*this, t, x, y); });
        if (nearest.inside) {
            return nearest.z;
        }
        // Just outside: the nearest triangle may be filed only in a cell beside this one.
        double const c = m_grid.frame().cell;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) {
                    m_grid.forEachFiledAt(x + dx * c, y + dy * c, [&](std::uint32_t t) { nearest.consider(*this, t, x, y); });
                }
            }
        }
        if (nearest.found) {
            return nearest.z;
        }
        for (std::size_t t = 0; t < m_count; ++t) {
            nearest.consider(*this, static_cast<std::uint32_t>(t), x, y);
        }
        if (!nearest.found) {
            throw AssertError(positionMessage("No triangle near a quality vertex at (", x, y));
        }
        return nearest.z;
    }

private:
    struct Nearest {
        bool found = false;
        bool inside = false;
        double distance = std::numeric_limits<double>::max();
        double z = 0.0;

        void consider(FirstPassSurface const& surface, std::uint32_t t, double x, double y)
        {
            if (inside) {
                return;
            }
            double const* a = surface.corner(t, 0);
            double const* b = surface.corner(t, 1);
            double const* c = surface.corner(t, 2);
            double const twice = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
            double wa = 0.0, wb = 0.0, wc = 0.0;
            if (twice != 0.0) {
                wa = ((b[0] - x) * (c[1] - y) - (b[1] - y) * (c[0] - x)) / twice;
                wb = ((c[0] - x) * (a[1] - y) - (c[1] - y) * (a[0] - x)) / twice;
                wc = 1.0 - wa - wb;
            }
            if (twice != 0.0 && wa >= 0.0 && wb >= 0.0 && wc >= 0.0) {
                found = inside = true;
                z = wa * a[2] + wb * b[2] + wc * c[2];
                return;
            }
            double s = 0.0;
            double const d = std::min({segmentDistanceSqr(x, y, a[0], a[1], b[0], b[1], &s),
                                       segmentDistanceSqr(x, y, b[0], b[1], c[0], c[1], &s),
                                       segmentDistanceSqr(x, y, c[0], c[1], a[0], a[1], &s)});
            if (twice != 0.0 && d < distance) {
                found = true;
                distance = d;
                z = wa * a[2] + wb * b[2] + wc * c[2];
            }
        }
    };

    // x, y and elevation of each vertex in turn: the look-ups read three numbers side by side
    // instead of following a pointer to each corner.
    static std::vector<double> flatCoordinates(MappedVertices const& vertices)
    {
        std::vector<double> xyz(3 * vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            if (vertices[i]) {
                xyz[3 * i] = vertices[i]->x();
                xyz[3 * i + 1] = vertices[i]->y();
                xyz[3 * i + 2] = vertices[i]->elevation();
            }
        }
        return xyz;
    }

    static support::PlanCellGrid::Frame frameOf(std::vector<double> const& xyz, int const* corners, std::size_t count,
                                                std::size_t queries)
    {
        double x0 = std::numeric_limits<double>::max(), y0 = x0;
        double x1 = -x0, y1 = -x0;
        support::PlanCellGrid::ListSums triangles;
        for (std::size_t t = 0; t < count; ++t) {
            double xs[3], ys[3];
            for (int k = 0; k < 3; ++k) {
                double const* p = xyz.data() + 3 * static_cast<std::size_t>(corners[3 * t + static_cast<std::size_t>(k)]);
                xs[k] = p[0];
                ys[k] = p[1];
                x0 = std::min(x0, xs[k]);
                y0 = std::min(y0, ys[k]);
                x1 = std::max(x1, xs[k]);
                y1 = std::max(y1, ys[k]);
            }
            triangles.add(xs, ys, 3);
        }
        // The look-ups are points: one cell each.
        support::PlanCellGrid::ListSums points;
        points.count = static_cast<double>(queries);
        return support::PlanCellGrid::frameFor(x0, y0, x1, y1, triangles, points);
    }

    double const* corner(std::size_t t, int k) const
    {
        return m_xyz.data() + 3 * static_cast<std::size_t>(m_corners[3 * t + static_cast<std::size_t>(k)]);
    }

    std::vector<double> m_xyz;
    int const* m_corners;
    std::size_t m_count;
    support::PlanCellGrid m_grid;
};

// The triangulation's triangles, each as its three corner numbers (unchanged, in the same
// rotation), reordered by where their lowest vertex lies in memory. The TIN's adjacency
// tables and the edge factory place an entry by its point's address, so a TIN built in this
// order visits those tables a neighbourhood at a time instead of all over them (the
// triangulation lists its triangles in the order of its own storage, unrelated to the
// points'), which makes building it markedly faster. Every triangle is kept; the
// order among triangles whose lowest vertices share a bucket is their list order. A
// counting sort: two passes over the triangles, linear.
using CornerList = std::vector<std::uint32_t, support::LargeTableAllocatorT<std::uint32_t>>;

CornerList cornersByVertexAddress(PointPtr const* vertices, std::size_t vertexCount, int const* list,
                                  std::size_t count)
{
    // A bucket per vertex or so: a span of points the tables keep close together.
    std::uintptr_t low = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t high = 0;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        auto const address = reinterpret_cast<std::uintptr_t>(vertices[i].get());
        if (address != 0) {
            low = std::min(low, address);
            high = std::max(high, address);
        }
    }
    std::size_t buckets = 1;
    while (buckets < vertexCount) {
        buckets *= 2;
    }
    unsigned shift = 0;
    while (high > low && ((high - low) >> shift) >= buckets) {
        ++shift;
    }
    CornerList key(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        auto const address = reinterpret_cast<std::uintptr_t>(vertices[i].get());
        key[i] = address == 0 ? 0 : static_cast<std::uint32_t>((address - low) >> shift);
    }
    auto lowest = [&](std::size_t t) {
        int const* c = list + 3 * t;
        return std::min({key[static_cast<std::size_t>(c[0])], key[static_cast<std::size_t>(c[1])],
                         key[static_cast<std::size_t>(c[2])]});
    };
    CornerList start(buckets + 1, 0);
    for (std::size_t t = 0; t < count; ++t) {
        ++start[lowest(t) + 1];
    }
    for (std::size_t b = 1; b <= buckets; ++b) {
        start[b] += start[b - 1];
    }
    CornerList sorted(3 * count);
    for (std::size_t t = 0; t < count; ++t) {
        std::uint32_t& at = start[lowest(t)];
        int const* c = list + 3 * t;
        std::uint32_t* to = sorted.data() + 3 * static_cast<std::size_t>(at);
        to[0] = static_cast<std::uint32_t>(c[0]);
        to[1] = static_cast<std::uint32_t>(c[1]);
        to[2] = static_cast<std::uint32_t>(c[2]);
        ++at;
    }
    return sorted;
}

// Adds the record's triangles over the given output vertices (one per output vertex of the
// record) in one batch, in the order of cornersByVertexAddress. The batch overlaps the table
// misses of neighbouring triangles; the TIN holds the same triangles, with the same corners
// in the same rotation, as when they are added one by one in list order. The record's
// arrays are freed before the TIN is built.
void addRecordTriangles(Tin& tin, MappedVertices const& vertices, TriangleRecord& record)
{
    auto const count = static_cast<std::size_t>(std::max(0, record->numberoftriangles));
    CornerList corners = cornersByVertexAddress(vertices.data(), vertices.size(), record->trianglelist, count);
    record.release();
    if (count > 0) {
        tin.addTriangles(vertices.data(), corners.data(), count);
    }
}

// Frees the run's position table, point list and vertex list (the points stay with their
// other owners).
void releaseTables(Run& run)
{
    run.table.release();
    std::vector<double>().swap(run.pointList);
    decltype(run.vertices)().swap(run.vertices);
}

void triangulateRegion(PointRing const& ring, std::vector<PointPtr> const& points,
                       BreaklineList const& breaklines, Tin& out, bool quality, bool hull)
{
    Run run;
    TriangleRecord record;
    triangulate(ring, points, breaklines, record, run, true, hull);
    makeCrossingPoints(run);
    MappedVertices mapped = mapFirstPass(*record, run);
    record.releasePoints();
    if (!quality) {
        // The run's tables are done with; a survey-sized TIN is built next.
        releaseTables(run);
        addRecordTriangles(out, mapped, record);
        return;
    }

    // The quality pass refines the run as the first pass left it: its crossings made, its
    // vertices joined and its segments cut.
    TriangleRecord refined;
    std::vector<int> none;
    static std::string const QUALITY_SWITCHES =
        "pjzQq" + std::to_string(static_cast<int>(PointSetToTin::REFINED_MINIMUM_ANGLE));
    trianglecui::TriangleProcess::execute(QUALITY_SWITCHES, run.pointList, none, run.segments, none, none, none,
                                          refined.get(), true);
    auto const outputCount = static_cast<std::size_t>(std::max(0, refined->numberofpoints));
    MappedVertices corners(outputCount);
    {
        // The refinement's vertices take the heights of the first pass's surface. That pass's
        // vertices (crossings it made among them) stay alive in `mapped` until `corners` holds
        // what the refined TIN keeps of them.
        FirstPassSurface const firstPass(mapped, record->trianglelist,
                                         static_cast<std::size_t>(std::max(0, record->numberoftriangles)),
                                         outputCount > run.vertices.size() ? outputCount - run.vertices.size() : 0);
        std::vector<std::size_t> added;
        for (int i = 0; i < refined->numberofpoints; ++i) {
            double x = refined->pointlist[2 * i], y = refined->pointlist[2 * i + 1];
            if (i < static_cast<int>(run.vertices.size()) && run.pointList[2 * i] == x && run.pointList[2 * i + 1] == y) {
                corners[static_cast<std::size_t>(i)] = run.vertex(static_cast<std::size_t>(i));
                continue;
            }
            int v = run.find(x, y);
            if (v >= 0) {
                corners[static_cast<std::size_t>(i)] = run.vertex(static_cast<std::size_t>(v));
                continue;
            }
            added.push_back(static_cast<std::size_t>(i));
        }
        std::vector<double> xyz;
        xyz.reserve(3 * added.size());
        for (std::size_t i : added) {
            double const x = refined->pointlist[2 * i], y = refined->pointlist[2 * i + 1];
            xyz.insert(xyz.end(), {x, y, firstPass.elevationAt(x, y)});
        }
        // The refinement's vertices interned in one request: the factory makes room for them once.
        std::vector<PointPtr> made(added.size());
        core::PointFactory::instance().factoryAllExact(xyz.data(), added.size(), made.data());
        for (std::size_t k = 0; k < added.size(); ++k) {
            corners[added[k]] = std::move(made[k]);
        }
    }
    // The first pass and the run are done with; the refined TIN, several times their size, is
    // built next.
    MappedVertices().swap(mapped);
    record.release();
    releaseTables(run);
    addRecordTriangles(out, corners, refined);
}

void triangulateOnBase(PointRing const& ring, std::vector<PointPtr> const& points,
                       BreaklineList const& breaklines, PointSet const& set, Tin const& base, Tin& out,
                       bool hull)
{
    Run run;
    TriangleRecord record;
    triangulate(ring, points, breaklines, record, run, false, hull);

    // A position the set holds exactly once resolves the same for every triangle.
    std::vector<PointPtr> unique(static_cast<std::size_t>(record->numberofpoints));
    std::vector<char> looked(unique.size(), 0);
    auto vertex = [&](int i) { return Point2D(record->pointlist[2 * i], record->pointlist[2 * i + 1]); };

    for (int t = 0; t < record->numberoftriangles; ++t) {
        int const* c = record->trianglelist + 3 * t;
        Point2D hint((vertex(c[0]).x() + vertex(c[1]).x() + vertex(c[2]).x()) / 3.0,
                     (vertex(c[0]).y() + vertex(c[1]).y() + vertex(c[2]).y()) / 3.0);
        PointPtr corner[3];
        for (int k = 0; k < 3; ++k) {
            auto i = static_cast<std::size_t>(c[k]);
            if (!looked[i]) {
                looked[i] = 1;
                auto found = set.findPointsAt(vertex(c[k]));
                if (found.size() == 1) {
                    unique[i] = found.front();
                }
            }
            corner[k] = unique[i] ? unique[i] : getOrCreatePoint(vertex(c[k]), base, hint);
        }
        out.addTriangle(corner[0], corner[1], corner[2]);
    }
}

// Whether every point lies within the no-area tolerance of one line (the line through the
// points furthest apart along the wider axis of their box): then no triangle between them has
// an area, and the set makes no TIN, as one of fewer than three positions makes none. One pass,
// and a second that ends at the first point off the line.
bool onOneLine(std::vector<PointPtr> const& points)
{
    if (points.empty()) {
        return true;
    }
    Point const* lowX = points.front().get();
    Point const* highX = lowX;
    Point const* lowY = lowX;
    Point const* highY = lowX;
    double magnitude = 0.0;
    for (auto const& p : points) {
        lowX = p->x() < lowX->x() ? p.get() : lowX;
        highX = p->x() > highX->x() ? p.get() : highX;
        lowY = p->y() < lowY->y() ? p.get() : lowY;
        highY = p->y() > highY->y() ? p.get() : highY;
        magnitude = std::max({magnitude, std::fabs(p->x()), std::fabs(p->y())});
    }
    bool const wide = highX->x() - lowX->x() >= highY->y() - lowY->y();
    Point const& a = wide ? *lowX : *lowY;
    Point const& b = wide ? *highX : *highY;
    double const dx = b.x() - a.x(), dy = b.y() - a.y();
    double const length = std::hypot(dx, dy);
    double const tolerance = NearPointSegmentSplitter::widenedTolerance(VertexSnapping::NO_HEIGHT, magnitude);
    if (!(length > tolerance)) {
        return true;
    }
    return std::all_of(points.begin(), points.end(), [&](PointPtr const& p) {
        return std::fabs(dx * (p->y() - a.y()) - dy * (p->x() - a.x())) <= tolerance * length;
    });
}

// createRegion, then cleanUpBreaklines on that same copy: a survey set is copied once.
PointSet prepare(PointSet const& set)
{
    PointSet prepared = PointSetModifier::createRegion(set);
    PointSetModifier::removeRingSideBreaklines(prepared);
    return prepared;
}

} // namespace

Tin PointSetToTin::convert(PointSet const& set, Tin const& base, bool noInnerPoints)
{
    if (set.allRegions().empty() && onOneLine(set.allPoints())) {
        return Tin();
    }
    PointSet prepared = prepare(set);
    Tin result;
    auto regions = prepared.allRegions();
    if (regions.size() == 1) {
        std::vector<PointPtr> points;
        if (!noInnerPoints) {
            points = prepared.allPoints();
        }
        triangulateOnBase(*regions.front(), points, prepared.allBreaklines(), prepared, base, result,
                          set.allRegions().empty());
        return result;
    }
    for (auto const& ring : regions) {
        core::Rect box = ring->boundingRect();
        std::vector<PointPtr> points;
        if (!noInnerPoints) {
            points = prepared.findPointsInRect(box);
        }
        triangulateOnBase(*ring, points, prepared.findBreaklinesInRect(box), prepared, base, result, false);
    }
    return result;
}

Tin PointSetToTin::convertCleanPointSet(PointSet const& set, bool noInnerPoints, bool quality)
{
    // What prepare leaves in its copy, taken from the set itself: a survey-sized set is
    // not copied. A set without regions gets its hull and loses its holes; the hull of
    // such a set holds every point of it, so the polygon query would only return them all.
    bool hullRegion = set.allRegions().empty();
    std::vector<PointPtr> allPoints;
    std::vector<std::shared_ptr<PointRing>> regions;
    std::vector<std::shared_ptr<PointRing>> holes;
    if (hullRegion) {
        allPoints = set.allPoints();
        if (onOneLine(allPoints)) {
            return Tin();
        }
        if (auto hull = PointSetModifier::hullRing(allPoints)) {
            regions.push_back(hull);
        }
        if (noInnerPoints) {
            std::vector<PointPtr>().swap(allPoints);
        }
    } else {
        regions = set.allRegions();
        holes = set.allHoles();
    }
    BreaklineList breaklines = set.allBreaklines();
    breaklines.erase(std::remove_if(breaklines.begin(), breaklines.end(),
                                    [&](std::shared_ptr<Breakline> const& b) {
                                        auto onSide = [&b](std::shared_ptr<PointRing> const& r) {
                                            return r->containsBreakline(*b);
                                        };
                                        return std::any_of(regions.begin(), regions.end(), onSide) ||
                                               std::any_of(holes.begin(), holes.end(), onSide);
                                    }),
                     breaklines.end());

    Tin result;
    for (auto const& ring : regions) {
        std::vector<PointPtr> points;
        if (!noInnerPoints) {
            points = hullRegion ? std::move(allPoints) : set.findPointsInPolygon(ring->toPolygon());
        }
        triangulateRegion(*ring, points, breaklines, result, quality, hullRegion);
    }
    return result;
}

double PointSetToTin::joinDistance(double magnitude)
{
    return std::max(JOIN_DISTANCE, NearPointSegmentSplitter::widenedTolerance(VertexSnapping::NO_HEIGHT, magnitude));
}

std::vector<PointPtr> PointSetToTin::pointsLeftOut(PointSet const& set, Tin const& tin)
{
    std::vector<PointPtr> missing;
    if (!set.allRegions().empty()) {
        return missing;
    }
    support::AddressMapT<Point, char> isVertex;
    isVertex.reserve(static_cast<std::size_t>(std::max(0, tin.pointCount())));
    tin.forEachPoint([&isVertex](Point& p) { isVertex.insert(&p, 1); });
    double magnitude = 0.0;
    set.forEachPoint([&](PointPtr const& p) {
        if (isVertex.find(p.get()) == nullptr) {
            missing.push_back(p);
        }
        magnitude = std::max({magnitude, std::fabs(p->x()), std::fabs(p->y())});
    });
    if (missing.empty()) {
        return missing;
    }
    // Points joined to a vertex (or standing at its very position) are kept by it.
    std::vector<Point2D> positions;
    positions.reserve(static_cast<std::size_t>(std::max(0, tin.pointCount())));
    tin.forEachPoint([&positions](Point& p) { positions.emplace_back(p.x(), p.y()); });
    std::sort(positions.begin(), positions.end(),
              [](Point2D const& a, Point2D const& b) { return a.x() < b.x(); });
    double const reach = joinDistance(magnitude);
    auto const kept = [&](PointPtr const& p) {
        auto it = std::lower_bound(positions.begin(), positions.end(), p->x() - reach,
                                   [](Point2D const& v, double x) { return v.x() < x; });
        for (; it != positions.end() && it->x() <= p->x() + reach; ++it) {
            if (std::hypot(it->x() - p->x(), it->y() - p->y()) <= reach) {
                return true;
            }
        }
        return false;
    };
    missing.erase(std::remove_if(missing.begin(), missing.end(), kept), missing.end());
    return missing;
}

} // namespace util
} // namespace tin

// =================================================================================
// Simplification: greedy insertion of the point with the largest vertical error.

namespace tin {
namespace util {

namespace {

using TrianglePtr = std::shared_ptr<Triangle>;

struct SimplifyCondition {
    virtual ~SimplifyCondition() = default;
};

struct SimplifyByPointCount : SimplifyCondition {
    explicit SimplifyByPointCount(int count) : pointCount(count) {}
    int pointCount;
};

struct SimplifyByMaximumError : SimplifyCondition {
    explicit SimplifyByMaximumError(double error) : maxError(error) {}
    double maxError;
};

// Largest error first; among equal errors the node inserted first comes first.
using ErrorOrder = std::multimap<double, std::size_t, std::greater<double>>;

// A run also ends when the best remaining error is 0 (every point left already lies on
// the surface, inserted ones included) or nothing is left.
bool worthInserting(ErrorOrder const& order)
{
    return !order.empty() && order.begin()->first > 0.0;
}

class ConditionTester {
public:
    virtual ~ConditionTester() = default;
    virtual bool test() const = 0;
};

class PointCountTester : public ConditionTester {
public:
    PointCountTester(ErrorOrder const& order, int const& count, int target)
        : m_order(order), m_count(count), m_target(target)
    {
    }
    bool test() const override { return m_count < m_target && worthInserting(m_order); }

private:
    ErrorOrder const& m_order;
    int const& m_count;
    int m_target;
};

class MaximumErrorTester : public ConditionTester {
public:
    MaximumErrorTester(ErrorOrder const& order, double threshold) : m_order(order), m_threshold(threshold) {}
    bool test() const override { return worthInserting(m_order) && m_order.begin()->first > m_threshold; }

private:
    ErrorOrder const& m_order;
    double m_threshold;
};

struct ErrorEntry {
    PointPtr point;
    double error = 0.0;
    ErrorOrder::iterator node;
    bool queued = false;
};

// Whether point p lies on the segment a-b within the position tolerance.
bool onSegment(Point const& p, Point const& a, Point const& b)
{
    double t = 0.0;
    double d2 = segmentDistanceSqr(p.x(), p.y(), a.x(), a.y(), b.x(), b.y(), &t);
    return d2 <= 1e-16;
}

// The edges of the start TIN that lie along a breakline of the set (a breakline may
// have been split where it crosses another).
ConstraintEdges breaklineEdges(PointSet const& set, Tin const& tin)
{
    ConstraintEdges result;
    for (auto const& b : set.allBreaklines()) {
        Point const& a = *b->point1();
        Point const& c = *b->point2();
        core::Rect box(std::min(a.x(), c.x()) - 1e-8, std::min(a.y(), c.y()) - 1e-8,
                       std::max(a.x(), c.x()) + 1e-8, std::max(a.y(), c.y()) + 1e-8);
        for (auto const& t : tin.findTrianglesIntersectRect(box)) {
            for (int j = 0; j < 3; ++j) {
                auto const& e = t->edge(j);
                if (onSegment(*e->point1(), a, c) && onSegment(*e->point2(), a, c)) {
                    result.insert(edgeKey(e->point1().get(), e->point2().get()));
                }
            }
        }
    }
    return result;
}

void writeProgress(int count)
{
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, count).ptr;
    std::cerr.write(buffer, end - buffer);
    std::cerr << "points" << std::endl;
}

// The first triangle (index order) that holds p, or null.
TrianglePtr triangleHolding(Tin const& tin, Point const& p)
{
    double z = 0.0;
    for (auto const& t : tin.findTrianglesIntersectRect(p.boundingRect())) {
        if (t->interpolateElevation(p, &z, false)) {
            return t;
        }
    }
    return nullptr;
}

// A point standing on a vertex of t that is another object cannot become a vertex.
bool onOtherVertex(Triangle const& t, PointPtr const& p)
{
    for (int i = 0; i < 3; ++i) {
        auto const& v = t.point(i);
        if (v != p && std::fabs(v->x() - p->x()) <= 1e-8 && std::fabs(v->y() - p->y()) <= 1e-8) {
            return true;
        }
    }
    return false;
}

// The set points still in the run, by entry index, in a uniform grid of about four
// points per cell: a neighbourhood query visits only the cells its rectangle meets.
class PointGrid {
public:
    explicit PointGrid(std::vector<ErrorEntry> const& entries) : m_entries(entries)
    {
        double xMin = std::numeric_limits<double>::max(), yMin = xMin;
        double xMax = -xMin, yMax = -xMin;
        for (auto const& e : entries) {
            xMin = std::min(xMin, e.point->x());
            xMax = std::max(xMax, e.point->x());
            yMin = std::min(yMin, e.point->y());
            yMax = std::max(yMax, e.point->y());
        }
        std::size_t n = std::max<std::size_t>(1, entries.size());
        m_side = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(static_cast<double>(n) / 4.0)));
        m_xMin = entries.empty() ? 0.0 : xMin;
        m_yMin = entries.empty() ? 0.0 : yMin;
        double span = entries.empty() ? 1.0 : std::max(xMax - xMin, yMax - yMin);
        m_cellSize = span > 0.0 ? span / static_cast<double>(m_side) * (1.0 + 1e-9) : 1.0;
        m_cells.resize(m_side * m_side);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            m_cells[cellOf(entries[i].point->x(), entries[i].point->y())].push_back(static_cast<std::uint32_t>(i));
        }
    }

    void remove(std::size_t index)
    {
        auto& cell = m_cells[cellOf(m_entries[index].point->x(), m_entries[index].point->y())];
        auto it = std::find(cell.begin(), cell.end(), static_cast<std::uint32_t>(index));
        if (it != cell.end()) {
            *it = cell.back();
            cell.pop_back();
        }
    }

    // Entry indices of the points within r (closed), in no particular order.
    void query(core::Rect const& r, std::vector<std::size_t>& out) const
    {
        out.clear();
        std::size_t cx0 = clampCell(r.xMin() - m_xMin), cx1 = clampCell(r.xMax() - m_xMin);
        std::size_t cy0 = clampCell(r.yMin() - m_yMin), cy1 = clampCell(r.yMax() - m_yMin);
        for (std::size_t cy = cy0; cy <= cy1; ++cy) {
            for (std::size_t cx = cx0; cx <= cx1; ++cx) {
                for (std::uint32_t i : m_cells[cy * m_side + cx]) {
                    Point const& p = *m_entries[i].point;
                    if (p.x() >= r.xMin() && p.x() <= r.xMax() && p.y() >= r.yMin() && p.y() <= r.yMax()) {
                        out.push_back(i);
                    }
                }
            }
        }
    }

private:
    std::size_t clampCell(double offset) const
    {
        if (!(offset > 0.0)) {
            return 0;
        }
        return std::min(m_side - 1, static_cast<std::size_t>(offset / m_cellSize));
    }
    std::size_t cellOf(double x, double y) const { return clampCell(y - m_yMin) * m_side + clampCell(x - m_xMin); }

    std::vector<ErrorEntry> const& m_entries;
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::size_t m_side = 1;
    double m_xMin = 0.0;
    double m_yMin = 0.0;
    double m_cellSize = 1.0;
};

// Elevation at p in the first of the triangles that holds it.
bool interpolateIn(std::vector<TrianglePtr> const& triangles, Point const& p, double* z)
{
    for (auto const& t : triangles) {
        if (t->interpolateElevation(p, z, false)) {
            return true;
        }
    }
    return false;
}

Tin simplify(PointSet const& set, SimplifyCondition const& condition)
{
    Tin tin = PointSetToTin::convertCleanPointSet(set, true, false);
    int count = tin.pointCount();
    ConstraintEdges constraints = breaklineEdges(set, tin);

    std::vector<ErrorEntry> entries;
    ErrorOrder order;

    std::unique_ptr<ConditionTester> tester;
    if (auto const* byCount = dynamic_cast<SimplifyByPointCount const*>(&condition)) {
        tester = std::make_unique<PointCountTester>(order, count, byCount->pointCount);
    } else if (auto const* byError = dynamic_cast<SimplifyByMaximumError const*>(&condition)) {
        tester = std::make_unique<MaximumErrorTester>(order, byError->maxError);
    } else {
        throw AssertError("Unknown simplification condition");
    }

    PointSet::PointHashSet points = set.points();
    entries.reserve(points.size());
    for (auto const& p : points) {
        double z = 0.0;
        if (!tin.interpolatedElevation(*p, &z)) {
            throw common::exception::RuntimeException("Interpolation failed.");
        }
        std::size_t index = entries.size();
        ErrorEntry entry;
        entry.point = p;
        entry.error = std::fabs(z - p->elevation());
        entry.node = order.emplace(entry.error, index);
        entry.queued = true;
        entries.push_back(entry);
    }
    // The set holds each object once, so every point is filed once.
    PointGrid grid(entries);

    auto dropEntry = [&](std::size_t index) {
        ErrorEntry& entry = entries[index];
        if (entry.queued) {
            order.erase(entry.node);
            entry.queued = false;
        }
        grid.remove(index);
    };

    std::vector<TrianglePtr> filled;
    std::vector<std::size_t> candidates;
    while (tester->test()) {
        std::size_t index = order.begin()->second;
        PointPtr p = entries[index].point;
        TrianglePtr t = triangleHolding(tin, *p);
        if (!t || onOtherVertex(*t, p)) {
            dropEntry(index);
            continue;
        }

        TinModifier::divideTriangleAndNeighbors(&tin, t, p, &constraints, &filled);

        // Every point in the re-triangulated patch may have a new error, not only those
        // around t: an edge split also re-triangulates the neighbours of t's neighbour.
        auto first = filled.front()->boundingRect();
        core::Rect box(first.xMin(), first.yMin(), first.xMax(), first.yMax());
        for (auto const& nt : filled) {
            auto r = nt->boundingRect();
            box = core::Rect(std::min(box.xMin(), r.xMin()), std::min(box.yMin(), r.yMin()),
                             std::max(box.xMax(), r.xMax()), std::max(box.yMax(), r.yMax()));
        }
        grid.query(box, candidates);
        double z = 0.0;
        for (std::size_t c : candidates) {
            ErrorEntry& entry = entries[c];
            if (!interpolateIn(filled, *entry.point, &z)) {
                continue;
            }
            double error = std::fabs(z - entry.point->elevation());
            if (error == entry.error && entry.queued) {
                continue;
            }
            if (entry.queued) {
                order.erase(entry.node);
            }
            entry.error = error;
            entry.node = order.emplace(error, c);
            entry.queued = true;
        }
        ++count;
        writeProgress(count);
    }
    return tin;
}

} // namespace

void PointSetToTin::setMaximumRunsForTests(int runs)
{
    maximumRunsForTests.store(runs);
}

Tin PointSetToTin::convertToSimplifiedTin(PointSet const& set, int pointCount)
{
    return simplify(set, SimplifyByPointCount(pointCount));
}

Tin PointSetToTin::convertToSimplifiedTin(PointSet const& set, double maxError)
{
    return simplify(set, SimplifyByMaximumError(maxError));
}

} // namespace util
} // namespace tin
