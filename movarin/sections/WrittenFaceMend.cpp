#include "movarin/sections/WrittenFaceMend.h"

#include "movarin/sections/WrittenPlan.h"

#include "orlin/support/HashMix.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace varnel {

namespace {

using Plan = WrittenFaceMend::Plan;
using Face = WrittenFaceMend::Face;
using namespace written; // Wide, cross, dot, area2, sign, within

// Below this many faces a neighbourhood tries its neighbours one at a time before it takes
// them all.
constexpr std::size_t ONE_AT_A_TIME = 8;
// Rings of up to this many corners take the best-shaped ear, longer ones the first.
constexpr std::size_t BEST_EAR = 64;
// Beyond MAX_REGION faces a neighbourhood is tried again only once it has grown by an eighth,
// so that the tries of a large one cost a few times the last.
constexpr std::size_t WIDE_GROWTH = 8;
// Plan extent (thousandths) within which the in-circle determinant, of degree 4 in the
// differences, stays within 128 bits: 2^30, over a thousand kilometres.
constexpr std::int64_t CIRCLE_EXTENT = std::int64_t{1} << 30;

/// Whether the closed segments ab and cd have a point in common.
bool segmentsMeet(const Plan& a, const Plan& b, const Plan& c, const Plan& d)
{
    const int d1 = sign(area2(c, d, a));
    const int d2 = sign(area2(c, d, b));
    const int d3 = sign(area2(a, b, c));
    const int d4 = sign(area2(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0) {
        return true;
    }
    return (d1 == 0 && within(a, c, d)) || (d2 == 0 && within(b, c, d)) || (d3 == 0 && within(c, a, b))
        || (d4 == 0 && within(d, a, b));
}

/// Whether p lies in the closed triangle a, b, c (counter-clockwise).
bool inClosedTriangle(const Plan& p, const Plan& a, const Plan& b, const Plan& c)
{
    return area2(a, b, p) >= 0 && area2(b, c, p) >= 0 && area2(c, a, p) >= 0;
}

/// Whether d lies strictly inside the circle through a, b, c (counter-clockwise); exact for
/// differences within `CIRCLE_EXTENT`.
bool inCircle(const Plan& a, const Plan& b, const Plan& c, const Plan& d)
{
    const Plan u = minus(a, d);
    const Plan v = minus(b, d);
    const Plan w = minus(c, d);
    return dot(u, u) * cross(v, w) + dot(v, v) * cross(w, u) + dot(w, w) * cross(u, v) > 0;
}

/// 0 when the counter-clockwise angle from d0 to d lies in [0, pi), 1 in [pi, 2 pi).
int halfTurn(const Plan& d0, const Plan& d)
{
    const Wide c = cross(d0, d);
    if (c != 0) {
        return c > 0 ? 0 : 1;
    }
    return dot(d0, d) > 0 ? 0 : 1;
}

/// Whether the counter-clockwise angle from d0 to a is below that to b.
bool turnsLess(const Plan& d0, const Plan& a, const Plan& b)
{
    const int ha = halfTurn(d0, a);
    const int hb = halfTurn(d0, b);
    if (ha != hb) {
        return ha < hb;
    }
    return cross(a, b) > 0;
}

/// A neighbourhood's faces re-triangulated within its outline, or refused. `delaunay`: the
/// triangles are then flipped until every side inside is locally Delaunay (the constrained
/// Delaunay triangulation of the points used, within the outline), which a large
/// neighbourhood needs: ears and points put back alone leave it in slivers.
class RegionTriangulation {
public:
    RegionTriangulation(const std::vector<Plan>& plans, const std::vector<Face>& faces, bool delaunay)
        : m_plans(plans), m_faces(faces), m_delaunay(delaunay)
    {
    }

    /// The new faces, or false when the outline is not a set of simple rings.
    bool run(std::vector<Face>* out, std::size_t* dropped)
    {
        traceOutline();
        if (!m_ok || !splitIntoRings() || !ringsAreSimple()) {
            return false;
        }
        for (const auto& ring : m_rings) {
            if (!cutEars(ring)) {
                return false;
            }
        }
        *dropped = putInnerPointsBack();
        if (m_delaunay) {
            flipToDelaunay();
        }
        out->clear();
        for (const auto& t : m_triangles) {
            if (area2(m_vertices[t[0]].plan, m_vertices[t[1]].plan, m_vertices[t[2]].plan) <= 0) {
                return false;
            }
            out->push_back({m_vertices[t[0]].id, m_vertices[t[1]].id, m_vertices[t[2]].id});
        }
        return true;
    }

private:
    struct Side {
        Plan from, to;
        std::uint32_t fromId, toId;
        int count;
    };
    struct Vertex {
        Plan plan;
        std::uint32_t id;
    };
    using Key = std::array<std::int64_t, 4>;

    const Plan& plan(std::uint32_t id) const { return m_plans[id - 1]; }

    /// The sides the faces run once: a side run both ways is inside.
    void traceOutline()
    {
        std::map<Key, std::size_t> index;
        for (const Face& f : m_faces) {
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t u = f[k];
                const std::uint32_t v = f[(k + 1) % 3];
                const Plan& a = plan(u);
                const Plan& b = plan(v);
                const auto reverse = index.find({b[0], b[1], a[0], a[1]});
                if (reverse != index.end() && m_sides[reverse->second].count > 0) {
                    --m_sides[reverse->second].count;
                    continue;
                }
                const auto [it, added] = index.emplace(Key{a[0], a[1], b[0], b[1]}, m_sides.size());
                if (added) {
                    m_sides.push_back({a, b, u, v, 1});
                } else {
                    ++m_sides[it->second].count;
                }
            }
        }
        std::vector<Side> outline;
        for (const Side& s : m_sides) {
            if (s.count > 1) {
                m_ok = false;
            }
            if (s.count == 1) {
                outline.push_back(s);
            }
        }
        m_sides = std::move(outline);
    }

    /// The outline as rings: after each side the one leaving its end that turns most to the
    /// right, so that rings meeting at a corner part there.
    bool splitIntoRings()
    {
        std::map<Plan, std::vector<std::size_t>> leaving;
        for (std::size_t i = 0; i < m_sides.size(); ++i) {
            leaving[m_sides[i].from].push_back(i);
        }
        std::vector<std::size_t> next(m_sides.size());
        std::vector<bool> taken(m_sides.size(), false);
        for (std::size_t i = 0; i < m_sides.size(); ++i) {
            const auto found = leaving.find(m_sides[i].to);
            if (found == leaving.end()) {
                return false;
            }
            const Plan back = minus(m_sides[i].from, m_sides[i].to);
            std::size_t best = found->second.front();
            for (const std::size_t j : found->second) {
                if (turnsLess(back, minus(m_sides[best].to, m_sides[best].from),
                              minus(m_sides[j].to, m_sides[j].from))) {
                    best = j;
                }
            }
            if (taken[best]) {
                return false;
            }
            taken[best] = true;
            next[i] = best;
        }
        std::vector<bool> visited(m_sides.size(), false);
        for (std::size_t i = 0; i < m_sides.size(); ++i) {
            if (visited[i]) {
                continue;
            }
            std::vector<std::size_t> ring;
            std::set<Plan> corners;
            // Taken from the ring's first corner, so that far from the origin the sum stays
            // within 128 bits.
            const Plan& origin = m_sides[i].from;
            Wide area = 0;
            for (std::size_t j = i; !visited[j]; j = next[j]) {
                visited[j] = true;
                if (!corners.insert(m_sides[j].from).second) {
                    return false;
                }
                area += area2(origin, m_sides[j].from, m_sides[j].to);
                m_vertices.push_back({m_sides[j].from, m_sides[j].fromId});
                ring.push_back(m_vertices.size() - 1);
            }
            if (area <= 0 || ring.size() < 3) {
                return false;
            }
            m_rings.push_back(std::move(ring));
        }
        return true;
    }

    /// No two sides of the outline cross, overlap or touch but at a shared end. Sides are
    /// taken in order of their west end, each against those that begin before it ends.
    bool ringsAreSimple() const
    {
        std::vector<std::size_t> order(m_sides.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        const auto west = [&](std::size_t i) { return std::min(m_sides[i].from[0], m_sides[i].to[0]); };
        const auto east = [&](std::size_t i) { return std::max(m_sides[i].from[0], m_sides[i].to[0]); };
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return west(a) < west(b); });
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Side& s = m_sides[order[i]];
            const std::int64_t south = std::min(s.from[1], s.to[1]);
            const std::int64_t north = std::max(s.from[1], s.to[1]);
            for (std::size_t j = i + 1; j < order.size() && west(order[j]) <= east(order[i]); ++j) {
                const Side& t = m_sides[order[j]];
                if (std::max(t.from[1], t.to[1]) < south || std::min(t.from[1], t.to[1]) > north) {
                    continue;
                }
                const Plan* shared = nullptr;
                const Plan* ownEnd = nullptr;
                const Plan* otherEnd = nullptr;
                for (const auto& [a, b] : {std::pair{&s.from, &s.to}, std::pair{&s.to, &s.from}}) {
                    for (const auto& [c, d] : {std::pair{&t.from, &t.to}, std::pair{&t.to, &t.from}}) {
                        if (*a == *c) {
                            shared = a;
                            ownEnd = b;
                            otherEnd = d;
                        }
                    }
                }
                if (shared) {
                    const Plan u = minus(*ownEnd, *shared);
                    const Plan v = minus(*otherEnd, *shared);
                    if (cross(u, v) == 0 && dot(u, v) > 0) {
                        return false;
                    }
                } else if (segmentsMeet(s.from, s.to, t.from, t.to)) {
                    return false;
                }
            }
        }
        return true;
    }

    /// A simple counter-clockwise ring cut into ears, each a triangle of non-zero area that
    /// holds no other corner of the ring, not even on its sides.
    bool cutEars(std::vector<std::size_t> ring)
    {
        const auto at = [&](std::size_t k) -> const Plan& { return m_vertices[ring[k]].plan; };
        std::size_t start = 0;
        while (ring.size() > 3) {
            const std::size_t n = ring.size();
            std::size_t chosen = n;
            long double bestShape = -1.0L;
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = (start + k) % n;
                const std::size_t h = (i + n - 1) % n;
                const std::size_t j = (i + 1) % n;
                const Wide area = area2(at(h), at(i), at(j));
                if (area <= 0) {
                    continue;
                }
                bool empty = true;
                for (std::size_t m = 0; m < n && empty; ++m) {
                    if (m != h && m != i && m != j && inClosedTriangle(at(m), at(h), at(i), at(j))) {
                        empty = false;
                    }
                }
                if (!empty) {
                    continue;
                }
                const long double shape = shapeOf(at(h), at(i), at(j), area);
                if (shape > bestShape) {
                    bestShape = shape;
                    chosen = i;
                }
                if (n > BEST_EAR) {
                    break;
                }
            }
            if (chosen == n) {
                return false;
            }
            m_triangles.push_back({ring[(chosen + n - 1) % n], ring[chosen], ring[(chosen + 1) % n]});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(chosen));
            start = chosen % ring.size();
        }
        if (area2(at(0), at(1), at(2)) <= 0) {
            return false;
        }
        m_triangles.push_back({ring[0], ring[1], ring[2]});
        return true;
    }

    /// How well shaped a triangle is: its height over its longest side, squared.
    static long double shapeOf(const Plan& a, const Plan& b, const Plan& c, Wide area)
    {
        const auto length2 = [](const Plan& u, const Plan& v) {
            const long double dx = static_cast<long double>(v[0] - u[0]);
            const long double dy = static_cast<long double>(v[1] - u[1]);
            return dx * dx + dy * dy;
        };
        const long double longest = std::max({length2(a, b), length2(b, c), length2(c, a)});
        const long double twice = static_cast<long double>(area);
        return twice * twice / (longest * longest);
    }

    /// The corners of the old faces that are no ring's corner, each put into the new
    /// triangle that holds it strictly inside (split in three) or on a side it shares with
    /// another (both split in two). The count of those that fit nowhere.
    std::size_t putInnerPointsBack()
    {
        std::set<Plan> used;
        for (const Vertex& v : m_vertices) {
            used.insert(v.plan);
        }
        std::size_t dropped = 0;
        std::set<std::uint32_t> seen;
        for (const Face& f : m_faces) {
            for (const std::uint32_t id : f) {
                if (!seen.insert(id).second) {
                    continue;
                }
                const Plan& p = plan(id);
                if (used.count(p)) {
                    // A ring's corner, or a point at its plan position with another height.
                    dropped += std::none_of(m_vertices.begin(), m_vertices.end(),
                                            [&](const Vertex& v) { return v.id == id; });
                    continue;
                }
                if (insert({p, id})) {
                    used.insert(p);
                } else {
                    ++dropped;
                }
            }
        }
        return dropped;
    }

    bool insert(const Vertex& vertex)
    {
        const Plan& p = vertex.plan;
        for (std::size_t t = 0; t < m_triangles.size(); ++t) {
            const auto tri = m_triangles[t];
            if (outsideBox(p, tri)) {
                continue;
            }
            int zeros = 0;
            int onSide = -1;
            bool outside = false;
            for (int k = 0; k < 3; ++k) {
                const Wide a = area2(m_vertices[tri[(k + 1) % 3]].plan, m_vertices[tri[(k + 2) % 3]].plan, p);
                if (a < 0) {
                    outside = true;
                } else if (a == 0) {
                    ++zeros;
                    onSide = k;
                }
            }
            if (outside) {
                continue;
            }
            if (zeros > 1) {
                return false;
            }
            const std::size_t v = m_vertices.size();
            if (zeros == 0) {
                m_vertices.push_back(vertex);
                m_triangles[t] = {tri[0], tri[1], v};
                m_triangles.push_back({tri[1], tri[2], v});
                m_triangles.push_back({tri[2], tri[0], v});
                return true;
            }
            // On the side opposite corner onSide: split it with the triangle across, if any.
            const std::size_t apex = tri[onSide];
            const std::size_t from = tri[(onSide + 1) % 3];
            const std::size_t to = tri[(onSide + 2) % 3];
            for (std::size_t u = 0; u < m_triangles.size(); ++u) {
                const auto other = m_triangles[u];
                for (int k = 0; k < 3; ++k) {
                    if (other[(k + 1) % 3] == to && other[(k + 2) % 3] == from) {
                        const std::size_t otherApex = other[k];
                        m_vertices.push_back(vertex);
                        m_triangles[t] = {apex, from, v};
                        m_triangles.push_back({apex, v, to});
                        m_triangles[u] = {otherApex, to, v};
                        m_triangles.push_back({otherApex, v, from});
                        return true;
                    }
                }
            }
            return false;
        }
        return false;
    }

    /// Whether p lies outside the box of the triangle's corners (a cheap test before the
    /// exact one).
    bool outsideBox(const Plan& p, const std::array<std::size_t, 3>& tri) const
    {
        for (int axis = 0; axis < 2; ++axis) {
            const std::int64_t a = m_vertices[tri[0]].plan[axis];
            const std::int64_t b = m_vertices[tri[1]].plan[axis];
            const std::int64_t c = m_vertices[tri[2]].plan[axis];
            if (p[axis] < std::min({a, b, c}) || p[axis] > std::max({a, b, c})) {
                return true;
            }
        }
        return false;
    }

    /// Lawson's flips: a side inside whose far corner across lies strictly inside the circle
    /// of the triangle on its near side is replaced by the other diagonal of the two (their
    /// quadrilateral is then convex), until there is none. The outline's sides have no
    /// triangle across and stay. Skipped where the in-circle test would not be exact.
    void flipToDelaunay()
    {
        std::int64_t low[2] = {INT64_MAX, INT64_MAX};
        std::int64_t high[2] = {INT64_MIN, INT64_MIN};
        for (const Vertex& v : m_vertices) {
            for (int axis = 0; axis < 2; ++axis) {
                low[axis] = std::min(low[axis], v.plan[axis]);
                high[axis] = std::max(high[axis], v.plan[axis]);
            }
        }
        if (m_vertices.empty() || high[0] - low[0] >= CIRCLE_EXTENT || high[1] - low[1] >= CIRCLE_EXTENT) {
            return;
        }
        using SideKey = std::pair<std::size_t, std::size_t>;
        std::map<SideKey, std::size_t> triangleOf;
        std::vector<SideKey> pending;
        for (std::size_t t = 0; t < m_triangles.size(); ++t) {
            for (int k = 0; k < 3; ++k) {
                const SideKey side{m_triangles[t][k], m_triangles[t][(k + 1) % 3]};
                triangleOf[side] = t;
                pending.push_back(side);
            }
        }
        // The corner of triangle t that follows the side u -> v.
        const auto apexOf = [&](std::size_t t, std::size_t u) {
            const auto& tri = m_triangles[t];
            for (int k = 0; k < 3; ++k) {
                if (tri[k] == u) {
                    return tri[(k + 2) % 3];
                }
            }
            return u;
        };
        while (!pending.empty()) {
            const auto [u, v] = pending.back();
            pending.pop_back();
            const auto near = triangleOf.find({u, v});
            const auto far = triangleOf.find({v, u});
            if (near == triangleOf.end() || far == triangleOf.end()) {
                continue;
            }
            const std::size_t t = near->second;
            const std::size_t f = far->second;
            const std::size_t w = apexOf(t, u);
            const std::size_t x = apexOf(f, v);
            const auto at = [&](std::size_t i) -> const Plan& { return m_vertices[i].plan; };
            if (!inCircle(at(u), at(v), at(w), at(x))) {
                continue;
            }
            triangleOf.erase(near);
            triangleOf.erase(far);
            m_triangles[t] = {w, u, x};
            m_triangles[f] = {x, v, w};
            triangleOf[{w, u}] = t;
            triangleOf[{u, x}] = t;
            triangleOf[{x, w}] = t;
            triangleOf[{x, v}] = f;
            triangleOf[{v, w}] = f;
            triangleOf[{w, x}] = f;
            pending.insert(pending.end(), {{w, u}, {u, x}, {x, v}, {v, w}});
        }
    }

    const std::vector<Plan>& m_plans;
    const std::vector<Face>& m_faces;
    const bool m_delaunay;
    bool m_ok = true;
    std::vector<Side> m_sides;
    std::vector<Vertex> m_vertices;
    std::vector<std::vector<std::size_t>> m_rings;
    std::vector<std::array<std::size_t, 3>> m_triangles;
};

/// The neighbourhoods grown around the seeds, over the faces gathered round them.
class Mender {
public:
    Mender(const std::vector<Plan>& plans, const std::vector<std::uint32_t>& corners, const std::vector<int>& numbers,
           const std::vector<std::uint8_t>& kinds)
        : m_plans(plans), m_corners(corners), m_numbers(numbers), m_kinds(kinds), m_wanted((plans.size() + 64) / 64, 0),
          m_complete(plans.size() + 1, false)
    {
    }

    std::vector<WrittenFaceMend::Region> run()
    {
        std::vector<std::uint32_t> seeds;
        std::vector<std::uint32_t> wanted;
        for (std::uint32_t t = 0; t < m_kinds.size(); ++t) {
            if (kindOf(t) == WrittenFaceMend::Folded || kindOf(t) == WrittenFaceMend::Unoriented) {
                seeds.push_back(t);
                const Face f = faceOf(t);
                wanted.insert(wanted.end(), f.begin(), f.end());
            }
        }
        if (seeds.empty()) {
            return {};
        }
        gather(wanted);
        orientUnoriented();
        std::vector<std::size_t> pending;
        for (const std::uint32_t seed : seeds) {
            const int local = m_localOf.at(seed);
            if (m_local[local].region < 0) {
                m_local[local].region = static_cast<int>(m_regions.size());
                m_regions.push_back({});
                m_regions.back().faces.push_back(local);
                pending.push_back(m_regions.size() - 1);
            }
        }
        while (!pending.empty()) {
            Needs needs;
            std::vector<std::size_t> held;
            for (const std::size_t r : pending) {
                if (!m_regions[r].absorbed && !grow(r, &needs)) {
                    held.push_back(r);
                }
            }
            if (!held.empty()) {
                gatherAt(needs.positions, &needs.numbers);
                gather(needs.numbers);
            }
            pending = std::move(held);
        }
        return results();
    }

private:
    struct Local {
        std::uint32_t index;
        Face ids;
        std::uint8_t kind;
        int region = -1;
    };
    struct Growth {
        std::vector<int> faces;
        std::vector<Face> result;
        std::size_t dropped = 0;
        /// Its size when it was last tried.
        std::size_t tried = 0;
        bool absorbed = false;
        bool unmended = false;
        /// Grown across sides that only the plan positions share (no face across shares the
        /// points): a side between points of other heights at the same places.
        bool byPlan = false;
    };
    /// What the faces gathered so far cannot tell: points and plan positions whose faces are
    /// to be gathered in the next pass.
    struct Needs {
        std::vector<std::uint32_t> numbers;
        std::vector<Plan> positions;
    };
    struct PlanHash {
        std::size_t operator()(const Plan& p) const
        {
            return static_cast<std::size_t>(
                tin::support::mixWords(static_cast<std::uint64_t>(p[0]), static_cast<std::uint64_t>(p[1])));
        }
    };

    const Plan& plan(std::uint32_t id) const { return m_plans[id - 1]; }
    std::uint8_t kindOf(std::uint32_t t) const { return m_kinds[t] & ~WrittenFaceMend::TURNED; }
    /// Face t's numbers in the TIN's own orientation.
    Face faceOf(std::uint32_t t) const
    {
        const std::uint32_t* c = &m_corners[3 * std::size_t{t}];
        Face f{static_cast<std::uint32_t>(m_numbers[c[0]]), static_cast<std::uint32_t>(m_numbers[c[1]]),
               static_cast<std::uint32_t>(m_numbers[c[2]])};
        if (m_kinds[t] & WrittenFaceMend::TURNED) {
            std::swap(f[1], f[2]);
        }
        return f;
    }

    /// Every face with a corner among `numbers` (not gathered before) joins the local faces
    /// and the lists of faces per number: one pass over all faces.
    void gather(const std::vector<std::uint32_t>& numbers)
    {
        bool any = false;
        for (const std::uint32_t n : numbers) {
            if (!m_complete[n]) {
                m_wanted[n / 64] |= std::uint64_t{1} << (n % 64);
                any = true;
            }
        }
        if (!any) {
            return;
        }
        const auto wanted = [&](std::uint32_t n) { return (m_wanted[n / 64] >> (n % 64)) & 1; };
        for (std::uint32_t t = 0; t < m_kinds.size(); ++t) {
            const std::uint32_t* at = &m_corners[3 * std::size_t{t}];
            const std::uint32_t c[3] = {static_cast<std::uint32_t>(m_numbers[at[0]]),
                                        static_cast<std::uint32_t>(m_numbers[at[1]]),
                                        static_cast<std::uint32_t>(m_numbers[at[2]])};
            if (kindOf(t) == WrittenFaceMend::Flat || !(wanted(c[0]) | wanted(c[1]) | wanted(c[2]))) {
                continue;
            }
            const auto [it, added] = m_localOf.emplace(t, static_cast<int>(m_local.size()));
            if (added) {
                m_local.push_back({t, faceOf(t), kindOf(t)});
            }
            for (int k = 0; k < 3; ++k) {
                if (wanted(c[k])) {
                    m_facesOf[c[k]].push_back(it->second);
                }
            }
        }
        for (const std::uint32_t n : numbers) {
            m_wanted[n / 64] = 0;
            m_complete[n] = true;
        }
    }

    /// The numbers of the points at each of `positions` (not gathered before), added to
    /// `numbers`: one pass over the points.
    void gatherAt(const std::vector<Plan>& positions, std::vector<std::uint32_t>* numbers)
    {
        std::unordered_set<Plan, PlanHash> wanted;
        for (const Plan& p : positions) {
            if (!m_idsAt.count(p)) {
                wanted.insert(p);
                m_idsAt[p];
            }
        }
        if (wanted.empty()) {
            return;
        }
        for (std::size_t i = 0; i < m_plans.size(); ++i) {
            if (wanted.count(m_plans[i])) {
                const auto number = static_cast<std::uint32_t>(i + 1);
                m_idsAt[m_plans[i]].push_back(number);
                numbers->push_back(number);
            }
        }
    }

    /// An unoriented face runs its sides against its oriented neighbours; one without any
    /// runs counter-clockwise as written.
    void orientUnoriented()
    {
        std::vector<int> open;
        for (std::size_t l = 0; l < m_local.size(); ++l) {
            if (m_local[l].kind == WrittenFaceMend::Unoriented) {
                open.push_back(static_cast<int>(l));
            }
        }
        std::vector<bool> settled(m_local.size(), false);
        for (std::size_t l = 0; l < m_local.size(); ++l) {
            settled[l] = m_local[l].kind != WrittenFaceMend::Unoriented;
        }
        for (bool changed = true; changed && !open.empty();) {
            changed = false;
            std::vector<int> still;
            for (const int l : open) {
                const int vote = voteOf(l, settled);
                if (vote == 0) {
                    still.push_back(l);
                    continue;
                }
                if (vote < 0) {
                    std::swap(m_local[l].ids[1], m_local[l].ids[2]);
                }
                settled[l] = true;
                changed = true;
            }
            open = std::move(still);
        }
        for (const int l : open) {
            Face& f = m_local[l].ids;
            if (area2(plan(f[0]), plan(f[1]), plan(f[2])) < 0) {
                std::swap(f[1], f[2]);
            }
        }
    }

    /// For each side u -> v of the face, +1 for a settled neighbour that runs v -> u, -1 for
    /// one that runs u -> v.
    int voteOf(int l, const std::vector<bool>& settled) const
    {
        int vote = 0;
        const Face& f = m_local[l].ids;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t u = f[k];
            const std::uint32_t v = f[(k + 1) % 3];
            const auto list = m_facesOf.find(u);
            if (list == m_facesOf.end()) {
                continue;
            }
            for (const int g : list->second) {
                if (g == l || g >= static_cast<int>(settled.size()) || !settled[g]) {
                    continue;
                }
                const Face& h = m_local[g].ids;
                for (int i = 0; i < 3; ++i) {
                    if (h[i] == v && h[(i + 1) % 3] == u) {
                        ++vote;
                    } else if (h[i] == u && h[(i + 1) % 3] == v) {
                        --vote;
                    }
                }
            }
        }
        return vote;
    }

    std::vector<Face> idsOf(const std::vector<int>& faces) const
    {
        std::vector<Face> ids;
        ids.reserve(faces.size());
        for (const int l : faces) {
            ids.push_back(m_local[l].ids);
        }
        return ids;
    }

    bool triangulate(const std::vector<int>& faces, std::vector<Face>* out, std::size_t* dropped) const
    {
        const std::vector<Face> ids = idsOf(faces);
        return RegionTriangulation(m_plans, ids, faces.size() > WrittenFaceMend::MAX_REGION).run(out, dropped);
    }

    /// Grows neighbourhood r until it can be mended (or cannot grow): true when done, false
    /// when it needs faces not gathered yet (`needs`). It grows across sides whose points its
    /// faces share, so that it stays on its side of a vertical step, and only when there is
    /// none left across sides that only the plan positions share. Beyond `MAX_REGION` faces
    /// it is tried again only once it has grown by an eighth, or has nothing left across.
    bool grow(std::size_t r, Needs* needs)
    {
        // Nothing left to take in, or too many faces: a last try.
        bool last = false;
        for (;;) {
            Growth& g = m_regions[r];
            const std::size_t size = g.faces.size();
            last = last || size >= WrittenFaceMend::MAX_WIDE_REGION;
            const bool due = size <= WrittenFaceMend::MAX_REGION || size >= g.tried + g.tried / WIDE_GROWTH || last;
            if (size != g.tried && due) {
                g.tried = size;
                if (triangulate(g.faces, &g.result, &g.dropped)) {
                    return true;
                }
            }
            if (last) {
                g.unmended = true;
                return true;
            }
            std::vector<int> across;
            if (!neighboursOf(r, g.byPlan, &across, needs)) {
                return false;
            }
            if (across.empty()) {
                last = g.byPlan;
                g.byPlan = true;
                continue;
            }
            bool one = false;
            if (size < ONE_AT_A_TIME) {
                for (const int c : across) {
                    std::vector<int> trial = g.faces;
                    const int other = m_local[c].region;
                    if (other >= 0) {
                        const auto& more = m_regions[static_cast<std::size_t>(other)].faces;
                        trial.insert(trial.end(), more.begin(), more.end());
                    } else {
                        trial.push_back(c);
                    }
                    std::vector<Face> result;
                    std::size_t dropped = 0;
                    if (triangulate(trial, &result, &dropped)) {
                        take(r, c);
                        one = true;
                        break;
                    }
                }
            }
            if (!one) {
                for (const int c : across) {
                    take(r, c);
                }
            }
        }
    }

    /// The faces across a side of a face of neighbourhood r and not in it: those that have the
    /// side's two points or, `byPlan`, points at the side's two plan positions. False when
    /// faces are missing that the next pass gathers (`needs`).
    bool neighboursOf(std::size_t r, bool byPlan, std::vector<int>* across, Needs* needs) const
    {
        bool complete = true;
        std::set<int> seen;
        const auto consider = [&](std::uint32_t number, const auto& hasOtherEnd) {
            if (!m_complete[number]) {
                needs->numbers.push_back(number);
                complete = false;
                return;
            }
            const auto list = m_facesOf.find(number);
            if (list == m_facesOf.end()) {
                return;
            }
            for (const int c : list->second) {
                if (m_local[c].region != static_cast<int>(r) && hasOtherEnd(m_local[c].ids) && seen.insert(c).second) {
                    across->push_back(c);
                }
            }
        };
        for (const int l : m_regions[r].faces) {
            const Face& f = m_local[l].ids;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t u = f[k];
                const std::uint32_t v = f[(k + 1) % 3];
                if (!byPlan) {
                    consider(u, [&](const Face& h) { return h[0] == v || h[1] == v || h[2] == v; });
                    continue;
                }
                const auto at = m_idsAt.find(plan(u));
                if (at == m_idsAt.end()) {
                    needs->positions.push_back(plan(u));
                    complete = false;
                    continue;
                }
                const Plan& end = plan(v);
                for (const std::uint32_t w : at->second) {
                    consider(w, [&](const Face& h) {
                        return plan(h[0]) == end || plan(h[1]) == end || plan(h[2]) == end;
                    });
                }
            }
        }
        return complete;
    }

    /// Face c joins neighbourhood r, with the whole neighbourhood it belongs to, if any.
    void take(std::size_t r, int c)
    {
        const int other = m_local[c].region;
        if (other == static_cast<int>(r)) {
            return;
        }
        if (other >= 0) {
            Growth& absorbed = m_regions[static_cast<std::size_t>(other)];
            for (const int l : absorbed.faces) {
                m_local[l].region = static_cast<int>(r);
                m_regions[r].faces.push_back(l);
            }
            absorbed.faces.clear();
            absorbed.absorbed = true;
            return;
        }
        m_local[c].region = static_cast<int>(r);
        m_regions[r].faces.push_back(c);
    }

    std::vector<WrittenFaceMend::Region> results() const
    {
        std::vector<WrittenFaceMend::Region> regions;
        for (const Growth& g : m_regions) {
            if (g.absorbed) {
                continue;
            }
            WrittenFaceMend::Region region;
            for (const int l : g.faces) {
                region.replaced.push_back(m_local[l].index);
            }
            std::sort(region.replaced.begin(), region.replaced.end());
            region.unmended = g.unmended;
            if (g.unmended) {
                for (const int l : g.faces) {
                    Face f = m_local[l].ids;
                    const Wide a = area2(plan(f[0]), plan(f[1]), plan(f[2]));
                    if (a < 0) {
                        std::swap(f[1], f[2]);
                    }
                    if (a != 0) {
                        region.faces.push_back(f);
                    }
                }
            } else {
                region.faces = g.result;
                region.droppedPoints = g.dropped;
            }
            regions.push_back(std::move(region));
        }
        return regions;
    }

    const std::vector<Plan>& m_plans;
    const std::vector<std::uint32_t>& m_corners;
    const std::vector<int>& m_numbers;
    const std::vector<std::uint8_t>& m_kinds;
    std::vector<std::uint64_t> m_wanted;
    std::vector<bool> m_complete;
    std::vector<Local> m_local;
    std::unordered_map<std::uint32_t, int> m_localOf;
    std::unordered_map<std::uint32_t, std::vector<int>> m_facesOf;
    std::unordered_map<Plan, std::vector<std::uint32_t>, PlanHash> m_idsAt;
    std::vector<Growth> m_regions;
};

} // namespace

std::vector<WrittenFaceMend::Region> WrittenFaceMend::mend(const std::vector<Plan>& plans,
                                                           const std::vector<std::uint32_t>& corners,
                                                           const std::vector<int>& numbers,
                                                           const std::vector<std::uint8_t>& kinds)
{
    return Mender(plans, corners, numbers, kinds).run();
}

} // namespace varnel
