#pragma once

// Whether what one step put into an edited TIN is clean, measured from corner coordinates alone
// (no TIN query is trusted): every triangle the step added runs counter-clockwise seen from
// above; no vertex the step added lies within 1 mm in plan of another vertex, unless the two
// stand at one plan position (a vertical step: within the TIN library's point tolerance in x and
// in y), or both stand at vertex positions of one group (the base TIN's, or one surface's own
// TIN's); and no vertex lies within 1 mm in plan of a side it does not end (its nearest point
// between the side's ends, the vertex 1 mm or more from both) where the vertex or the side is
// one the step added, unless the vertex and both ends stand at vertex positions of one group
// (or, where the nearest point lies within 1 mm of an end, the vertex and that end: the two are
// then a pair like two vertices). The triangles the step added whose height over their longest
// side is under 1 mm (slivers) are counted too. Vertices, sides and triangles are told by their
// coordinates, so that a project read back from its files (new objects at the same places) adds
// nothing.
//
// Cost: sorting the TIN's vertices, sides and triangles (a sequence makes that once a step, the
// state after one step being the state before the next), and for each side near what the step
// added the vertices in the cells of a coarse grid along it (every vertex for a side the step
// added, those the step added for the others): a few milliseconds for ten thousand triangles.

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnel::test {

struct EditCleanness {
    using Vertex = std::array<double, 3>;
    /// A triangle's corners, sorted: the same for both orientations.
    using Corners = std::array<double, 9>;
    using Position = std::pair<double, double>;
    /// A side's ends, sorted: the same for both directions.
    using SideEnds = std::array<double, 6>;

    /// Two vertices nearer than this in plan are a pair that the edit should have snapped.
    static constexpr double NEAR = 1e-3;
    /// Two positions this near in x and in y are one (the point tolerance of the TIN library).
    static constexpr double SAME_POSITION = 1e-8;
    /// The grid along which vertices and sides are met (m): a few sides of a coarse TIN each.
    static constexpr double CELL = 4.0;

    /// The vertices, sides and triangles of a TIN before a step.
    struct State {
        std::set<Vertex> vertices;
        std::vector<SideEnds> sides;  // sorted, each once
        std::multiset<Corners> triangles;
        bool holdsSide(const SideEnds& s) const { return std::binary_search(sides.begin(), sides.end(), s); }
    };

    /// Vertex positions of which any two may lie near each other (they came from one TIN).
    class Group {
    public:
        Group() = default;
        explicit Group(const tin::core::Tin& tin) { add(tin); }
        void add(const tin::core::Tin& tin)
        {
            for (const auto& t : tin.allTriangles()) {
                for (int v = 0; v < 3; ++v) {
                    m_positions.emplace(t->point(v)->x(), t->point(v)->y());
                }
            }
        }
        bool holds(const Position& p) const
        {
            for (auto it = m_positions.lower_bound({p.first - SAME_POSITION, -HUGE_VAL});
                 it != m_positions.end() && it->first <= p.first + SAME_POSITION; ++it) {
                if (std::fabs(it->second - p.second) <= SAME_POSITION) {
                    return true;
                }
            }
            return false;
        }

    private:
        std::set<Position> m_positions;
    };

    struct Pair {
        Vertex added;
        Vertex other;
        double distance = 0.0;
    };

    /// A vertex near a side that does not end there.
    struct Beside {
        Vertex vertex;
        SideEnds side;
        double distance = 0.0;
    };

    int clockwise = 0;
    std::vector<Pair> near;
    std::vector<Beside> besideSides;
    /// Added triangles under 1 mm high over their longest side, and the least such height.
    int slivers = 0;
    double lowest = HUGE_VAL;
    std::vector<Corners> sliverCorners;

    /// Findings once accepted (a step refused a snap), by plan positions: an undo or redo may
    /// bring them back, and a brush stroke may raise or lower their vertices in place.
    struct Accepted {
        std::set<std::vector<double>> found;
    };

    /// The plan positions of points, each point's sorted, then the points sorted.
    static std::vector<double> planKey(std::vector<Position> points)
    {
        std::sort(points.begin(), points.end());
        std::vector<double> key;
        for (const Position& p : points) {
            key.push_back(p.first);
            key.push_back(p.second);
        }
        return key;
    }
    static std::vector<double> keyOf(const Pair& p)
    {
        return planKey({{p.added[0], p.added[1]}, {p.other[0], p.other[1]}});
    }
    static std::vector<double> keyOf(const Beside& b)
    {
        std::vector<double> key = planKey({{b.side[0], b.side[1]}, {b.side[3], b.side[4]}});
        key.insert(key.begin(), {b.vertex[0], b.vertex[1]});
        return key;
    }
    static std::vector<double> keyOf(const Corners& c)
    {
        return planKey({{c[0], c[1]}, {c[3], c[4]}, {c[6], c[7]}});
    }

    static Vertex vertexOf(const tin::core::Point& p) { return {p.x(), p.y(), p.elevation()}; }

    static Corners cornersOf(const tin::core::Triangle& t)
    {
        std::array<Vertex, 3> c{vertexOf(*t.point1()), vertexOf(*t.point2()), vertexOf(*t.point3())};
        std::sort(c.begin(), c.end());
        return {c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2]};
    }

    /// Twice the signed plan area of a triangle, positive counter-clockwise.
    static double doubleSignedArea(const tin::core::Triangle& t)
    {
        const tin::core::Point& a = *t.point1();
        const tin::core::Point& b = *t.point2();
        const tin::core::Point& c = *t.point3();
        return (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    }

    static SideEnds sideOf(const Vertex& a, const Vertex& b)
    {
        const Vertex& p = std::min(a, b);
        const Vertex& q = std::max(a, b);
        return {p[0], p[1], p[2], q[0], q[1], q[2]};
    }

    /// Every side of the TIN once, sorted.
    static std::vector<SideEnds> sidesOf(const tin::core::Tin& tin)
    {
        std::vector<SideEnds> sides;
        sides.reserve(3 * tin.allTriangles().size());
        for (const auto& t : tin.allTriangles()) {
            for (int v = 0; v < 3; ++v) {
                sides.push_back(sideOf(vertexOf(*t->point(v)), vertexOf(*t->point((v + 1) % 3))));
            }
        }
        std::sort(sides.begin(), sides.end());
        sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
        return sides;
    }

    static State stateOf(const tin::core::Tin& tin)
    {
        State s;
        for (const auto& t : tin.allTriangles()) {
            for (int v = 0; v < 3; ++v) {
                s.vertices.insert(vertexOf(*t->point(v)));
            }
            s.triangles.insert(cornersOf(*t));
        }
        s.sides = sidesOf(tin);
        return s;
    }

    /// The height of the triangle over its longest side, in plan.
    static double heightOf(const tin::core::Triangle& t)
    {
        double longest = 0.0;
        for (int v = 0; v < 3; ++v) {
            const tin::core::Point& a = *t.point(v);
            const tin::core::Point& b = *t.point((v + 1) % 3);
            longest = std::max(longest, std::hypot(b.x() - a.x(), b.y() - a.y()));
        }
        return longest > 0.0 ? std::fabs(doubleSignedArea(t)) / longest : 0.0;
    }

    /// What `after` added to `before` that is not clean; `groups` are the exempt groups.
    static EditCleanness of(const tin::core::Tin& after, const State& before, const std::vector<Group>& groups)
    {
        return of(after, stateOf(after), before, groups);
    }

    /// As above, with `after`'s state made already (a sequence keeps it as the next step's
    /// `before`).
    static EditCleanness of(const tin::core::Tin& after, const State& afterState, const State& before,
                            const std::vector<Group>& groups)
    {
        EditCleanness found;
        for (const auto& t : after.allTriangles()) {
            if (before.triangles.count(cornersOf(*t)) == 0) {
                found.clockwise += doubleSignedArea(*t) > 0.0 ? 0 : 1;
                const double height = heightOf(*t);
                if (height < NEAR) {
                    ++found.slivers;
                    found.lowest = std::min(found.lowest, height);
                    found.sliverCorners.push_back(cornersOf(*t));
                }
            }
        }
        // The added vertices, and the others near them in cells of NEAR: a vertex's near ones
        // lie in the 3 x 3 cells around it.
        std::vector<const Vertex*> added;
        Box reach;
        for (const Vertex& v : afterState.vertices) {
            if (before.vertices.count(v) == 0) {
                added.push_back(&v);
                reach.add(v[0], v[1], NEAR);
            }
        }
        const auto cellOf = [](double c) { return static_cast<std::int64_t>(std::floor(c / NEAR)); };
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<const Vertex*>> cells;
        for (const Vertex& v : afterState.vertices) {
            if (reach.holds(v[0], v[1])) {
                cells[{cellOf(v[0]), cellOf(v[1])}].push_back(&v);
            }
        }
        const auto exempt = [&](const Vertex& a, const Vertex& b) {
            if (std::fabs(a[0] - b[0]) <= SAME_POSITION && std::fabs(a[1] - b[1]) <= SAME_POSITION) {
                return true;
            }
            return std::any_of(groups.begin(), groups.end(), [&](const Group& g) {
                return g.holds({a[0], a[1]}) && g.holds({b[0], b[1]});
            });
        };
        for (const Vertex* added1 : added) {
            const Vertex& v = *added1;
            const std::int64_t i = cellOf(v[0]), j = cellOf(v[1]);
            for (std::int64_t di = -1; di <= 1; ++di) {
                for (std::int64_t dj = -1; dj <= 1; ++dj) {
                    const auto it = cells.find({i + di, j + dj});
                    if (it == cells.end()) {
                        continue;
                    }
                    for (const Vertex* w : it->second) {
                        const double d = std::hypot(w->at(0) - v[0], w->at(1) - v[1]);
                        // A pair of two added vertices is reported once.
                        const bool counted = before.vertices.count(*w) == 0 && *w < v;
                        if (w != &v && d < NEAR && !counted && !exempt(v, *w)) {
                            found.near.push_back({v, *w, d});
                        }
                    }
                }
            }
        }
        found.besideSides = besideSidesOf(afterState, added, before, groups);
        return found;
    }

    /// A plan rectangle, empty at first.
    struct Box {
        double lowX = HUGE_VAL, lowY = HUGE_VAL, highX = -HUGE_VAL, highY = -HUGE_VAL;
        void add(double x, double y, double margin)
        {
            lowX = std::min(lowX, x - margin);
            lowY = std::min(lowY, y - margin);
            highX = std::max(highX, x + margin);
            highY = std::max(highY, y + margin);
        }
        bool holds(double x, double y) const { return x >= lowX && x <= highX && y >= lowY && y <= highY; }
        bool meets(double x0, double y0, double x1, double y1) const
        {
            return !(x1 < lowX || x0 > highX || y1 < lowY || y0 > highY);
        }
    };

    /// The vertices within NEAR of a side they do not end, where the vertex or the side is not
    /// of `before`, but for the vertex and the side's ends (or the end the vertex is a pair
    /// with) of one group.
    static std::vector<Beside> besideSidesOf(const State& after, const std::vector<const Vertex*>& addedVertices,
                                             const State& before, const std::vector<Group>& groups)
    {
        std::vector<Beside> found;
        using Cell = std::pair<std::int64_t, std::int64_t>;
        struct CellHash {
            std::size_t operator()(const Cell& c) const
            {
                return std::hash<std::int64_t>()(c.first * 1000003 + c.second);
            }
        };
        const auto cellOf = [](double c) { return static_cast<std::int64_t>(std::floor(c / CELL)); };
        // The sides the step added, and where they and the added vertices lie.
        std::vector<const SideEnds*> newSides, oldSides;
        Box nearAdded, nearNew;
        for (const Vertex* v : addedVertices) {
            nearAdded.add((*v)[0], (*v)[1], NEAR);
        }
        for (const SideEnds& s : after.sides) {
            if (before.holdsSide(s)) {
                oldSides.push_back(&s);
            } else {
                newSides.push_back(&s);
                nearNew.add(s[0], s[1], NEAR);
                nearNew.add(s[3], s[4], NEAR);
            }
        }
        // The added vertices, and every vertex near a new side, in cells of CELL.
        std::unordered_map<Cell, std::vector<const Vertex*>, CellHash> all, added;
        for (const Vertex* v : addedVertices) {
            added[{cellOf((*v)[0]), cellOf((*v)[1])}].push_back(v);
        }
        for (const Vertex& v : after.vertices) {
            if (nearNew.holds(v[0], v[1])) {
                all[{cellOf(v[0]), cellOf(v[1])}].push_back(&v);
            }
        }
        const auto samePlace = [](double ax, double ay, double bx, double by) {
            return std::fabs(ax - bx) <= SAME_POSITION && std::fabs(ay - by) <= SAME_POSITION;
        };
        const auto inOneGroup = [&](const std::vector<Position>& positions) {
            return std::any_of(groups.begin(), groups.end(), [&](const Group& g) {
                return std::all_of(positions.begin(), positions.end(), [&](const Position& p) { return g.holds(p); });
            });
        };
        const auto visit = [&](const SideEnds& s, bool newSide) {
            const double x0 = std::min(s[0], s[3]) - NEAR, x1 = std::max(s[0], s[3]) + NEAR;
            const double y0 = std::min(s[1], s[4]) - NEAR, y1 = std::max(s[1], s[4]) + NEAR;
            if (!newSide && !nearAdded.meets(x0, y0, x1, y1)) {
                return;
            }
            if (samePlace(s[0], s[1], s[3], s[4])) {
                return;  // a vertical side: its vertices' own rule
            }
            const auto& grid = newSide ? all : added;
            const double dx = s[3] - s[0], dy = s[4] - s[1];
            const double length2 = dx * dx + dy * dy;
            for (std::int64_t i = cellOf(x0); i <= cellOf(x1); ++i) {
                // The part of the side over this column of cells, widened by NEAR.
                const double cx0 = std::max(x0, static_cast<double>(i) * CELL - NEAR);
                const double cx1 = std::min(x1, static_cast<double>(i + 1) * CELL + NEAR);
                double ya = y0, yb = y1;
                if (std::fabs(dx) > 0.0) {
                    const double ta = std::clamp((cx0 - s[0]) / dx, 0.0, 1.0);
                    const double tb = std::clamp((cx1 - s[0]) / dx, 0.0, 1.0);
                    ya = std::min(s[1] + ta * dy, s[1] + tb * dy) - NEAR;
                    yb = std::max(s[1] + ta * dy, s[1] + tb * dy) + NEAR;
                }
                for (std::int64_t j = cellOf(ya); j <= cellOf(yb); ++j) {
                    const auto it = grid.find({i, j});
                    if (it == grid.end()) {
                        continue;
                    }
                    for (const Vertex* w : it->second) {
                        const Vertex& v = *w;
                        if (samePlace(v[0], v[1], s[0], s[1]) || samePlace(v[0], v[1], s[3], s[4])) {
                            continue;
                        }
                        const double u = ((v[0] - s[0]) * dx + (v[1] - s[1]) * dy) / length2;
                        // Nearest at an end, or within NEAR of one: the rule for two vertices.
                        if (!(u > 0.0 && u < 1.0) || std::hypot(v[0] - s[0], v[1] - s[1]) < NEAR ||
                            std::hypot(v[0] - s[3], v[1] - s[4]) < NEAR) {
                            continue;
                        }
                        const double length = std::sqrt(length2);
                        const double d = std::fabs((v[0] - s[0]) * dy - (v[1] - s[1]) * dx) / length;
                        if (!(d < NEAR)) {
                            continue;
                        }
                        // A foot within NEAR of an end makes the vertex that end's pair.
                        const Position at{v[0], v[1]};
                        const bool exempt = u * length < NEAR          ? inOneGroup({at, {s[0], s[1]}})
                                            : (1.0 - u) * length < NEAR ? inOneGroup({at, {s[3], s[4]}})
                                                                        : inOneGroup({at, {s[0], s[1]}, {s[3], s[4]}});
                        if (!exempt) {
                            found.push_back({v, s, d});
                        }
                    }
                }
            }
        };
        for (const SideEnds* s : newSides) {
            visit(*s, true);
        }
        if (!addedVertices.empty()) {
            for (const SideEnds* s : oldSides) {
                visit(*s, false);
            }
        }
        return found;
    }

    bool clean() const { return clockwise == 0 && near.empty() && besideSides.empty() && slivers == 0; }

    /// Adds what this found (but turned triangles) to `accepted`.
    void accept(Accepted* accepted) const
    {
        for (const Pair& p : near) {
            accepted->found.insert(keyOf(p));
        }
        for (const Beside& b : besideSides) {
            accepted->found.insert(keyOf(b));
        }
        for (const Corners& c : sliverCorners) {
            accepted->found.insert(keyOf(c));
        }
    }

    /// What this found that `accepted` does not hold.
    EditCleanness less(const Accepted& accepted) const
    {
        EditCleanness left;
        left.clockwise = clockwise;
        for (const Pair& p : near) {
            if (accepted.found.count(keyOf(p)) == 0) {
                left.near.push_back(p);
            }
        }
        for (const Beside& b : besideSides) {
            if (accepted.found.count(keyOf(b)) == 0) {
                left.besideSides.push_back(b);
            }
        }
        for (const Corners& c : sliverCorners) {
            if (accepted.found.count(keyOf(c)) == 0) {
                ++left.slivers;
                left.sliverCorners.push_back(c);
                left.lowest = lowest;
            }
        }
        return left;
    }

    std::string describe() const
    {
        std::ostringstream out;
        out.precision(12);
        if (clockwise > 0) {
            out << clockwise << " added triangles not counter-clockwise; ";
        }
        if (!near.empty()) {
            const Pair& p = near.front();
            out << near.size() << " added vertices within 1 mm of another, first (" << p.added[0] << ", "
                << p.added[1] << ", " << p.added[2] << ") and (" << p.other[0] << ", " << p.other[1] << ", "
                << p.other[2] << ") " << p.distance << " m apart; ";
        }
        if (!besideSides.empty()) {
            const Beside& b = besideSides.front();
            out << besideSides.size() << " vertices within 1 mm of a side they do not end, first (" << b.vertex[0]
                << ", " << b.vertex[1] << ", " << b.vertex[2] << ") " << b.distance << " m from (" << b.side[0] << ", "
                << b.side[1] << ", " << b.side[2] << ") - (" << b.side[3] << ", " << b.side[4] << ", " << b.side[5]
                << "); ";
        }
        if (slivers > 0) {
            out << slivers << " added triangles under 1 mm high over their longest side, the lowest " << lowest
                << " m";
            if (!sliverCorners.empty()) {
                const Corners& c = sliverCorners.front();
                out << ", first (" << c[0] << ", " << c[1] << ", " << c[2] << ") (" << c[3] << ", " << c[4] << ", "
                    << c[5] << ") (" << c[6] << ", " << c[7] << ", " << c[8] << ")";
            }
            out << "; ";
        }
        return out.str();
    }
};

} // namespace varnel::test
