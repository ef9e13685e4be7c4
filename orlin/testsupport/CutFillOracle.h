#pragma once

// Cut and fill between two TINs straight from their definition, for tests: with d the edited
// surface less the base, fill is the integral of max(d, 0) and cut that of max(-d, 0) over the
// plan area both TINs cover (and, when a region is given, that the region covers too).
//
// For every base triangle and every edited triangle whose rectangles meet, the convex set
// where both lie (and the region part, and d >= 0 or d <= 0) is built by intersecting
// half-planes, each given by its line equation; both surfaces are the planes z = gx x + gy y + c
// through the triangles' corners, so d is linear there and its integral over the set is the
// set's area times d at its centroid. Coordinates are taken from the base triangle's first
// corner, so that survey coordinates far from the origin lose no precision. Candidate pairs come
// from a uniform grid of cells over the edited triangles. Nothing here shares code with the TIN
// library's own computation; it reads the TINs' corners and nothing else.
//
// Cost: about the pairs whose rectangles meet, a few per triangle for TINs of like triangles.

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace cutfilltest {

/// Both volumes non-negative, in cubic metres.
struct CutFill {
    double cut = 0.0;
    double fill = 0.0;
};

using Plan = std::array<double, 2>;
/// A convex polygon in plan, corners in either order.
using ConvexPart = std::vector<Plan>;

namespace detail {

using Ring = std::vector<Plan>;

/// The part of a convex ring where a x + b y + c >= 0.
inline Ring keepWhere(const Ring& ring, double a, double b, double c)
{
    Ring out;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Plan& p = ring[i];
        const Plan& q = ring[(i + 1) % n];
        const double vp = a * p[0] + b * p[1] + c;
        const double vq = a * q[0] + b * q[1] + c;
        if (vp >= 0) {
            out.push_back(p);
        }
        if ((vp >= 0) != (vq >= 0)) {
            const double s = vp / (vp - vq);
            out.push_back({p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1])});
        }
    }
    return out.size() >= 3 ? out : Ring();
}

/// Signed area of a ring (positive counter-clockwise).
inline double signedArea(const Ring& ring)
{
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Plan& p = ring[i];
        const Plan& q = ring[(i + 1) % ring.size()];
        twice += p[0] * q[1] - q[0] * p[1];
    }
    return twice / 2;
}

/// The ring counter-clockwise.
inline Ring counterClockwise(Ring ring)
{
    if (signedArea(ring) < 0) {
        std::reverse(ring.begin(), ring.end());
    }
    return ring;
}

/// The part of a ring inside a counter-clockwise convex ring: left of each of its sides.
inline Ring keepInside(Ring ring, const Ring& convex)
{
    for (std::size_t i = 0; i < convex.size() && !ring.empty(); ++i) {
        const Plan& p = convex[i];
        const Plan& q = convex[(i + 1) % convex.size()];
        // Left of p -> q: (q - p) x (v - p) >= 0.
        const double a = -(q[1] - p[1]);
        const double b = q[0] - p[0];
        ring = keepWhere(ring, a, b, -(a * p[0] + b * p[1]));
    }
    return ring;
}

/// The integral of a x + b y + c over a ring: its area times the value at its centroid.
inline double integral(const Ring& ring, double a, double b, double c)
{
    if (ring.size() < 3) {
        return 0;
    }
    double twice = 0, cx = 0, cy = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Plan& p = ring[i];
        const Plan& q = ring[(i + 1) % ring.size()];
        const double cross = p[0] * q[1] - q[0] * p[1];
        twice += cross;
        cx += (p[0] + q[0]) * cross;
        cy += (p[1] + q[1]) * cross;
    }
    if (twice == 0) {
        return 0;
    }
    cx /= 3 * twice;
    cy /= 3 * twice;
    return std::abs(twice) / 2 * (a * cx + b * cy + c);
}

/// A triangle's corners relative to an origin, and its plane z = gx x + gy y + c there.
struct Flat {
    Ring corners;
    double gx = 0, gy = 0, c = 0;
    bool covers = false;

    Flat(const tin::core::Triangle& t, double ox, double oy)
    {
        double z[3];
        for (int k = 0; k < 3; ++k) {
            corners.push_back({t.point(k)->x() - ox, t.point(k)->y() - oy});
            z[k] = t.point(k)->elevation();
        }
        const double ux = corners[1][0] - corners[0][0], uy = corners[1][1] - corners[0][1];
        const double vx = corners[2][0] - corners[0][0], vy = corners[2][1] - corners[0][1];
        const double det = ux * vy - uy * vx;
        covers = det != 0;
        if (!covers) {
            return;
        }
        // Solve gx u + gy v = dz for the two sides (Cramer's rule).
        gx = ((z[1] - z[0]) * vy - uy * (z[2] - z[0])) / det;
        gy = (ux * (z[2] - z[0]) - (z[1] - z[0]) * vx) / det;
        c = z[0] - gx * corners[0][0] - gy * corners[0][1];
        corners = counterClockwise(corners);
    }
};

struct Box {
    double x0, y0, x1, y1;
};

inline Box boxOf(const tin::core::Triangle& t)
{
    Box b{t.point(0)->x(), t.point(0)->y(), t.point(0)->x(), t.point(0)->y()};
    for (int k = 1; k < 3; ++k) {
        b.x0 = std::min(b.x0, t.point(k)->x());
        b.y0 = std::min(b.y0, t.point(k)->y());
        b.x1 = std::max(b.x1, t.point(k)->x());
        b.y1 = std::max(b.y1, t.point(k)->y());
    }
    return b;
}

inline bool meet(const Box& a, const Box& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

/// The edited triangles filed in square cells by their rectangles.
class Cells {
public:
    explicit Cells(const std::vector<const tin::core::Triangle*>& triangles) : m_triangles(triangles)
    {
        if (triangles.empty()) {
            return;
        }
        m_all = boxOf(*triangles[0]);
        for (const auto* t : triangles) {
            const Box b = boxOf(*t);
            m_boxes.push_back(b);
            m_all = {std::min(m_all.x0, b.x0), std::min(m_all.y0, b.y0), std::max(m_all.x1, b.x1),
                     std::max(m_all.y1, b.y1)};
        }
        const double w = m_all.x1 - m_all.x0, h = m_all.y1 - m_all.y0;
        m_side = std::max({std::sqrt(w * h / static_cast<double>(triangles.size())), w / 4096, h / 4096, 1e-9});
        m_columns = static_cast<long>(w / m_side) + 1;
        m_rows = static_cast<long>(h / m_side) + 1;
        m_cells.resize(static_cast<std::size_t>(m_columns * m_rows));
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            forCells(m_boxes[i], [&](std::size_t cell) { m_cells[cell].push_back(i); });
        }
        m_seen.assign(triangles.size(), 0);
    }

    /// Calls visit(triangle) once for each edited triangle whose rectangle meets b.
    template <class Visit>
    void forEachMeeting(const Box& b, Visit visit)
    {
        if (m_triangles.empty() || !meet(b, m_all)) {
            return;
        }
        ++m_stamp;
        forCells(b, [&](std::size_t cell) {
            for (std::size_t i : m_cells[cell]) {
                if (m_seen[i] != m_stamp && meet(b, m_boxes[i])) {
                    m_seen[i] = m_stamp;
                    visit(*m_triangles[i]);
                }
            }
        });
    }

private:
    template <class Visit>
    void forCells(const Box& b, Visit visit) const
    {
        auto at = [](double v, double origin, double side, long count) {
            return std::clamp(static_cast<long>(std::floor((v - origin) / side)), 0L, count - 1);
        };
        for (long r = at(b.y0, m_all.y0, m_side, m_rows); r <= at(b.y1, m_all.y0, m_side, m_rows); ++r) {
            for (long c = at(b.x0, m_all.x0, m_side, m_columns); c <= at(b.x1, m_all.x0, m_side, m_columns); ++c) {
                visit(static_cast<std::size_t>(r * m_columns + c));
            }
        }
    }

    std::vector<const tin::core::Triangle*> m_triangles;
    std::vector<Box> m_boxes;
    Box m_all{0, 0, 0, 0};
    double m_side = 1;
    long m_columns = 0, m_rows = 0;
    std::vector<std::vector<std::size_t>> m_cells;
    std::vector<std::uint64_t> m_seen;
    std::uint64_t m_stamp = 0;
};

} // namespace detail

/// Cut and fill of `edited` against `base`; with `region` (convex parts that do not overlap),
/// over the part inside the region only.
inline CutFill integrate(const tin::core::Tin& base, const tin::core::Tin& edited,
                         const std::vector<ConvexPart>& region = {})
{
    using namespace detail;
    std::vector<const tin::core::Triangle*> editedTriangles;
    for (const auto& t : edited.allTriangles()) {
        editedTriangles.push_back(t.get());
    }
    Cells cells(editedTriangles);
    CutFill v;
    for (const auto& s : base.allTriangles()) {
        const Box sb = boxOf(*s);
        const double ox = s->point(0)->x(), oy = s->point(0)->y();
        const Flat lower(*s, ox, oy);
        if (!lower.covers) {
            continue;
        }
        std::vector<Ring> parts;
        if (region.empty()) {
            parts.push_back(lower.corners);
        }
        for (const ConvexPart& part : region) {
            Ring local;
            for (const Plan& p : part) {
                local.push_back({p[0] - ox, p[1] - oy});
            }
            Ring inside = keepInside(lower.corners, counterClockwise(local));
            if (!inside.empty()) {
                parts.push_back(inside);
            }
        }
        if (parts.empty()) {
            continue;
        }
        cells.forEachMeeting(sb, [&](const tin::core::Triangle& t) {
            const Flat upper(t, ox, oy);
            if (!upper.covers) {
                return;
            }
            const double a = upper.gx - lower.gx, b = upper.gy - lower.gy, c = upper.c - lower.c;
            for (const Ring& part : parts) {
                const Ring common = keepInside(part, upper.corners);
                if (common.empty()) {
                    continue;
                }
                v.fill += integral(keepWhere(common, a, b, c), a, b, c);
                v.cut -= integral(keepWhere(common, -a, -b, -c), a, b, c);
            }
        });
    }
    return v;
}

/// Empty when `plus` (fill) and `minus` (minus the cut), as the TIN modifier reports them,
/// agree with `expected` within 1e-6 of it or 1e-6 m3; else what differs.
inline std::string disagreement(double plus, double minus, const CutFill& expected)
{
    auto off = [](double got, double want) {
        return !(std::abs(got - want) <= std::max(1e-6 * std::abs(want), 1e-6));
    };
    if (!off(plus, expected.fill) && !off(-minus, expected.cut)) {
        return std::string();
    }
    std::ostringstream out;
    out.precision(12);
    out << "cut " << -minus << " and fill " << plus << " against " << expected.cut << " and " << expected.fill
        << " by their definition";
    return out.str();
}

} // namespace cutfilltest
