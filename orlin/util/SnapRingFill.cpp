#include "orlin/util/SnapRingFill.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "orlin/core/Triangle.h"
#include "orlin/util/SnapGeometry.h"
#include "orlin/util/SnapNeighbourhood.h"

namespace tin {
namespace util {

namespace {

using core::Point;
using G = SnapGeometry;

constexpr std::uint32_t NONE = SnapNeighbourhood::NONE;

} // namespace

// The members first (each with its ring, no ring touching itself but where a step ends), then
// which of the three kinds they are, then the polygons filled.
bool SnapRingFill::leave(std::uint32_t c, std::uint32_t target, double surfaceWithin)
{
    std::vector<Member> members;
    for (std::uint32_t v : m_view.cluster(c).members()) {
        Member m;
        m.point = m_view.vertex(v).point;
        m.around = m_view.trianglesOf(m.point.get());
        if (m.around.empty()) {
            continue;
        }
        if (!ringOf(m.point, m.around, &m.ring, &m.closed)) {
            return false;
        }
        for (std::size_t a = 0; a < m.ring.size(); ++a) {
            for (std::size_t b = a + 1; b < m.ring.size(); ++b) {
                bool const stepEnds = !m.closed && a == 0 && b + 1 == m.ring.size();
                if (G::samePlace(*m.ring[a], *m.ring[b]) && !stepEnds) {
                    return false;  // the ring touches itself at a vertical step
                }
            }
        }
        members.push_back(std::move(m));
    }
    if (members.empty()) {
        return false;
    }
    std::vector<Corners> made;
    std::vector<std::uint32_t> around;
    Member const& first = members.front();
    if (members.size() == 1 && !first.closed && first.ring.size() >= 4 &&
        G::samePlace(*first.ring.front(), *first.ring.back())) {
        // A vertical step ends at the vertex (the path around it starts and ends at one
        // position): without one of the step's two vertices there, the path is a polygon
        // around it, and the step ends at that one's neighbour instead.
        Member polygon = first;
        polygon.closed = true;
        for (bool const withoutLast : {true, false}) {
            polygon.ring.assign(first.ring.begin() + (withoutLast ? 0 : 1), first.ring.end() - (withoutLast ? 1 : 0));
            if (triangulateRing(polygon, c, target, surfaceWithin, &made)) {
                return replaceAround(first.around, made, c);
            }
            made.clear();
        }
        return false;
    }
    SnapNeighbourhood::Cluster const& at = m_view.cluster(c);
    if (members.front().closed) {
        if (members.size() != 1) {
            return false;
        }
    } else if (!G::onSegment(at.x, at.y, members.front().ring.front()->x(), members.front().ring.front()->y(),
                             members.front().ring.back()->x(), members.front().ring.back()->y())) {
        return false;
    } else if (members.size() == 1 && m_view.formerlyAt(*members.front().point)) {
        return false;  // a vertex of the outline before the edit stays on it
    }
    Point const& p = *members.front().ring.front();
    Point const& q = *members.front().ring.back();
    for (Member const& m : members) {
        if (m.closed != members.front().closed) {
            return false;
        }
        if (!m.closed) {
            // Each side of the step between the same two positions.
            Point const& s = *m.ring.front();
            Point const& e = *m.ring.back();
            if (!((G::samePlace(s, p) && G::samePlace(e, q)) || (G::samePlace(s, q) && G::samePlace(e, p))) ||
                !onChord(m)) {
                return false;
            }
        }
        if (!triangulateRing(m, c, target, surfaceWithin, &made)) {
            return false;
        }
        around.insert(around.end(), m.around.begin(), m.around.end());
    }
    return replaceAround(around, made, c);
}

// The added triangles `around` the vertices at c that leave, given the corners `made` (as
// many as there are, the rest dropped); the cluster is gone.
bool SnapRingFill::replaceAround(std::vector<std::uint32_t> const& around, std::vector<Corners> const& made,
                                 std::uint32_t c)
{
    for (std::size_t n = 0; n < around.size(); ++n) {
        std::uint32_t const i = around[n];
        if (n >= made.size()) {
            m_view.dropTriangle(i);
            continue;
        }
        m_view.setTriangle(i, made[n][0], made[n][1], made[n][2]);
    }
    m_view.cluster(c).gone = true;
    return true;
}

// The neighbours of m in the triangles `around`, in order counter-clockwise: a closed ring
// (the first not repeated at the end), or a path from the neighbour after which no triangle
// follows to the one before which none does. False when they form neither.
bool SnapRingFill::ringOf(PointPtr const& m, std::vector<std::uint32_t> const& around, std::vector<PointPtr>* ring,
                          bool* closed) const
{
    std::unordered_map<Point const*, PointPtr> next;
    std::unordered_set<Point const*> targets;
    for (std::uint32_t i : around) {
        auto const& t = *m_view.added(i);
        int k = 0;
        while (k < 3 && t.point(k) != m) {
            ++k;
        }
        if (k == 3 || !next.emplace(t.point(k + 1).get(), t.point(k + 2)).second) {
            return false;
        }
        targets.insert(t.point(k + 2).get());
    }
    if (next.empty()) {
        return false;
    }
    // A path starts where no side arrives; a ring anywhere.
    PointPtr start = next.begin()->second;
    *closed = true;
    for (auto const& [from, to] : next) {
        (void)to;
        if (targets.count(from) == 0) {
            for (std::uint32_t i : around) {
                auto const& t = *m_view.added(i);
                for (int k = 0; k < 3; ++k) {
                    if (t.point(k).get() == from) {
                        start = t.point(k);
                    }
                }
            }
            *closed = false;
        }
    }
    ring->clear();
    PointPtr at = start;
    for (std::size_t n = 0; n <= next.size(); ++n) {
        ring->push_back(at);
        auto const it = next.find(at.get());
        if (it == next.end()) {
            return !*closed && n == next.size();
        }
        at = it->second;
    }
    if (!*closed || ring->back() != ring->front()) {
        return false;
    }
    ring->pop_back();
    return true;
}

// Triangulates the counter-clockwise polygon ear by ear, the roundest ear first (out,
// appended); false when some step finds no ear with area and no corner inside.
bool SnapRingFill::clipEars(std::vector<PointPtr> polygon, std::vector<Corners>* out) const
{
    double const noHeight = m_view.noHeight();
    while (polygon.size() > 3) {
        std::size_t const n = polygon.size();
        std::size_t best = n;
        double bestShape = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            Point const& p = *polygon[(k + n - 1) % n];
            Point const& q = *polygon[k];
            Point const& r = *polygon[(k + 1) % n];
            if (!G::hasArea(p, q, r, noHeight)) {
                continue;
            }
            bool empty = true;
            for (std::size_t o = 0; o < n && empty; ++o) {
                Point const& x = *polygon[o];
                if (&x != &p && &x != &q && &x != &r) {
                    empty = !(G::doubleArea(p, q, x) >= 0.0 && G::doubleArea(q, r, x) >= 0.0 &&
                              G::doubleArea(r, p, x) >= 0.0);
                }
            }
            double const longest = G::longestSide(p, q, r);
            double const shape = G::doubleArea(p, q, r) / (longest * longest);
            if (empty && shape > bestShape) {
                best = k;
                bestShape = shape;
            }
        }
        if (best == n) {
            return false;
        }
        out->push_back({polygon[(best + n - 1) % n], polygon[best], polygon[(best + 1) % n]});
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(best));
    }
    if (!G::hasArea(*polygon[0], *polygon[1], *polygon[2], noHeight)) {
        return false;
    }
    out->push_back({polygon[0], polygon[1], polygon[2]});
    return true;
}

// Triangulates the polygon around a member that leaves (clipEars), appending to made: the
// whole polygon, or where the new triangles would not keep the member's elevation (a vertex
// inside only), the two polygons on either side of a chord between two of its neighbours,
// the nearest chord to it first: a crease or a straight line of vertices through the member
// goes on straight through its place, and a crease beside it stays where the roundest ears
// would cut across it.
bool SnapRingFill::triangulateRing(Member const& m, std::uint32_t c, std::uint32_t target, double surfaceWithin,
                                   std::vector<Corners>* made) const
{
    std::size_t const before = made->size();
    auto const kept = [&] {
        auto const begin = made->cbegin() + static_cast<std::ptrdiff_t>(before);
        return (!m.closed || keepsElevation(m, c, target, begin, made->cend())) &&
               (surfaceWithin == 0.0 || keepsSurface(m, begin, made->cend(), surfaceWithin));
    };
    if (clipEars(m.ring, made) && kept()) {
        return true;
    }
    made->resize(before);
    if (!m.closed) {
        return false;
    }
    std::vector<PointPtr> const& ring = m.ring;
    std::size_t const n = ring.size();
    Point const here(m_view.cluster(c).x, m_view.cluster(c).y, 0.0);
    std::vector<std::tuple<double, std::size_t, std::size_t>> chords;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n && !(i == 0 && j == n - 1); ++j) {
            chords.emplace_back(G::distanceToSegment(here, *ring[i], *ring[j]), i, j);
        }
    }
    std::sort(chords.begin(), chords.end());
    for (auto const& [d, i, j] : chords) {
        (void)d;
        if (crossesRing(ring, i, j)) {
            continue;
        }
        std::vector<PointPtr> const one(ring.begin() + static_cast<std::ptrdiff_t>(i),
                                        ring.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        std::vector<PointPtr> other(ring.begin() + static_cast<std::ptrdiff_t>(j), ring.end());
        other.insert(other.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        // Both sides counter-clockwise: the chord runs inside the polygon.
        if (G::polygonArea(one) > 0.0 && G::polygonArea(other) > 0.0 && clipEars(one, made) &&
            clipEars(other, made) && kept()) {
            return true;
        }
        made->resize(before);
    }
    return false;
}

// Whether the new triangles give the polygon around a member that leaves the surface its
// triangles gave it, within `within` everywhere: at the member's position and where a side
// from it to a neighbour crosses a new side (the two surfaces are linear between).
bool SnapRingFill::keepsSurface(Member const& m, std::vector<Corners>::const_iterator begin,
                                std::vector<Corners>::const_iterator end, double within)
{
    Point const& v = *m.point;
    bool placed = false;
    for (auto it = begin; it != end && !placed; ++it) {
        Point const& a = *(*it)[0];
        Point const& b = *(*it)[1];
        Point const& c = *(*it)[2];
        double const whole = G::doubleArea(a, b, c);
        double const u = G::doubleArea(v, b, c) / whole, w = G::doubleArea(a, v, c) / whole;
        if (u >= -1e-9 && w >= -1e-9 && 1.0 - u - w >= -1e-9) {
            double const z = u * a.elevation() + w * b.elevation() + (1.0 - u - w) * c.elevation();
            if (std::fabs(z - v.elevation()) > within) {
                return false;
            }
            placed = true;
        }
    }
    if (!placed) {
        return false;
    }
    for (auto it = begin; it != end; ++it) {
        for (int k = 0; k < 3; ++k) {
            Point const& p = *(*it)[static_cast<std::size_t>(k)];
            Point const& q = *(*it)[static_cast<std::size_t>((k + 1) % 3)];
            for (PointPtr const& neighbour : m.ring) {
                Point const& r = *neighbour;
                if (&r == &p || &r == &q) {
                    continue;
                }
                // v + t (r - v) = p + s (q - p)
                double const denominator = (r.x() - v.x()) * (q.y() - p.y()) - (r.y() - v.y()) * (q.x() - p.x());
                if (denominator == 0.0) {
                    continue;
                }
                double const t = ((p.x() - v.x()) * (q.y() - p.y()) - (p.y() - v.y()) * (q.x() - p.x())) / denominator;
                double const s = ((p.x() - v.x()) * (r.y() - v.y()) - (p.y() - v.y()) * (r.x() - v.x())) / denominator;
                if (t > 0.0 && t < 1.0 && s > 0.0 && s < 1.0) {
                    double const before = v.elevation() + t * (r.elevation() - v.elevation());
                    double const after = p.elevation() + s * (q.elevation() - p.elevation());
                    if (std::fabs(after - before) > within) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Whether the chord from ring[i] to ring[j] crosses or touches a side of the ring other than
// at its ends.
bool SnapRingFill::crossesRing(std::vector<PointPtr> const& ring, std::size_t i, std::size_t j)
{
    Point const& a = *ring[i];
    Point const& b = *ring[j];
    std::size_t const n = ring.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t const l = (k + 1) % n;
        if (k == i || k == j || l == i || l == j) {
            continue;
        }
        Point const& c = *ring[k];
        Point const& d = *ring[l];
        double const c1 = G::doubleArea(a, b, c), c2 = G::doubleArea(a, b, d);
        double const c3 = G::doubleArea(c, d, a), c4 = G::doubleArea(c, d, b);
        if ((c1 >= 0.0) != (c2 >= 0.0) && (c3 >= 0.0) != (c4 >= 0.0)) {
            return true;
        }
        if (G::distanceToSegment(c, a, b) <= G::SAME_POSITION) {
            return true;
        }
    }
    return false;
}

// Whether the vertex inside, gone, still goes into the TIN: one of its neighbours is
// target's vertex of its elevation, or the new triangles give its position its elevation
// within SAME_HEIGHT.
bool SnapRingFill::keepsElevation(Member const& m, std::uint32_t c, std::uint32_t target,
                                  std::vector<Corners>::const_iterator begin,
                                  std::vector<Corners>::const_iterator end) const
{
    for (PointPtr const& p : m.ring) {
        if (target != NONE && m_view.clusterOf(p.get()) == target &&
            std::fabs(p->elevation() - m.point->elevation()) <= VertexSnapping::SAME_HEIGHT) {
            return true;
        }
    }
    SnapNeighbourhood::Cluster const& at = m_view.cluster(c);
    Point const here(at.x, at.y, 0.0);
    for (auto it = begin; it != end; ++it) {
        Point const& a = *(*it)[0];
        Point const& b = *(*it)[1];
        Point const& d = *(*it)[2];
        double const whole = G::doubleArea(a, b, d);
        double const u = G::doubleArea(here, b, d) / whole, v = G::doubleArea(a, here, d) / whole;
        double const w = 1.0 - u - v;
        if (u >= -1e-9 && v >= -1e-9 && w >= -1e-9) {
            double const z = u * a.elevation() + v * b.elevation() + w * d.elevation();
            return std::fabs(z - m.point->elevation()) <= VertexSnapping::SAME_HEIGHT;
        }
    }
    return false;
}

// Whether a member on a straight line lies within SAME_HEIGHT of the line's elevation
// between its neighbours along it.
bool SnapRingFill::onChord(Member const& m)
{
    Point const& a = *m.ring.front();
    Point const& b = *m.ring.back();
    double const length = std::hypot(b.x() - a.x(), b.y() - a.y());
    double const along = std::hypot(m.point->x() - a.x(), m.point->y() - a.y()) / length;
    double const z = a.elevation() + along * (b.elevation() - a.elevation());
    return std::fabs(z - m.point->elevation()) <= VertexSnapping::SAME_HEIGHT;
}

} // namespace util
} // namespace tin
