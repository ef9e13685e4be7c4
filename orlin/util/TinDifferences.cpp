#include "orlin/util/TinDifferences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "orlin/core/Edge.h"
#include "orlin/core/GeometryFunctions.h"
#include "orlin/core/Point.h"
#include "orlin/core/Rect.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/VertexTriple.h"
#include "orlin/support/AddressMapT.h"
#include "orlin/support/BlockWork.h"
#include "orlin/support/LaneThreads.h"
#include "orlin/support/LinearProbingTableT.h"
#include "orlin/support/PlanCellGrid.h"

namespace tin {
namespace util {

using core::Tin;

namespace {

// The triangles of tin that meet rect and that other does not hold. When rect spans the whole
// TIN (as for an edited copy) every triangle meets it: the set is read as it stands, with no
// spatial query, which would first build the index of the whole TIN.
std::vector<std::shared_ptr<core::Triangle>> trianglesOnlyIn(Tin const& tin, Tin const& other,
                                                             core::Rect const& rect)
{
    std::vector<std::shared_ptr<core::Triangle>> result;
    auto keep = [&](std::shared_ptr<core::Triangle> const& t) {
        if (!other.containsTriangle(t)) {
            result.push_back(t);
        }
    };
    if (tin.boundingRect().isInside(rect)) {
        for (auto const& t : tin.allTriangles()) {
            keep(t);
        }
    } else {
        for (auto const& t : tin.findTrianglesIntersectRect(rect)) {
            keep(t);
        }
    }
    return result;
}

// Triangles of two TINs that stand on the same three vertex objects, found by a hash on the
// sorted triple of vertex addresses. Two TINs read from files share their vertex objects (the
// reader interns points) but no triangle objects, so this is how the unchanged part of an edit
// is recognised after a save and reopen.
class TwinTriangles {
public:
    // Removes from both lists, one for one, the triangles whose triple the other list holds.
    static void drop(std::vector<std::shared_ptr<core::Triangle>>& first,
                     std::vector<std::shared_ptr<core::Triangle>>& second)
    {
        if (first.empty() || second.empty()) {
            return;
        }
        // The table holds the shorter list; the longer one only probes it.
        bool const firstIsShorter = first.size() <= second.size();
        auto& held = firstIsShorter ? first : second;
        auto& probing = firstIsShorter ? second : first;
        TwinTriangles twins;
        twins.m_table.reserve(held.size());
        for (auto const& t : held) {
            Slot* slot = twins.claim(tripleOf(*t));
            ++slot->held;
        }
        erase(probing, [&](Triple const& key) {
            Slot* slot = twins.find(key);
            if (slot == nullptr || slot->matched == slot->held) {
                return false;
            }
            ++slot->matched;
            return true;
        });
        erase(held, [&](Triple const& key) {
            Slot* slot = twins.find(key);
            if (slot->matched == 0) {
                return false;
            }
            --slot->matched;
            return true;
        });
    }

private:
    using Triple = core::VertexTriple;

    struct Slot {
        Triple key{};
        std::uint32_t held = 0;
        std::uint32_t matched = 0;
    };
    struct SlotTraits {
        static std::size_t hashOf(Slot const& s) { return hashOf(s.key); }
        static std::size_t hashOf(Triple const& k) { return core::VertexTripleHash()(k); }
        static bool occupied(Slot const& s) { return s.key[0] != nullptr; }
    };

    static Triple tripleOf(core::Triangle const& t) { return core::vertexTriple(t); }

    Slot* claim(Triple const& key)
    {
        auto [slot, made] = m_table.claim(SlotTraits::hashOf(key), [&](Slot const& s) { return s.key == key; });
        if (made) {
            slot->key = key;
        }
        return slot;
    }

    Slot* find(Triple const& key)
    {
        return const_cast<Slot*>(
            m_table.find(SlotTraits::hashOf(key), [&](Slot const& s) { return s.key == key; }));
    }

    // Keeps, in order, the triangles for which twin(triple) is false.
    template <class Twin>
    static void erase(std::vector<std::shared_ptr<core::Triangle>>& triangles, Twin twin)
    {
        triangles.erase(std::remove_if(triangles.begin(), triangles.end(),
                                       [&](std::shared_ptr<core::Triangle> const& t) { return twin(tripleOf(*t)); }),
                        triangles.end());
    }

    support::LinearProbingTableT<Slot, SlotTraits> m_table;
};

// A triangle's corners as plain numbers, counter-clockwise in plan (a clockwise triangle is
// read with its second and third corners swapped). Side k runs from corner k to corner k + 1.
struct Facet {
    double x[3];
    double y[3];
    double z[3];
    // Twice the plan area; a triangle of no plan area covers nothing.
    double doubleArea = 0.0;
    // The plane's slope in x and in y (when it covers).
    double gx = 0.0;
    double gy = 0.0;
    // Corners 1 and 2 are the triangle's 2 and 1 (it runs clockwise).
    bool turned = false;

    // From x, y, z of the three corners in a triangle's own order.
    static Facet of(double const* corners)
    {
        Facet f;
        for (int k = 0; k < 3; ++k) {
            f.x[k] = corners[3 * k];
            f.y[k] = corners[3 * k + 1];
            f.z[k] = corners[3 * k + 2];
        }
        f.doubleArea = (f.x[1] - f.x[0]) * (f.y[2] - f.y[0]) - (f.y[1] - f.y[0]) * (f.x[2] - f.x[0]);
        if (f.doubleArea < 0.0) {
            std::swap(f.x[1], f.x[2]);
            std::swap(f.y[1], f.y[2]);
            std::swap(f.z[1], f.z[2]);
            f.doubleArea = -f.doubleArea;
            f.turned = true;
        }
        if (f.doubleArea > 0.0) {
            double const e1x = f.x[1] - f.x[0], e1y = f.y[1] - f.y[0], e1z = f.z[1] - f.z[0];
            double const e2x = f.x[2] - f.x[0], e2y = f.y[2] - f.y[0], e2z = f.z[2] - f.z[0];
            f.gx = (e1z * e2y - e2z * e1y) / f.doubleArea;
            f.gy = (e2z * e1x - e1z * e2x) / f.doubleArea;
        }
        return f;
    }

    static Facet of(core::Triangle const& t)
    {
        double corners[9];
        for (int k = 0; k < 3; ++k) {
            core::Point const& p = *t.point(k);
            corners[3 * k] = p.x();
            corners[3 * k + 1] = p.y();
            corners[3 * k + 2] = p.elevation();
        }
        return of(corners);
    }

    bool covers() const { return doubleArea > 0.0; }

    // The elevation of the triangle's plane at (px, py), measured from corner 0.
    double elevationAt(double px, double py) const { return z[0] + gx * (px - x[0]) + gy * (py - y[0]); }

    // The corner at the meeting of the two sides whose bits `sides` holds (bit k: side k), or
    // -1 when it does not name two sides.
    static int cornerOnSides(unsigned sides)
    {
        // Sides 2 and 0 meet at corner 0, sides 0 and 1 at corner 1, sides 1 and 2 at corner 2.
        static constexpr int CORNER[8] = {-1, -1, -1, 1, -1, 0, 2, -1};
        return CORNER[sides & 7u];
    }
};

// A corner of a piece: its plan position, the difference d there, and the sides of the two
// triangles it lies on (bits 0 to 2 the first triangle's sides, 3 to 5 the second's).
struct Corner {
    double x;
    double y;
    double d;
    unsigned sides;
};

constexpr unsigned FIRST_SIDES = 0;
constexpr unsigned SECOND_SIDES = 3;

// A convex polygon, counter-clockwise. A triangle clipped by the sides of two others (its
// partner, then a triangle of a region) keeps at most nine corners; where rounding makes a
// line cross a nearly flat run of corners more than twice, the corners beyond the capacity
// are dropped (the polygon then has no area to speak of).
struct Piece {
    static constexpr int CAPACITY = 16;
    std::array<Corner, CAPACITY> corners;
    int count = 0;

    void push(Corner const& c)
    {
        if (count < CAPACITY) {
            corners[static_cast<std::size_t>(count++)] = c;
        }
    }

    void assign(Piece const& other)
    {
        std::copy(other.corners.begin(), other.corners.begin() + other.count, corners.begin());
        count = other.count;
    }
};

// Into `out`, the part of `in` on the left of the line from (ax, ay) to (bx, by), or on it.
// Corners on the line, and corners made where an edge crosses it, take `side` into their
// sides; a made corner also keeps the sides both ends of its edge lie on, and d linear along
// the edge. False, and `out` untouched, when every corner lies strictly on the left: the part
// is `in` itself.
bool clip(Piece const& in, double ax, double ay, double bx, double by, unsigned side, Piece& out)
{
    std::array<double, Piece::CAPACITY> h;
    bool inside = true;
    for (int i = 0; i < in.count; ++i) {
        Corner const& c = in.corners[static_cast<std::size_t>(i)];
        h[static_cast<std::size_t>(i)] = (bx - ax) * (c.y - ay) - (by - ay) * (c.x - ax);
        inside = inside && h[static_cast<std::size_t>(i)] > 0.0;
    }
    if (inside) {
        return false;
    }
    out.count = 0;
    for (int i = 0; i < in.count; ++i) {
        int const j = i + 1 == in.count ? 0 : i + 1;
        Corner const& u = in.corners[static_cast<std::size_t>(i)];
        Corner const& w = in.corners[static_cast<std::size_t>(j)];
        double const hu = h[static_cast<std::size_t>(i)];
        double const hw = h[static_cast<std::size_t>(j)];
        if (hu >= 0.0) {
            Corner kept = u;
            if (hu == 0.0) {
                kept.sides |= side;
            }
            out.push(kept);
        }
        if ((hu > 0.0 && hw < 0.0) || (hu < 0.0 && hw > 0.0)) {
            double const t = hu / (hu - hw);
            out.push({u.x + t * (w.x - u.x), u.y + t * (w.y - u.y), u.d + t * (w.d - u.d), (u.sides & w.sides) | side});
        }
    }
    return true;
}

// The directions of a triangle's sides, worked out once for a triangle that meets many, and
// its sides longest first: a sliver passes its neighbours by along its long sides.
struct Sides {
    double ex[3];
    double ey[3];
    int order[3] = {0, 1, 2};

    explicit Sides(Facet const& f)
    {
        double length[3];
        for (int k = 0; k < 3; ++k) {
            int const next = k == 2 ? 0 : k + 1;
            ex[k] = f.x[next] - f.x[k];
            ey[k] = f.y[next] - f.y[k];
            length[k] = ex[k] * ex[k] + ey[k] * ey[k];
        }
        std::sort(order, order + 3, [&](int a, int b) { return length[a] > length[b]; });
    }
};

// Whether a side of f (its directions in `sides`) has every corner of g on its outer side or on
// it: then the two share no area (many pairs that share a cell pass each other by).
bool apart(Facet const& f, Sides const& sides, Facet const& g)
{
    for (int k : sides.order) {
        double const ex = sides.ex[k], ey = sides.ey[k];
        bool outside = true;
        for (int i = 0; i < 3 && outside; ++i) {
            outside = ex * (g.y[i] - f.y[k]) - ey * (g.x[i] - f.x[k]) <= 0.0;
        }
        if (outside) {
            return true;
        }
    }
    return false;
}

// Into `out`, the part of `piece` inside the triangle f; corners on its side k take
// (sideBit << k). Fewer than three corners: they share no area.
void clipBySides(Piece const& piece, Facet const& f, unsigned sideBit, Piece& out)
{
    // Clipped into out and a second buffer by turns; a side that leaves the part as it is
    // is skipped.
    Piece between;
    Piece const* part = &piece;
    for (int k = 0; k < 3 && part->count >= 3; ++k) {
        int const next = k == 2 ? 0 : k + 1;
        Piece& target = part == &out ? between : out;
        if (clip(*part, f.x[k], f.y[k], f.x[next], f.y[next], sideBit << k, target)) {
            part = &target;
        }
    }
    if (part != &out) {
        out.assign(*part);
    }
}

// A convex polygon in plan while a triangle is clipped by another's sides: clip() without the
// differences, its corners' numbers side by side.
struct PlanPart {
    double x[Piece::CAPACITY];
    double y[Piece::CAPACITY];
    unsigned sides[Piece::CAPACITY];
    int count = 0;
};

// clip() of a PlanPart by the line from (ax, ay) in the direction (ex, ey), in the same
// arithmetic.
bool clipPlan(PlanPart const& in, double ax, double ay, double ex, double ey, unsigned side, PlanPart& out)
{
    double h[Piece::CAPACITY];
    bool inside = true;
    for (int i = 0; i < in.count; ++i) {
        h[i] = ex * (in.y[i] - ay) - ey * (in.x[i] - ax);
        inside = inside && h[i] > 0.0;
    }
    if (inside) {
        return false;
    }
    int n = 0;
    for (int i = 0; i < in.count; ++i) {
        int const j = i + 1 == in.count ? 0 : i + 1;
        double const hu = h[i];
        double const hw = h[j];
        if (hu >= 0.0 && n < Piece::CAPACITY) {
            out.x[n] = in.x[i];
            out.y[n] = in.y[i];
            out.sides[n] = hu == 0.0 ? in.sides[i] | side : in.sides[i];
            ++n;
        }
        if (((hu > 0.0 && hw < 0.0) || (hu < 0.0 && hw > 0.0)) && n < Piece::CAPACITY) {
            double const t = hu / (hu - hw);
            out.x[n] = in.x[i] + t * (in.x[j] - in.x[i]);
            out.y[n] = in.y[i] + t * (in.y[j] - in.y[i]);
            out.sides[n] = (in.sides[i] & in.sides[j]) | side;
            ++n;
        }
    }
    out.count = n;
    return true;
}

// Into `piece`, the common part of two triangles with d = (second's surface) - (first's) at its
// corners: a corner of either triangle takes that corner's own position and elevation, any
// other point the triangle's plane.
void commonPart(Facet const& first, Facet const& second, Piece& piece)
{
    // The second clipped by the first's sides, into two buffers by turns; a side that leaves
    // the part as it is is skipped.
    PlanPart parts[2];
    PlanPart* part = &parts[0];
    for (int k = 0; k < 3; ++k) {
        part->x[k] = second.x[k];
        part->y[k] = second.y[k];
        part->sides[k] = ((1u << k) | (1u << (k == 0 ? 2 : k - 1))) << SECOND_SIDES;
    }
    part->count = 3;
    for (int k = 0; k < 3 && part->count >= 3; ++k) {
        int const next = k == 2 ? 0 : k + 1;
        PlanPart* target = part == &parts[0] ? &parts[1] : &parts[0];
        if (clipPlan(*part, first.x[k], first.y[k], first.x[next] - first.x[k], first.y[next] - first.y[k],
                     (1u << k) << FIRST_SIDES, *target)) {
            part = target;
        }
    }
    piece.count = part->count;
    if (piece.count < 3) {
        return;
    }
    for (int i = 0; i < piece.count; ++i) {
        Corner& c = piece.corners[static_cast<std::size_t>(i)];
        c.x = part->x[i];
        c.y = part->y[i];
        c.sides = part->sides[i];
        int const a = Facet::cornerOnSides(c.sides >> FIRST_SIDES);
        int const b = Facet::cornerOnSides(c.sides >> SECOND_SIDES);
        if (a >= 0) {
            c.x = first.x[a];
            c.y = first.y[a];
        } else if (b >= 0) {
            c.x = second.x[b];
            c.y = second.y[b];
        }
        double const za = a >= 0 ? first.z[a] : first.elevationAt(c.x, c.y);
        double const zb = b >= 0 ? second.z[b] : second.elevationAt(c.x, c.y);
        c.d = zb - za;
    }
}

// The integral of max(d, 0) over a triangle of plan area `area`, d linear with the values d1,
// d2, d3 at its corners: where only one corner is on the positive side, the triangle cut off
// there (d falls to 0 along the cut); where two are, the whole less the triangle cut off at the
// negative corner.
double positivePart(double area, double d1, double d2, double d3)
{
    double p = d1, q = d2, r = d3;
    if (p < q) {
        std::swap(p, q);
    }
    if (q < r) {
        std::swap(q, r);
    }
    if (p < q) {
        std::swap(p, q);
    }
    if (r >= 0.0) {
        return area * (p + q + r) / 3.0;
    }
    if (p <= 0.0) {
        return 0.0;
    }
    // The fractions of the two sides from the lone corner lie in (0, 1]: no product of
    // differences can underflow to 0 / 0.
    if (q <= 0.0) {
        return area * p * (p / (p - q)) * (p / (p - r)) / 3.0;
    }
    return area * ((p + q + r) / 3.0 - r * (r / (p - r)) * (r / (q - r)) / 3.0);
}

// Fill and cut over pieces, each a fan of triangles from its first corner.
struct Sums {
    double fill = 0.0;
    double cut = 0.0;
    // The pairs looked at, and those whose common part had corners enough to add.
    std::uint64_t lookedAt = 0;
    std::uint64_t pieces = 0;

    // With `flipped`, the piece's d is the other way round: its fill is cut and its cut fill.
    void add(Piece const& piece, bool flipped)
    {
        double& fillHere = flipped ? cut : fill;
        double& cutHere = flipped ? fill : cut;
        Corner const& o = piece.corners[0];
        // Mostly d keeps one sign over a piece: then only fill or only cut, the mean of d over
        // each triangle of the fan.
        double least = o.d, most = o.d;
        for (int i = 1; i < piece.count; ++i) {
            least = std::min(least, piece.corners[static_cast<std::size_t>(i)].d);
            most = std::max(most, piece.corners[static_cast<std::size_t>(i)].d);
        }
        if (least >= 0.0 || most <= 0.0) {
            double sum = 0.0;
            for (int i = 1; i + 1 < piece.count; ++i) {
                Corner const& u = piece.corners[static_cast<std::size_t>(i)];
                Corner const& w = piece.corners[static_cast<std::size_t>(i + 1)];
                double const area = ((u.x - o.x) * (w.y - o.y) - (u.y - o.y) * (w.x - o.x)) / 2.0;
                sum += area * (o.d + u.d + w.d) / 3.0;
            }
            if (least >= 0.0) {
                fillHere += sum;
            } else {
                cutHere -= sum;
            }
            return;
        }
        for (int i = 1; i + 1 < piece.count; ++i) {
            Corner const& u = piece.corners[static_cast<std::size_t>(i)];
            Corner const& w = piece.corners[static_cast<std::size_t>(i + 1)];
            double const area = ((u.x - o.x) * (w.y - o.y) - (u.y - o.y) * (w.x - o.x)) / 2.0;
            fillHere += positivePart(area, o.d, u.d, w.d);
            cutHere += positivePart(area, -o.d, -u.d, -w.d);
        }
    }
};

// x0, y0, x1, y1 of the rectangle of count corners.
std::array<double, 4> boxOf(double const* xs, double const* ys, int count)
{
    std::array<double, 4> box{xs[0], ys[0], xs[0], ys[0]};
    for (int i = 1; i < count; ++i) {
        box[0] = std::min(box[0], xs[i]);
        box[1] = std::min(box[1], ys[i]);
        box[2] = std::max(box[2], xs[i]);
        box[3] = std::max(box[3], ys[i]);
    }
    return box;
}

// The facets of a list of triangles that cover plan area (corners finite, counter-clockwise
// area above 0), and the sums the cell grid is chosen from.
struct FacetList {
    std::vector<Facet> facets;
    // The triangle of each facet.
    std::vector<core::Triangle const*> sources;
    support::PlanCellGrid::ListSums sums;
    // The rectangle of all, x0, y0, x1, y1.
    std::array<double, 4> box{};

    explicit FacetList(std::vector<std::shared_ptr<core::Triangle>> const& triangles)
    {
        facets.reserve(triangles.size());
        sources.reserve(triangles.size());
        for (auto const& t : triangles) {
            Facet const f = Facet::of(*t);
            if (!f.covers() || !finite(f)) {
                continue;
            }
            auto const b = boxOf(f.x, f.y, 3);
            if (facets.empty()) {
                box = b;
            } else {
                box = {std::min(box[0], b[0]), std::min(box[1], b[1]), std::max(box[2], b[2]), std::max(box[3], b[3])};
            }
            sums.add(f.x, f.y, 3);
            facets.push_back(f);
            sources.push_back(t.get());
        }
    }

    static bool finite(Facet const& f)
    {
        return std::isfinite(f.doubleArea) && std::isfinite(f.x[0] + f.x[1] + f.x[2] + f.y[0] + f.y[1] + f.y[2]);
    }

    static constexpr std::uint32_t NONE = 0xffffffffu;
    // Facet n's neighbour across its side k (from corner k to corner k + 1), or NONE: the facet
    // whose triangle holds the same edge (the edge objects of a TIN are shared by the two
    // triangles on them, but not across a vertical step). A third facet on an edge is joined
    // to none there.
    std::vector<std::array<std::uint32_t, 3>> neighbours;

    void joinNeighbours()
    {
        neighbours.assign(facets.size(), {NONE, NONE, NONE});
        // Facet and side of the one facet met so far on an edge, plus 1; 0 once two met.
        support::AddressMapT<core::Edge, std::uint64_t> open;
        open.reserve(3 * facets.size() / 2 + 16);
        for (std::size_t n = 0; n < facets.size(); ++n) {
            // Side k of a facet joins its corners k and k + 1: the triangle's edge opposite
            // the third corner (edge i of a triangle is opposite its point i).
            static constexpr int EDGE_OF_SIDE[2][3] = {{2, 0, 1}, {1, 0, 2}};
            for (int k = 0; k < 3; ++k) {
                core::Edge const* edge = sources[n]->edge(EDGE_OF_SIDE[facets[n].turned ? 1 : 0][k]).get();
                std::uint64_t const code = (static_cast<std::uint64_t>(n) << 2 | static_cast<unsigned>(k)) + 1;
                auto [value, made] = open.insert(edge, code);
                if (made || *value == 0) {
                    continue;
                }
                std::uint32_t const other = static_cast<std::uint32_t>((*value - 1) >> 2);
                std::size_t const otherSide = static_cast<std::size_t>((*value - 1) & 3);
                neighbours[n][static_cast<std::size_t>(k)] = other;
                neighbours[other][otherSide] = static_cast<std::uint32_t>(n);
                *value = 0;
            }
        }
    }
};

// The plan corners of facet n, for filing.
struct FacetCorners {
    std::vector<Facet> const& facets;

    int operator()(std::size_t n, double* xs, double* ys) const
    {
        Facet const& f = facets[n];
        for (int k = 0; k < 3; ++k) {
            xs[k] = f.x[k];
            ys[k] = f.y[k];
        }
        return 3;
    }
};

// The pieces of two lists of triangles, summed within the plan area of a region's triangles or
// everywhere.
//
// One list (the one of fewer cells met) is joined by its neighbours and filed in a grid of
// cells (support::PlanCellGrid); each triangle of the other list floods through the joined
// ones from the one under its centroid, and looks up the ones that share a cell with it when
// the flood does not cover it (lookUp). The looking list is taken in blocks, side by side on
// the batch's helper threads (support::BlockWork); each block sums its own pieces, and the
// blocks' sums are added in their order, so the result does not depend on the threads.
class PieceSummation {
public:
    PieceSummation(std::vector<std::shared_ptr<core::Triangle>> const& first,
                   std::vector<std::shared_ptr<core::Triangle>> const& second, Tin const* within)
        : m_first(first), m_second(second)
    {
        if (within != nullptr) {
            m_region = std::make_unique<FacetList>(std::vector<std::shared_ptr<core::Triangle>>(
                within->allTriangles().begin(), within->allTriangles().end()));
        }
    }

    Sums sum()
    {
        if (m_first.facets.empty() || m_second.facets.empty() || (m_region && m_region->facets.empty())) {
            return {};
        }
        // Two triangles share area only inside both lists' rectangles (and the region's).
        std::array<double, 4> rect = meet(m_first.box, m_second.box);
        if (m_region) {
            rect = meet(rect, m_region->box);
        }
        m_frame = support::PlanCellGrid::frameFor(rect[0], rect[1], rect[2], rect[3], m_first.sums, m_second.sums);
        if (m_frame.empty()) {
            return {};
        }
        // The list of fewer filings is filed, the other looks up.
        m_firstFiled = support::PlanCellGrid::expectedFilings(m_frame, m_first.sums) <=
                       support::PlanCellGrid::expectedFilings(m_frame, m_second.sums);
        FacetList& filedList = m_firstFiled ? m_first : m_second;
        FacetList const& looking = m_firstFiled ? m_second : m_first;
        support::PlanCellGrid const filed(m_frame, filedList.facets.size(), FacetCorners{filedList.facets});
        filedList.joinNeighbours();
        std::unique_ptr<support::PlanCellGrid> region;
        if (m_region) {
            region = std::make_unique<support::PlanCellGrid>(m_frame, m_region->facets.size(),
                                                             FacetCorners{m_region->facets});
        }

        std::size_t const count = looking.facets.size();
        std::vector<Sums> blockSums((count + BLOCK - 1) / BLOCK);
        // Where each block's first walk starts: walked to, one block after the other, from
        // where the block before began (a walk of about a block's triangles, where asking the
        // cells could mean looking at thousands of slivers lying along each other).
        std::vector<std::uint32_t> blockSeeds(blockSums.size(), FacetList::NONE);
        std::uint32_t last = FacetList::NONE;
        for (std::size_t b = 0; b < blockSeeds.size(); ++b) {
            Facet const& f = looking.facets[b * BLOCK];
            blockSeeds[b] = locate(centroidX(f), centroidY(f), filedList, filed, last, LONG_WALK_STEPS);
            if (blockSeeds[b] != FacetList::NONE) {
                last = blockSeeds[b];
            }
        }
        // The marks of every thread that may take blocks, made here: the blocks' work must not
        // throw.
        for (unsigned t = 0; t <= support::LaneThreads::forBatch(); ++t) {
            m_spareMarks.push_back(std::make_unique<Marks>(filed.count(), region ? region->count() : 0));
        }
        support::BlockWork work(count, BLOCK, SIDE_BY_SIDE_FROM, [&](std::size_t begin, std::size_t end) {
            std::unique_ptr<Marks> marks = takeMarks(filed, region.get());
            // Summed here and stored once: the blocks' sums lie side by side, and threads
            // writing into one cache line would take it from each other at every piece.
            Sums sums;
            // Where the last triangle's walk ended: the next one, mostly its neighbour, walks
            // from there.
            std::uint32_t seed = blockSeeds[begin / BLOCK];
            for (std::size_t i = begin; i < end; ++i) {
                lookUp(looking.facets[i], filedList, filed, region.get(), *marks, &seed, sums);
            }
            blockSums[begin / BLOCK] = sums;
            giveBack(std::move(marks));
        });
        work.finish();
        Sums total;
        for (Sums const& s : blockSums) {
            total.fill += s.fill;
            total.cut += s.cut;
            total.lookedAt += s.lookedAt;
            total.pieces += s.pieces;
        }
        return total;
    }

private:
    static constexpr std::size_t BLOCK = 1024;
    static constexpr std::size_t SIDE_BY_SIDE_FROM = 8 * BLOCK;

    // A walk to the filed triangle under a point gives up after this many steps and asks the
    // cell grid: from the last triangle's, and from the block before's.
    static constexpr int WALK_STEPS = 256;
    static constexpr int LONG_WALK_STEPS = 4 * static_cast<int>(BLOCK);

    static double centroidX(Facet const& f) { return (f.x[0] + f.x[1] + f.x[2]) / 3.0; }
    static double centroidY(Facet const& f) { return (f.y[0] + f.y[1] + f.y[2]) / 3.0; }

    // The marks of one thread's look-ups, in the filed list and in the region's, and the
    // filed triangles still to be flooded from.
    struct Marks {
        support::PlanCellGrid::Marks pairs;
        std::unique_ptr<support::PlanCellGrid::Marks> region;
        std::vector<std::uint32_t> stack;

        Marks(std::size_t filed, std::size_t regionCount)
            : pairs(filed), region(regionCount > 0 ? std::make_unique<support::PlanCellGrid::Marks>(regionCount) : nullptr)
        {
            // No triangle is pushed twice in a look-up: the flood never grows it.
            stack.reserve(filed);
        }
    };

    static std::array<double, 4> meet(std::array<double, 4> const& a, std::array<double, 4> const& b)
    {
        return {std::max(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::min(a[3], b[3])};
    }

    std::unique_ptr<Marks> takeMarks(support::PlanCellGrid const& filed, support::PlanCellGrid const* region)
    {
        {
            std::lock_guard<std::mutex> lock(m_spareMarksMutex);
            if (!m_spareMarks.empty()) {
                std::unique_ptr<Marks> marks = std::move(m_spareMarks.back());
                m_spareMarks.pop_back();
                return marks;
            }
        }
        return std::make_unique<Marks>(filed.count(), region != nullptr ? region->count() : 0);
    }

    void giveBack(std::unique_ptr<Marks> marks)
    {
        std::lock_guard<std::mutex> lock(m_spareMarksMutex);
        m_spareMarks.push_back(std::move(marks));
    }

    // Every pair of f and a filed triangle that share area. Flooded first: from the filed
    // triangle under f's centroid (walked to from `*seed`, where the last look-up's walk
    // ended), through the neighbours of each triangle found to share area with f. When the
    // pieces found cover f, there is no other (the filed triangles do not overlap); else f
    // reaches past the filed ones, or over a hole among them, and the triangles that share a
    // cell with f are looked at too (those already looked at are marked).
    void lookUp(Facet const& f, FacetList const& filedList, support::PlanCellGrid const& filed,
                support::PlanCellGrid const* region, Marks& marks, std::uint32_t* seed, Sums& sums) const
    {
        auto const box = boxOf(f.x, f.y, 3);
        Sides const sides(f);
        marks.pairs.next();
        double covered = 0.0;
        std::uint32_t const start = locate(centroidX(f), centroidY(f), filedList, filed, *seed, WALK_STEPS);
        if (start != FacetList::NONE) {
            *seed = start;
            marks.pairs.first(start);
            marks.stack.push_back(start);
            while (!marks.stack.empty()) {
                std::uint32_t const n = marks.stack.back();
                marks.stack.pop_back();
                double const area = pair(f, sides, box, filedList.facets[n], region, marks, sums);
                if (area > 0.0) {
                    covered += area;
                    for (std::uint32_t const next : filedList.neighbours[n]) {
                        if (next != FacetList::NONE && marks.pairs.first(next)) {
                            marks.stack.push_back(next);
                        }
                    }
                }
            }
        }
        if (covered < f.doubleArea / 2.0 - uncoveredTolerance(f)) {
            filed.forEachSharingCell(f.x, f.y, 3, marks.pairs, [&](std::uint32_t n) {
                pair(f, sides, box, filedList.facets[n], region, marks, sums);
            });
        }
    }

    // The plan area of f that the pieces found may leave uncovered for rounding alone: the
    // pieces' corners lie within a few units in the last place of the coordinates, along
    // f's sides.
    static double uncoveredTolerance(Facet const& f)
    {
        double magnitude = 0.0, perimeter = 0.0;
        for (int k = 0; k < 3; ++k) {
            int const next = k == 2 ? 0 : k + 1;
            magnitude = std::max({magnitude, std::abs(f.x[k]), std::abs(f.y[k])});
            perimeter += std::hypot(f.x[next] - f.x[k], f.y[next] - f.y[k]);
        }
        return 1e-12 * f.doubleArea + 4.0 * std::numeric_limits<double>::epsilon() * magnitude * perimeter;
    }

    // The filed triangle that holds (x, y): walked to from `from` across neighbours (at most
    // `steps` of them), else looked for among the triangles filed in the point's cell; NONE
    // when none holds it.
    static std::uint32_t locate(double x, double y, FacetList const& filedList, support::PlanCellGrid const& filed,
                                std::uint32_t from, int steps)
    {
        std::uint32_t n = from;
        for (int step = 0; n != FacetList::NONE && step < steps; ++step) {
            // Across the side that has the point farthest outside.
            Facet const& g = filedList.facets[n];
            int across = -1;
            double least = 0.0;
            for (int k = 0; k < 3; ++k) {
                int const next = k == 2 ? 0 : k + 1;
                double const o = (g.x[next] - g.x[k]) * (y - g.y[k]) - (g.y[next] - g.y[k]) * (x - g.x[k]);
                if (o < least) {
                    least = o;
                    across = k;
                }
            }
            if (across < 0) {
                return n;
            }
            n = filedList.neighbours[n][static_cast<std::size_t>(across)];
        }
        std::uint32_t found = FacetList::NONE;
        filed.forEachFiledAt(x, y, [&](std::uint32_t m) {
            if (found == FacetList::NONE && holds(filedList.facets[m], x, y)) {
                found = m;
            }
        });
        return found;
    }

    // Whether the counter-clockwise g holds (x, y), its sides included.
    static bool holds(Facet const& g, double x, double y)
    {
        for (int k = 0; k < 3; ++k) {
            int const next = k == 2 ? 0 : k + 1;
            if ((g.x[next] - g.x[k]) * (y - g.y[k]) - (g.y[next] - g.y[k]) * (x - g.x[k]) < 0.0) {
                return false;
            }
        }
        return true;
    }

    // The piece of f and g added to the sums; its plan area, 0 when they share none. f is
    // clipped by g's sides, which finds a side of g that has the whole of f outside; the other
    // way round is looked at first. The piece's d is f's surface less g's: the wrong way round
    // when f is of the first list.
    double pair(Facet const& f, Sides const& sides, std::array<double, 4> const& box, Facet const& g,
                support::PlanCellGrid const* region, Marks& marks, Sums& sums) const
    {
        if (std::max({g.x[0], g.x[1], g.x[2]}) <= box[0] || std::min({g.x[0], g.x[1], g.x[2]}) >= box[2] ||
            std::max({g.y[0], g.y[1], g.y[2]}) <= box[1] || std::min({g.y[0], g.y[1], g.y[2]}) >= box[3]) {
            return 0.0;
        }
        ++sums.lookedAt;
        if (apart(f, sides, g)) {
            return 0.0;
        }
        Piece piece;
        commonPart(g, f, piece);
        if (piece.count < 3) {
            return 0.0;
        }
        add(piece, !m_firstFiled, region, marks, sums);
        Corner const& o = piece.corners[0];
        double twice = 0.0;
        for (int i = 1; i + 1 < piece.count; ++i) {
            Corner const& u = piece.corners[static_cast<std::size_t>(i)];
            Corner const& w = piece.corners[static_cast<std::size_t>(i + 1)];
            twice += (u.x - o.x) * (w.y - o.y) - (u.y - o.y) * (w.x - o.x);
        }
        return twice / 2.0;
    }

    void add(Piece const& piece, bool flipped, support::PlanCellGrid const* region, Marks& marks, Sums& sums) const
    {
        ++sums.pieces;
        if (region == nullptr) {
            sums.add(piece, flipped);
            return;
        }
        std::array<double, Piece::CAPACITY> xs, ys;
        for (int i = 0; i < piece.count; ++i) {
            xs[static_cast<std::size_t>(i)] = piece.corners[static_cast<std::size_t>(i)].x;
            ys[static_cast<std::size_t>(i)] = piece.corners[static_cast<std::size_t>(i)].y;
        }
        marks.region->next();
        region->forEachSharingCell(xs.data(), ys.data(), piece.count, *marks.region, [&](std::uint32_t n) {
            Piece inside;
            clipBySides(piece, m_region->facets[n], 0u, inside);
            if (inside.count >= 3) {
                sums.add(inside, flipped);
            }
        });
    }

    FacetList m_first;
    FacetList m_second;
    std::unique_ptr<FacetList> m_region;
    support::PlanCellGrid::Frame m_frame;
    bool m_firstFiled = true;
    std::mutex m_spareMarksMutex;
    std::vector<std::unique_ptr<Marks>> m_spareMarks;
};

Sums summed(Tin const& a, Tin const& b, Tin const* within)
{
    std::vector<std::shared_ptr<core::Triangle>> firstOnly, secondOnly;
    TinDifferences::unsharedTriangles(a, b, within, &firstOnly, &secondOnly);
    return PieceSummation(firstOnly, secondOnly, within).sum();
}

void differences(Tin const& a, Tin const& b, Tin const* within, bool* ok, double* plus, double* minus)
{
    *ok = false;
    Sums const sums = summed(a, b, within);
    *plus = sums.fill;
    *minus = -sums.cut;
    *ok = true;
}

}  // namespace

void TinDifferences::unsharedTriangles(Tin const& a, Tin const& b, Tin const* within,
                                       std::vector<std::shared_ptr<core::Triangle>>* first,
                                       std::vector<std::shared_ptr<core::Triangle>>* second)
{
    core::Rect overlapRect = core::intersectRects(a.boundingRect(), b.boundingRect());
    if (within != nullptr) {
        overlapRect = core::intersectRects(overlapRect, within->boundingRect());
    }
    // Triangles both TINs hold (an edited copy shares everything it did not change), and
    // triangles of both over the same three vertex objects (the same TINs after a save and
    // reopen), lie on both surfaces at once and add nothing to either sum.
    *first = trianglesOnlyIn(a, b, overlapRect);
    *second = trianglesOnlyIn(b, a, overlapRect);
    TwinTriangles::drop(*first, *second);
}

TinDifferences::PairCounts TinDifferences::countPairs(Tin const& a, Tin const& b, Tin const* within)
{
    Sums const sums = summed(a, b, within);
    PairCounts counts;
    counts.lookedAt = sums.lookedAt;
    counts.sharingArea = sums.pieces;
    return counts;
}

double TinDifferences::volume(Tin const& tin)
{
    double sum = 0.0;
    for (auto const& t : tin.allTriangles()) {
        auto const& p1 = *t->point1();
        auto const& p2 = *t->point2();
        auto const& p3 = *t->point3();
        double const cross =
            (p3.x() - p1.x()) * (p2.y() - p1.y()) - (p3.y() - p1.y()) * (p2.x() - p1.x());
        double const area = std::abs(cross) / 2.0;
        double const meanElevation = ((p2.elevation() + p1.elevation()) + p3.elevation()) / 3.0;
        sum += area * meanElevation;
    }
    return sum;
}

void TinDifferences::calculateDifferences(Tin const& a, Tin const& b, bool* ok, double* plus,
                                          double* minus)
{
    differences(a, b, nullptr, ok, plus, minus);
}

void TinDifferences::calculateDifferences(Tin const& a, Tin const& b, Tin const& within, bool* ok,
                                          double* plus, double* minus)
{
    differences(a, b, &within, ok, plus, minus);
}

}  // namespace util
}  // namespace tin
