#include "orlin/util/TinDifferences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orlin/core/GeometryFunctions.h"
#include "orlin/core/Point.h"
#include "orlin/core/Rect.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/VertexTriple.h"
#include "orlin/util/TriangleBucketGrid.h"
#include "orlin/support/LinearProbingTableT.h"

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
    double elevationAt(double px, double py) const
    {
        double const wx = px - x[0];
        double const wy = py - y[0];
        double const e1x = x[1] - x[0], e1y = y[1] - y[0];
        double const e2x = x[2] - x[0], e2y = y[2] - y[0];
        double const s = (wx * e2y - wy * e2x) / doubleArea;
        double const t = (e1x * wy - e1y * wx) / doubleArea;
        return z[0] + s * (z[1] - z[0]) + t * (z[2] - z[0]);
    }

    // The corner at the meeting of the two sides whose bits `sides` holds (bit k: side k), or
    // -1 when it does not name two sides.
    static int cornerOnSides(unsigned sides)
    {
        switch (sides & 7u) {
        case 5u:
            return 0;
        case 3u:
            return 1;
        case 6u:
            return 2;
        default:
            return -1;
        }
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
// partner, then a triangle of a region) keeps at most nine corners.
struct Piece {
    std::array<Corner, 9> corners;
    int count = 0;

    void push(Corner const& c) { corners[static_cast<std::size_t>(count++)] = c; }
};

// The part of `in` on the left of the line from (ax, ay) to (bx, by), or on it. Corners on the
// line, and corners made where an edge crosses it, take `side` into their sides; a made corner
// also keeps the sides both ends of its edge lie on, and d linear along the edge.
Piece clip(Piece const& in, double ax, double ay, double bx, double by, unsigned side)
{
    std::array<double, 9> h;
    for (int i = 0; i < in.count; ++i) {
        Corner const& c = in.corners[static_cast<std::size_t>(i)];
        h[static_cast<std::size_t>(i)] = (bx - ax) * (c.y - ay) - (by - ay) * (c.x - ax);
    }
    Piece out;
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
    return out;
}

// Whether a side of f has every corner of g on its outer side or on it: then the two share no
// area (most pairs whose rectangles meet are neighbours that share a side or a corner).
bool apart(Facet const& f, Facet const& g)
{
    for (int k = 0; k < 3; ++k) {
        int const next = k == 2 ? 0 : k + 1;
        double const ex = f.x[next] - f.x[k], ey = f.y[next] - f.y[k];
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

// The part of `piece` inside the triangle f; corners on its side k take (sideBit << k).
Piece clipBySides(Piece piece, Facet const& f, unsigned sideBit)
{
    for (int k = 0; k < 3 && piece.count >= 3; ++k) {
        int const next = k == 2 ? 0 : k + 1;
        piece = clip(piece, f.x[k], f.y[k], f.x[next], f.y[next], sideBit << k);
    }
    return piece;
}

// The common part of two triangles with d = (second's surface) - (first's) at its corners: a
// corner of either triangle takes that corner's own position and elevation, any other point
// the triangle's plane.
Piece commonPart(Facet const& first, Facet const& second)
{
    Piece piece;
    for (int k = 0; k < 3; ++k) {
        unsigned const sides = (1u << k) | (1u << (k == 0 ? 2 : k - 1));
        piece.push({second.x[k], second.y[k], 0.0, sides << SECOND_SIDES});
    }
    piece = clipBySides(piece, first, 1u << FIRST_SIDES);
    for (int i = 0; i < piece.count; ++i) {
        Corner& c = piece.corners[static_cast<std::size_t>(i)];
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
    return piece;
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

    void add(Piece const& piece)
    {
        Corner const& o = piece.corners[0];
        for (int i = 1; i + 1 < piece.count; ++i) {
            Corner const& u = piece.corners[static_cast<std::size_t>(i)];
            Corner const& w = piece.corners[static_cast<std::size_t>(i + 1)];
            double const area = ((u.x - o.x) * (w.y - o.y) - (u.y - o.y) * (w.x - o.x)) / 2.0;
            fill += positivePart(area, o.d, u.d, w.d);
            cut += positivePart(area, -o.d, -u.d, -w.d);
        }
    }
};

// The pieces of two lists of triangles, summed within the plan area of a region's triangles or
// everywhere.
class PieceSummation {
public:
    explicit PieceSummation(Tin const* within)
    {
        if (within != nullptr) {
            m_region = std::make_unique<TriangleBucketGrid>(std::vector<std::shared_ptr<core::Triangle>>(
                within->allTriangles().begin(), within->allTriangles().end()));
        }
    }

    // Every pair of a triangle of `first` and one of `second` whose rectangles meet: the longer
    // list is filed in a bucket grid, the other looks its partners up there.
    Sums sum(std::vector<std::shared_ptr<core::Triangle>> first, std::vector<std::shared_ptr<core::Triangle>> second)
    {
        bool const firstFiled = first.size() >= second.size();
        std::vector<std::shared_ptr<core::Triangle>> const& looking = firstFiled ? second : first;
        TriangleBucketGrid const filed(firstFiled ? std::move(first) : std::move(second));
        for (auto const& t : looking) {
            Facet const f = Facet::of(*t);
            if (!f.covers()) {
                continue;
            }
            auto const box = boxOf(f.x, f.y, 3);
            filed.forEachMeeting(box[0], box[1], box[2], box[3], [&](std::uint32_t n) {
                Facet const g = Facet::of(filed.corners(n));
                if (g.covers() && !apart(f, g) && !apart(g, f)) {
                    add(commonPart(firstFiled ? g : f, firstFiled ? f : g));
                }
            });
        }
        return m_sums;
    }

private:
    static std::array<double, 4> boxOf(double const* xs, double const* ys, int count)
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

    void add(Piece const& piece)
    {
        if (piece.count < 3) {
            return;
        }
        if (!m_region) {
            m_sums.add(piece);
            return;
        }
        std::array<double, 9> xs, ys;
        for (int i = 0; i < piece.count; ++i) {
            xs[static_cast<std::size_t>(i)] = piece.corners[static_cast<std::size_t>(i)].x;
            ys[static_cast<std::size_t>(i)] = piece.corners[static_cast<std::size_t>(i)].y;
        }
        auto const box = boxOf(xs.data(), ys.data(), piece.count);
        m_region->forEachMeeting(box[0], box[1], box[2], box[3], [&](std::uint32_t n) {
            Facet const r = Facet::of(m_region->corners(n));
            if (!r.covers()) {
                return;
            }
            Piece const inside = clipBySides(piece, r, 0u);
            if (inside.count >= 3) {
                m_sums.add(inside);
            }
        });
    }

    std::unique_ptr<TriangleBucketGrid> m_region;
    Sums m_sums;
};

void differences(Tin const& a, Tin const& b, Tin const* within, bool* ok, double* plus, double* minus)
{
    *ok = false;
    std::vector<std::shared_ptr<core::Triangle>> firstOnly, secondOnly;
    TinDifferences::unsharedTriangles(a, b, within, &firstOnly, &secondOnly);
    Sums const sums = PieceSummation(within).sum(std::move(firstOnly), std::move(secondOnly));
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
