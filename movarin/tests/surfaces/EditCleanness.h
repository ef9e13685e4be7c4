#pragma once

// Whether what one step put into an edited TIN is clean, measured from corner coordinates alone
// (no TIN query is trusted): every triangle the step added runs counter-clockwise seen from
// above, and no vertex the step added lies within 1 mm in plan of another vertex, unless the two
// stand at one plan position (a vertical step: within the TIN library's point tolerance in x and
// in y), or both stand at vertex positions of one group (the base TIN's, or one surface's own
// TIN's). Vertices and triangles are told by their coordinates, so that a project read back from
// its files (new objects at the same places) adds nothing.

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

    /// Two vertices nearer than this in plan are a pair that the edit should have snapped.
    static constexpr double NEAR = 1e-3;
    /// Two positions this near in x and in y are one (the point tolerance of the TIN library).
    static constexpr double SAME_POSITION = 1e-8;

    /// The vertices and triangles of a TIN before a step.
    struct State {
        std::set<Vertex> vertices;
        std::multiset<Corners> triangles;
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

    int clockwise = 0;
    std::vector<Pair> near;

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

    static State stateOf(const tin::core::Tin& tin)
    {
        State s;
        for (const auto& t : tin.allTriangles()) {
            for (int v = 0; v < 3; ++v) {
                s.vertices.insert(vertexOf(*t->point(v)));
            }
            s.triangles.insert(cornersOf(*t));
        }
        return s;
    }

    /// What `after` added to `before` that is not clean; `groups` are the exempt groups.
    static EditCleanness of(const tin::core::Tin& after, const State& before, const std::vector<Group>& groups)
    {
        EditCleanness found;
        std::set<Vertex> vertices;
        for (const auto& t : after.allTriangles()) {
            for (int v = 0; v < 3; ++v) {
                vertices.insert(vertexOf(*t->point(v)));
            }
            if (before.triangles.count(cornersOf(*t)) == 0 && !(doubleSignedArea(*t) > 0.0)) {
                ++found.clockwise;
            }
        }
        // Every vertex in cells of NEAR: a vertex's near ones lie in the 3 x 3 cells around it.
        const auto cellOf = [](double c) { return static_cast<std::int64_t>(std::floor(c / NEAR)); };
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<const Vertex*>> cells;
        for (const Vertex& v : vertices) {
            cells[{cellOf(v[0]), cellOf(v[1])}].push_back(&v);
        }
        const auto exempt = [&](const Vertex& a, const Vertex& b) {
            if (std::fabs(a[0] - b[0]) <= SAME_POSITION && std::fabs(a[1] - b[1]) <= SAME_POSITION) {
                return true;
            }
            return std::any_of(groups.begin(), groups.end(), [&](const Group& g) {
                return g.holds({a[0], a[1]}) && g.holds({b[0], b[1]});
            });
        };
        for (const Vertex& v : vertices) {
            if (before.vertices.count(v) != 0) {
                continue;
            }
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
        return found;
    }

    bool clean() const { return clockwise == 0 && near.empty(); }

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
        return out.str();
    }
};

} // namespace varnel::test
