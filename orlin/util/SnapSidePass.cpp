#include "orlin/util/SnapSidePass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "orlin/core/PointFactory.h"
#include "orlin/core/Rect.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/SnapGeometry.h"
#include "orlin/util/SnapNeighbourhood.h"
#include "orlin/util/SnapRingFill.h"
#include "orlin/util/SnapVertexPass.h"

namespace tin {
namespace util {

namespace {

using core::Point;
using G = SnapGeometry;
using Kind = SnapNeighbourhood::Kind;

constexpr std::uint32_t NONE = SnapNeighbourhood::NONE;

// Elevations this near (m) are one surface: rounding of the edit's own arithmetic.
constexpr double UNCHANGED = 1e-9;

bool isSliver(Point const& a, Point const& b, Point const& c)
{
    return G::heightOf(a, b, c) < VertexSnapping::NEAR;
}

// The steepest slope of the plane through a, b and c (zero where it has no area in plan).
double slopeOf(Point const& a, Point const& b, Point const& c)
{
    double const area2 = G::doubleArea(a, b, c);
    if (area2 == 0.0) {
        return 0.0;
    }
    double const bx = b.x() - a.x(), by = b.y() - a.y(), bz = b.elevation() - a.elevation();
    double const cx = c.x() - a.x(), cy = c.y() - a.y(), cz = c.elevation() - a.elevation();
    return std::hypot(bz * cy - cz * by, cz * bx - bz * cx) / std::fabs(area2);
}

} // namespace

// Passes over the vertices of the added triangles, each vertex beside a side the rule
// covers put on it or the side through it; then over the vertices those changes touched,
// and the ones refused while any change is made. Every change leaves fewer triangles
// under NEAR high where it works, or fewer vertices, so the passes end; what is left
// after the last is counted as refused.
void SnapSidePass::run()
{
    if (m_view.change().added.empty()) {
        return;
    }
    std::vector<std::uint32_t> work(m_view.vertexCount());
    for (std::uint32_t v = 0; v < work.size(); ++v) {
        work[v] = v;
    }
    // By position, not by the lists: an edit gives the same result whatever order its
    // triangles came in.
    auto const byPosition = [&](std::uint32_t a, std::uint32_t b) {
        Point const& p = *m_view.vertex(a).point;
        Point const& q = *m_view.vertex(b).point;
        return std::make_tuple(p.x(), p.y(), p.elevation(), a) < std::make_tuple(q.x(), q.y(), q.elevation(), b);
    };
    constexpr int passes = 8;
    for (int pass = 0;; ++pass) {
        std::sort(work.begin(), work.end(), byPosition);
        std::vector<std::uint32_t> touched, refused;
        for (std::uint32_t const v : work) {
            Beside side;
            if (!besideOf(v, &side)) {
                continue;
            }
            if (pass < passes && throughSide(side, &touched)) {
                ++m_view.outcome().split;
                // v itself, when the side it was beside went without v's triangles changing (an
                // end left): a farther side beyond it may pass v too.
                touched.push_back(v);
            } else {
                refused.push_back(v);
            }
        }
        if (touched.empty() || pass == passes) {
            m_view.outcome().refusedSides += refused.size();
            return;
        }
        work = std::move(touched);
        work.insert(work.end(), refused.begin(), refused.end());
        std::sort(work.begin(), work.end());
        work.erase(std::unique(work.begin(), work.end()), work.end());
    }
}

// The nearest side within NEAR of vertex v, where v or the side is one the edit brings,
// but for a vertex and a side of one TIN: the sides opposite v in its added triangles, and
// those of the added triangles at its neighbours (a side beyond a thin fan at a neighbour
// may pass v closer than the triangles v is a corner of); a kept vertex that no added
// triangle holds has its neighbours in the kept triangles.
bool SnapSidePass::besideOf(std::uint32_t v, Beside* found)
{
    PointPtr const p = m_view.vertex(v).point;
    double const near = VertexSnapping::NEAR;
    double best = near;
    bool any = false;
    auto const consider = [&](PointPtr const& from, PointPtr const& to) {
        // Turned so that p lies to the left of a - b, as in a triangle (p, a, b): a side met
        // through a neighbour's triangle may run either way, and the triangles across are
        // split in the other direction.
        bool const turned = G::doubleArea(*from, *to, *p) < 0.0;
        PointPtr const& a = turned ? to : from;
        PointPtr const& b = turned ? from : to;
        if (G::samePlace(*a, *p) || G::samePlace(*b, *p) || G::samePlace(*a, *b)) {
            return;
        }
        double const dx = b->x() - a->x(), dy = b->y() - a->y();
        double const length2 = dx * dx + dy * dy;
        double const u = ((p->x() - a->x()) * dx + (p->y() - a->y()) * dy) / length2;
        if (!(u > 0.0 && u < 1.0)) {
            return;
        }
        double const d = std::fabs((p->x() - a->x()) * dy - (p->y() - a->y()) * dx) / std::sqrt(length2);
        if (!(d < best) || std::hypot(p->x() - a->x(), p->y() - a->y()) < near ||
            std::hypot(p->x() - b->x(), p->y() - b->y()) < near) {
            return;
        }
        double const length = std::sqrt(length2);
        // Beside an end, the two are let be only as a vertex and a side are, or as two of the
        // edit's own TIN: two vertices of the TIN before the edit stood NEAR or more apart.
        PointPtr const end = u * length < near ? a : (1.0 - u) * length < near ? b : nullptr;
        if ((!m_view.isNew(v) && !m_view.isNewSide(a, b.get())) ||
            m_view.exemptTrio(*p, *a, *b) || (end && m_view.ownAt(*p) && m_view.ownAt(*end))) {
            return;
        }
        best = d;
        *found = Beside{p, a, b, u, end};
        any = true;
    };
    std::vector<std::uint32_t> const own = m_view.trianglesOf(p.get());
    std::vector<Point const*> neighbours;
    for (std::uint32_t const i : own) {
        auto const& t = *m_view.added(i);
        int k = 0;
        while (k < 3 && t.point(k) != p) {
            ++k;
        }
        consider(t.point(k + 1), t.point(k + 2));
        for (Point const* q : {t.point(k + 1).get(), t.point(k + 2).get()}) {
            if (std::find(neighbours.begin(), neighbours.end(), q) == neighbours.end()) {
                neighbours.push_back(q);
            }
        }
    }
    // A kept vertex beside the edit that no added triangle holds: its neighbours in the
    // kept triangles of the TIN, beyond which a thin fan of the edit may pass it.
    if (own.empty()) {
        for (auto const& t : m_view.tin().findTriangleFromPoint(p)) {
            if (m_view.isRemoved(t.get())) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                Point const* q = t->point(k).get();
                if (q != p.get() && std::find(neighbours.begin(), neighbours.end(), q) == neighbours.end()) {
                    neighbours.push_back(q);
                }
            }
        }
    }
    double const x0 = p->x() - near, x1 = p->x() + near, y0 = p->y() - near, y1 = p->y() + near;
    for (Point const* q : neighbours) {
        for (std::uint32_t const i : m_view.trianglesOf(q)) {
            if (std::find(own.begin(), own.end(), i) != own.end()) {
                continue;
            }
            auto const& t = *m_view.added(i);
            for (int k = 0; k < 3; ++k) {
                PointPtr const& a = t.point(k);
                PointPtr const& b = t.point(k + 1);
                if (std::max(a->x(), b->x()) < x0 || std::min(a->x(), b->x()) > x1 || std::max(a->y(), b->y()) < y0 ||
                    std::min(a->y(), b->y()) > y1) {
                    continue;
                }
                consider(a, b);
            }
        }
    }
    return any;
}

// Whether a vertex of the edited TIN other than those at `here` lies within NEAR of (x, y).
bool SnapSidePass::crowded(double x, double y, std::vector<std::uint32_t> const& here)
{
    bool any = false;
    m_view.vertexesAround(x, y, [&](std::uint32_t v) {
        SnapNeighbourhood::Vertex const& w = m_view.vertex(v);
        if (any || std::find(here.begin(), here.end(), v) != here.end() ||
            (w.kind != Kind::Kept && m_view.trianglesOf(w.point.get()).empty())) {
            return;
        }
        any = std::hypot(w.point->x() - x, w.point->y() - y) < VertexSnapping::NEAR;
    });
    return any;
}

// Mends a vertex beside a side. Beside an end, the two positions are a pair of vertices,
// snapped as one where they can be. Else the vertex is moved onto the side when all at its
// position are new, inside the TIN, and its new place keeps NEAR from the others; else the
// side goes through it; else the vertex, or a new end of the side, leaves its place.
bool SnapSidePass::throughSide(Beside const& s, std::vector<std::uint32_t>* touched)
{
    if (s.end && snapPair(*s.vertex, *s.end, touched)) {
        return true;
    }
    // A vertex beyond a thin fan at an end, a neighbour of that end: the fan's sides that pass
    // it are flipped onto it, where nothing else can mend it.
    auto const fan = [&] { return fanOnto(s, s.b, s.a, true, touched) || fanOnto(s, s.a, s.b, false, touched); };
    std::vector<std::uint32_t> const members = m_view.verticesAt(*s.vertex);
    if (members.empty()) {
        return fan();
    }
    bool movable = !m_view.keptAt(*s.vertex);
    for (std::uint32_t const v : members) {
        movable = movable && m_view.isNew(v);
    }
    // A new vertex that adds nothing to the surface (on a plane, or on a straight line
    // whose elevations it follows) leaves first: no surface changes.
    if (movable && leaveAt(*s.vertex, UNCHANGED, touched)) {
        return true;
    }
    double const fx = s.a->x() + s.u * (s.b->x() - s.a->x());
    double const fy = s.a->y() + s.u * (s.b->y() - s.a->y());
    if (movable && !crowded(fx, fy, members) && splitAcross(s, members, true, touched)) {
        return true;
    }
    if (splitAcross(s, members, false, touched)) {
        return true;
    }
    // A vertex that leaves here keeps the surface around it, not only at its place.
    if (leaveAt(*s.vertex, VertexSnapping::SAME_HEIGHT, touched)) {
        return true;
    }
    for (PointPtr const& end : {s.a, s.b}) {
        if (leaveAt(*end, VertexSnapping::SAME_HEIGHT, touched)) {
            return true;
        }
    }
    if (fan()) {
        return true;
    }
    // Last, a vertex as near an end as one whose foot lies within NEAR of it may be: the
    // two snapped as a pair.
    PointPtr const& end = s.u < 0.5 ? s.a : s.b;
    double const apart = std::hypot(s.vertex->x() - end->x(), s.vertex->y() - end->y());
    return apart < std::sqrt(2.0) * VertexSnapping::NEAR && !m_view.exemptPair(*s.vertex, *end) &&
           snapPair(*s.vertex, *end, touched);
}

// The vertices at p's position and at q's, a little over NEAR apart, made one as the
// snapping of pairs does: the new ones onto the others, else the others onto them.
bool SnapSidePass::snapPair(Point const& p, Point const& q, std::vector<std::uint32_t>* touched)
{
    std::uint32_t const c = m_view.clusterOfPosition(p);
    std::uint32_t const d = m_view.clusterOfPosition(q);
    if (c == d) {
        return false;
    }
    std::vector<std::uint32_t> around = m_view.trianglesAt(m_view.cluster(c));
    std::vector<std::uint32_t> const more = m_view.trianglesAt(m_view.cluster(d));
    around.insert(around.end(), more.begin(), more.end());
    std::vector<PointPtr> corners;
    for (std::uint32_t const i : around) {
        for (int k = 0; k < 3; ++k) {
            corners.push_back(m_view.added(i)->point(k));
        }
    }
    double const within = VertexSnapping::SAME_HEIGHT;
    bool const done = (m_view.cluster(c).movable && m_pairs.moveOnto(c, d, within)) ||
                      (m_view.cluster(d).movable && m_pairs.moveOnto(d, c, within));
    if (!done) {
        return false;
    }
    ++m_view.outcome().snapped;
    for (PointPtr const& r : corners) {
        touched->push_back(m_view.vertexFor(r, Kind::Unknown));
    }
    SnapNeighbourhood::Cluster const& stays = m_view.cluster(d).gone ? m_view.cluster(c) : m_view.cluster(d);
    for (std::uint32_t const v : m_view.verticesAt(Point(stays.x, stays.y, 0.0))) {
        touched->push_back(v);
    }
    return true;
}

// The triangles on positions a and b that hold no vertex at p's position.
std::vector<SnapSidePass::Across> SnapSidePass::acrossOf(Beside const& s)
{
    std::vector<Across> found;
    auto consider = [&](core::Triangle const& t, std::uint32_t added, TrianglePtr const& kept) {
        int atA = -1, atB = -1;
        for (int k = 0; k < 3; ++k) {
            if (G::samePlace(*t.point(k), *s.vertex)) {
                return;
            }
            atA = G::samePlace(*t.point(k), *s.a) ? k : atA;
            atB = G::samePlace(*t.point(k), *s.b) ? k : atB;
        }
        if (atA < 0 || atB < 0) {
            return;
        }
        for (Across const& f : found) {
            if ((added != NONE && f.added == added) || (kept && f.kept == kept)) {
                return;
            }
        }
        found.push_back(Across{added, kept, t.point(atB), t.point(atA), t.point(3 - atA - atB)});
    };
    for (std::uint32_t const w : m_view.verticesAt(*s.a)) {
        for (std::uint32_t const i : m_view.trianglesOf(m_view.vertex(w).point.get())) {
            consider(*m_view.added(i), i, nullptr);
        }
    }
    double const fx = s.a->x() + s.u * (s.b->x() - s.a->x());
    double const fy = s.a->y() + s.u * (s.b->y() - s.a->y());
    double const same = G::SAME_POSITION;
    core::Rect const box(fx - same, fy - same, fx + same, fy + same);
    for (auto const& t : m_view.tin().findTrianglesIntersectRect(box)) {
        if (!m_view.isRemoved(t.get())) {
            consider(*t, NONE, t);
        }
    }
    return found;
}

// Drops the triangles at p's position over a - b and splits those across a - b at one
// position: the foot of p with `move` (the vertices at p's position going there, each
// keeping its elevation), else p's own. A triangle across takes the vertex there of its
// side's elevation (within SAME_HEIGHT), made when there is none: a vertical step, as
// where two vertices meet, so that neither surface changes. False, nothing changed,
// when a triangle would fold or lose its area, the outline would move, a made vertex is
// one of the TIN, or the triangles made hold as many under NEAR high as those replaced.
bool SnapSidePass::splitAcross(Beside const& s, std::vector<std::uint32_t> const& members, bool move,
                               std::vector<std::uint32_t>* touched)
{
    double const noHeight = m_view.noHeight();
    double const gx = move ? s.a->x() + s.u * (s.b->x() - s.a->x()) : s.vertex->x();
    double const gy = move ? s.a->y() + s.u * (s.b->y() - s.a->y()) : s.vertex->y();
    std::unordered_map<Point const*, PointPtr> becomes;
    std::vector<PointPtr> made;
    auto fresh = [&](double z) -> PointPtr {
        PointPtr const q = core::PointFactory::instance().factory(Point(gx, gy, z), false);
        if (m_view.indexOf(q.get()) != nullptr || !m_view.tin().findTriangleFromPoint(q).empty()) {
            return nullptr;
        }
        made.push_back(q);
        return q;
    };
    std::vector<std::uint32_t> around;
    for (std::uint32_t const v : members) {
        PointPtr const& m = m_view.vertex(v).point;
        if (move) {
            PointPtr const q = fresh(m->elevation());
            if (!q) {
                return false;
            }
            becomes.emplace(m.get(), q);
        }
        std::vector<std::uint32_t> const of = m_view.trianglesOf(m.get());
        around.insert(around.end(), of.begin(), of.end());
    }
    std::sort(around.begin(), around.end());
    around.erase(std::unique(around.begin(), around.end()), around.end());
    if (move && onOutline(members, around)) {
        return false;
    }
    // Triangles under NEAR high among those replaced, less those among those made.
    int slivers = 0;
    // The triangles at p after the move; dropped those over a - b.
    std::vector<std::array<PointPtr, 3>> corners(around.size());
    std::vector<bool> drop(around.size(), false);
    bool dropsAny = false;
    for (std::size_t n = 0; n < around.size(); ++n) {
        auto const& t = *m_view.added(around[n]);
        bool atA = false, atB = false;
        for (int k = 0; k < 3; ++k) {
            auto const it = becomes.find(t.point(k).get());
            corners[n][static_cast<std::size_t>(k)] = it == becomes.end() ? t.point(k) : it->second;
            atA = atA || G::samePlace(*t.point(k), *s.a);
            atB = atB || G::samePlace(*t.point(k), *s.b);
        }
        bool const thin = isSliver(*t.point1(), *t.point2(), *t.point3());
        if (atA && atB) {
            drop[n] = true;
            dropsAny = true;
            slivers += thin ? 1 : 0;
            continue;
        }
        if (!move) {
            continue;
        }
        if (G::worsens(t, corners[n], noHeight)) {
            return false;
        }
        slivers += (thin ? 1 : 0) - (isSliver(*corners[n][0], *corners[n][1], *corners[n][2]) ? 1 : 0);
    }
    if (!dropsAny) {
        return false;
    }
    std::vector<Across> const across = acrossOf(s);
    if (across.empty() && !move) {
        return false;  // the side is the outline: it may not move onto p
    }
    // Each triangle across, in two.
    std::vector<std::array<PointPtr, 3>> halves;
    for (Across const& x : across) {
        // The vertex there of the side's elevation, made when there is none (a vertical step).
        PointPtr at;
        double const z = x.to->elevation() + s.u * (x.from->elevation() - x.to->elevation());
        double bestDz = VertexSnapping::SAME_HEIGHT;
        for (std::uint32_t const v : members) {
            PointPtr const& m = m_view.vertex(v).point;
            PointPtr const& there = move ? becomes.at(m.get()) : m;
            if (std::fabs(there->elevation() - z) <= bestDz) {
                bestDz = std::fabs(there->elevation() - z);
                at = there;
            }
        }
        if (!at) {
            at = fresh(z);
            if (!at) {
                return false;
            }
        }
        if (!G::hasArea(*x.from, *at, *x.apex, noHeight) || !G::hasArea(*at, *x.to, *x.apex, noHeight)) {
            return false;
        }
        slivers += (isSliver(*x.from, *x.to, *x.apex) ? 1 : 0) - (isSliver(*x.from, *at, *x.apex) ? 1 : 0) -
                   (isSliver(*at, *x.to, *x.apex) ? 1 : 0);
        halves.push_back({x.from, at, x.apex});
        halves.push_back({at, x.to, x.apex});
    }
    if (slivers <= 0) {
        return false;
    }
    // Made: the new vertices join the gathered ones.
    for (PointPtr const& q : made) {
        m_view.vertexFor(q, Kind::New);
    }
    auto touch = [&](std::array<PointPtr, 3> const& c) {
        for (PointPtr const& q : c) {
            touched->push_back(m_view.vertexFor(q, Kind::Unknown));
        }
    };
    for (std::size_t n = 0; n < around.size(); ++n) {
        std::uint32_t const i = around[n];
        if (drop[n]) {
            m_view.dropTriangle(i);
        } else if (move) {
            m_view.setTriangle(i, corners[n][0], corners[n][1], corners[n][2]);
            touch(corners[n]);
        }
    }
    for (std::size_t n = 0; n < across.size(); ++n) {
        Across const& x = across[n];
        char tag = 0;
        std::uint32_t first = x.added;
        if (x.kept) {
            m_view.takeIn(x.kept);
            first = m_view.appendTriangle(0);
        } else {
            tag = m_view.change().tags[x.added];
        }
        std::uint32_t const second = m_view.appendTriangle(tag);
        for (std::uint32_t const i : {first, second}) {
            auto const& c = halves[2 * n + (i == first ? 0 : 1)];
            // Its corners gathered first, so that the triangle is filed under each.
            touch(c);
            m_view.setTriangle(i, c[0], c[1], c[2]);
        }
    }
    return true;
}

// Whether a side from p's position (the vertices `members`) to a neighbour's position has
// only one of the triangles `around`: p stands on the outline.
bool SnapSidePass::onOutline(std::vector<std::uint32_t> const& members, std::vector<std::uint32_t> const& around) const
{
    auto const sides = m_view.sidesOut(around, [&](Point const* q) {
        return std::any_of(members.begin(), members.end(),
                           [&](std::uint32_t v) { return m_view.vertex(v).point.get() == q; });
    });
    return std::any_of(sides.begin(), sides.end(), [](auto const& side) { return side.second == 1; });
}

// The vertices at p's position, all new, leave, the polygon around them filled again as a
// snap's fallback does.
bool SnapSidePass::leaveAt(Point const& p, double surfaceWithin, std::vector<std::uint32_t>* touched)
{
    std::vector<std::uint32_t> const members = m_view.verticesAt(p);
    if (members.empty() || m_view.keptAt(p)) {
        return false;
    }
    std::vector<PointPtr> ring;
    for (std::uint32_t const v : members) {
        if (!m_view.isNew(v)) {
            return false;
        }
        for (std::uint32_t const i : m_view.trianglesOf(m_view.vertex(v).point.get())) {
            for (int k = 0; k < 3; ++k) {
                ring.push_back(m_view.added(i)->point(k));
            }
        }
    }
    // A cluster of their own, filed in no cell: the snapping of pairs is over.
    std::uint32_t const c = m_view.looseCluster(p, members);
    if (!m_fill.leave(c, NONE, surfaceWithin)) {
        return false;
    }
    for (PointPtr const& q : ring) {
        if (!G::samePlace(*q, p)) {
            touched->push_back(m_view.vertexFor(q, Kind::Unknown));
        }
    }
    return true;
}

// The fan at `end` from vertex p round to `other` (counter-clockwise with ccw, else clockwise),
// and on while its next side passes p within NEAR: its triangles (end, z[i], z[i+1]), z[0] = p,
// become (p, z[i], z[i+1]) for i of 1 and more and (end, p, z[last]), the sides end - z[i]
// flipped onto p one after the other. Where that last triangle would fold (end, z[last - 1] and
// z[last] nearly in line), the side z[last - 1] - z[last] takes a vertex m at end's foot on it,
// of the side's elevation there, and the last triangles are (p, z[last - 1], m), (end, p, m) and
// (end, m, z[last]), the triangle across that side split at m. The polygon covered stays, so do
// the outline and the area; the surface changes only between the old sides and the new, checked
// where they cross. False, nothing changed, when p is no neighbour of end, a triangle is missing
// or would fold or lose its area, a new side passes a vertex within NEAR, m would stand within
// NEAR of a vertex, the surface moves more than SAME_HEIGHT, or the triangles made hold as many
// under NEAR high as those replaced.
bool SnapSidePass::fanOnto(Beside const& s, PointPtr const& end, PointPtr const& other, bool ccw,
                           std::vector<std::uint32_t>* touched)
{
    PointPtr const& p = s.vertex;
    double const noHeight = m_view.noHeight();
    // A triangle over side a - b with its third corner to the left of a -> b: an added one (its
    // number) or a kept one of the TIN.
    struct Held {
        std::uint32_t added = NONE;
        TrianglePtr kept;
        PointPtr third;
    };
    auto const onSide = [&](PointPtr const& a, PointPtr const& b, Held* held) {
        for (std::uint32_t const i : m_view.trianglesOf(a.get())) {
            auto const& t = *m_view.added(i);
            for (int k = 0; k < 3; ++k) {
                if (t.point(k) == a && t.point(k + 1) == b) {
                    *held = Held{i, nullptr, t.point(k + 2)};
                    return G::doubleArea(*a, *b, *held->third) > 0.0;
                }
            }
        }
        // Kept triangles may run either way: the third corner on the left.
        for (auto const& t : m_view.tin().findTriangleFromPoint(a)) {
            PointPtr r;
            bool holds = false;
            for (int k = 0; k < 3; ++k) {
                holds = holds || t->point(k) == b;
                r = t->point(k) != a && t->point(k) != b ? t->point(k) : r;
            }
            if (holds && r && !m_view.isRemoved(t.get()) && G::doubleArea(*a, *b, *r) > 0.0) {
                *held = Held{NONE, t, r};
                return true;
            }
        }
        return false;
    };
    // The triangle of the fan after side end - to.
    auto const next = [&](PointPtr const& to, Held* held) { return ccw ? onSide(end, to, held) : onSide(to, end, held); };
    // Corners a, b, c in the fan's direction, given counter-clockwise.
    auto const corners = [&](PointPtr const& a, PointPtr const& b, PointPtr const& c) {
        return ccw ? std::array<PointPtr, 3>{a, b, c} : std::array<PointPtr, 3>{a, c, b};
    };
    constexpr int most = 12;
    std::vector<Held> fan;
    std::vector<PointPtr> z{p};
    bool foot = false;
    // On round to `other`, and on while the next side of the fan passes p within NEAR too.
    for (bool reached = false;;) {
        if (reached) {
            Point const& q = *z.back();
            double const dx = q.x() - end->x(), dy = q.y() - end->y();
            double const u = ((p->x() - end->x()) * dx + (p->y() - end->y()) * dy) / (dx * dx + dy * dy);
            bool const passes = u > 0.0 && u < 1.0 &&
                                std::fabs((p->x() - end->x()) * dy - (p->y() - end->y()) * dx) <
                                    VertexSnapping::NEAR * std::hypot(dx, dy);
            if (!passes) {
                // The last triangle, (end, p, z[last]), must turn the fan's way with area.
                auto const c = corners(end, p, z.back());
                foot = !G::hasArea(*c[0], *c[1], *c[2], noHeight);
                break;
            }
        }
        Held held;
        if (static_cast<int>(fan.size()) == most || !next(z.back(), &held) || held.third == p || held.third == end) {
            return false;
        }
        reached = reached || z.back() == other;
        fan.push_back(held);
        z.push_back(held.third);
    }
    if (fan.size() < 2) {
        return false;
    }
    std::size_t const last = z.size() - 1;
    // The vertex on side z[last - 1] - z[last] at end's foot, and the triangle across that side.
    PointPtr m;
    Held across;
    PointPtr s1, s2;
    if (foot) {
        PointPtr const& a = z[last - 1];
        PointPtr const& b = z[last];
        double const dx = b->x() - a->x(), dy = b->y() - a->y();
        double const length = std::hypot(dx, dy);
        double const u = ((end->x() - a->x()) * dx + (end->y() - a->y()) * dy) / (length * length);
        if (!(u * length >= VertexSnapping::NEAR && (1.0 - u) * length >= VertexSnapping::NEAR)) {
            return false;
        }
        double const mx = a->x() + u * dx, my = a->y() + u * dy;
        if (crowded(mx, my, {})) {
            return false;
        }
        m = core::PointFactory::instance().factory(Point(mx, my, a->elevation() + u * (b->elevation() - a->elevation())),
                                                  false);
        if (m_view.indexOf(m.get()) != nullptr || !m_view.tin().findTriangleFromPoint(m).empty()) {
            return false;
        }
        s1 = ccw ? b : a;
        s2 = ccw ? a : b;
        // A side of the outline keeps its ends: m only on a side with a triangle across.
        if (!onSide(s1, s2, &across)) {
            return false;
        }
    }
    std::vector<std::array<PointPtr, 3>> made;
    for (std::size_t i = 1; i + (foot ? 2 : 1) < z.size(); ++i) {
        made.push_back(corners(p, z[i], z[i + 1]));
    }
    if (foot) {
        made.push_back(corners(p, z[last - 1], m));
        made.push_back(corners(end, p, m));
        made.push_back(corners(end, m, z[last]));
    } else {
        made.push_back(corners(end, p, z[last]));
    }
    int slivers = 0;
    for (std::size_t i = 0; i < fan.size(); ++i) {
        slivers += isSliver(*end, *z[i], *z[i + 1]) ? 1 : 0;
    }
    std::vector<std::array<PointPtr, 3>> halves;
    if (across.third) {
        slivers += isSliver(*s1, *s2, *across.third) ? 1 : 0;
        halves.push_back({s1, m, across.third});
        halves.push_back({m, s2, across.third});
    }
    for (auto const* list : {&made, &halves}) {
        for (auto const& c : *list) {
            if (!G::hasArea(*c[0], *c[1], *c[2], noHeight)) {
                return false;
            }
            slivers -= isSliver(*c[0], *c[1], *c[2]) ? 1 : 0;
        }
    }
    if (slivers <= 0) {
        return false;
    }
    // The vertices of the fan, and the new sides from p and m: no vertex within NEAR of one, and
    // the surface along it within SAME_HEIGHT of the old sides end - z[j] it crosses.
    std::vector<PointPtr> vertices(z.begin(), z.end());
    vertices.push_back(end);
    std::vector<std::pair<PointPtr, PointPtr>> sides;
    for (std::size_t i = 2; i + (foot ? 1 : 0) < z.size(); ++i) {
        sides.emplace_back(p, z[i]);
    }
    if (foot) {
        vertices.push_back(m);
        sides.emplace_back(p, m);
        sides.emplace_back(end, m);
        if (across.third) {
            vertices.push_back(across.third);
            sides.emplace_back(m, across.third);
        }
    }
    for (auto const& [a, b] : sides) {
        double const dx = b->x() - a->x(), dy = b->y() - a->y();
        double const length2 = dx * dx + dy * dy;
        for (PointPtr const& q : vertices) {
            if (q == a || q == b) {
                continue;
            }
            double const u = ((q->x() - a->x()) * dx + (q->y() - a->y()) * dy) / length2;
            double const d = std::fabs((q->x() - a->x()) * dy - (q->y() - a->y()) * dx) / std::sqrt(length2);
            if (u > 0.0 && u < 1.0 && d < VertexSnapping::NEAR) {
                return false;
            }
        }
        for (std::size_t j = 1; j + 1 < z.size(); ++j) {
            Point const& c = *end;
            Point const& e = *z[j];
            double const ex = e.x() - c.x(), ey = e.y() - c.y();
            double const den = dx * ey - dy * ex;
            if (den == 0.0 || a == end || b == z[j]) {
                continue;
            }
            double const t = ((c.x() - a->x()) * ey - (c.y() - a->y()) * ex) / den;
            double const w = ((c.x() - a->x()) * dy - (c.y() - a->y()) * dx) / den;
            if (!(t > 0.0 && t < 1.0 && w > 0.0 && w < 1.0)) {
                continue;
            }
            double const zNew = a->elevation() + t * (b->elevation() - a->elevation());
            double const zOld = c.elevation() + w * (e.elevation() - c.elevation());
            // On a slope steeper than one in one the move is measured across it, in plan.
            double const steepest = std::max({1.0, slopeOf(*end, *z[j - 1], e), slopeOf(*end, e, *z[j + 1])});
            if (std::fabs(zNew - zOld) > VertexSnapping::SAME_HEIGHT * steepest) {
                return false;
            }
        }
    }
    char tag = 0;
    for (Held const& h : fan) {
        if (h.added != NONE) {
            tag = m_view.change().tags[h.added];
            break;
        }
    }
    if (m) {
        m_view.vertexFor(m, Kind::New);
    }
    auto const put = [&](std::uint32_t slot, TrianglePtr const& kept, std::array<PointPtr, 3> const& c, char as) {
        if (slot == NONE) {
            if (kept) {
                m_view.takeIn(kept);
            }
            slot = m_view.appendTriangle(as);
        }
        // Its corners gathered first, so that the triangle is filed under each.
        for (PointPtr const& q : c) {
            touched->push_back(m_view.vertexFor(q, Kind::Unknown));
        }
        m_view.setTriangle(slot, c[0], c[1], c[2]);
    };
    for (std::size_t i = 0; i < made.size(); ++i) {
        put(i < fan.size() ? fan[i].added : NONE, i < fan.size() ? fan[i].kept : nullptr, made[i], tag);
    }
    if (across.third) {
        char const as = across.added == NONE ? 0 : m_view.change().tags[across.added];
        put(across.added, across.kept, halves[0], as);
        put(NONE, nullptr, halves[1], as);
    }
    m_view.outcome().flipped += fan.size() - 1;
    return true;
}

} // namespace util
} // namespace tin
