#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "orlin/core/Point.h"
#include "orlin/core/Triangle.h"

namespace tin {
namespace util {

// The plan measures the vertex snapping decides by: positions that are one, signed areas,
// whether a triangle has area, and the distances of points from segments.
//
// Plan only (elevations are not read), in metres, by plain floating point: a triangle "has area"
// when it runs counter-clockwise with a height over its longest side of at least the tolerance
// the caller gives (VertexSnapping::NO_HEIGHT, widened far from the origin), which keeps a
// rounding error's worth of area from counting. Positions within SAME_POSITION in x and in y
// are one (the point factory's tolerance). Each measure costs a few operations.
struct SnapGeometry {
    using PointPtr = std::shared_ptr<core::Point>;

    // Positions within this in x and in y are one (the point factory's tolerance).
    static constexpr double SAME_POSITION = 1e-8;

    // Whether a and b stand at one plan position.
    static bool samePlace(core::Point const& a, core::Point const& b)
    {
        return std::fabs(a.x() - b.x()) <= SAME_POSITION && std::fabs(a.y() - b.y()) <= SAME_POSITION;
    }

    // Twice the signed plan area of abc (positive counter-clockwise).
    static double doubleArea(core::Point const& a, core::Point const& b, core::Point const& c)
    {
        return (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    }

    // The length of the longest side of abc in plan.
    static double longestSide(core::Point const& a, core::Point const& b, core::Point const& c)
    {
        return std::max({std::hypot(b.x() - a.x(), b.y() - a.y()), std::hypot(c.x() - b.x(), c.y() - b.y()),
                         std::hypot(a.x() - c.x(), a.y() - c.y())});
    }

    // Counter-clockwise with a height of at least noHeight over the longest side.
    static bool hasArea(core::Point const& a, core::Point const& b, core::Point const& c, double noHeight)
    {
        double const area2 = doubleArea(a, b, c);
        return area2 > 0.0 && area2 >= noHeight * longestSide(a, b, c);
    }

    // Whether triangle t with its corners moved to `after` folds or loses its area, or, having
    // none, loses more of it.
    static bool worsens(core::Triangle const& t, std::array<PointPtr, 3> const& after, double noHeight)
    {
        bool const had = hasArea(*t.point1(), *t.point2(), *t.point3(), noHeight);
        return had ? !hasArea(*after[0], *after[1], *after[2], noHeight)
                   : doubleArea(*after[0], *after[1], *after[2]) < doubleArea(*t.point1(), *t.point2(), *t.point3());
    }

    // The plan height of a triangle over its longest side.
    static double heightOf(core::Point const& a, core::Point const& b, core::Point const& c)
    {
        double const longest = longestSide(a, b, c);
        return longest > 0.0 ? std::fabs(doubleArea(a, b, c)) / longest : 0.0;
    }

    // Twice the signed plan area of the polygon (positive counter-clockwise).
    static double polygonArea(std::vector<PointPtr> const& polygon)
    {
        double sum = 0.0;
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
            sum += doubleArea(*polygon[0], *polygon[k], *polygon[k + 1]);
        }
        return sum;
    }

    // The plan distance of p from the segment a - b.
    static double distanceToSegment(core::Point const& p, core::Point const& a, core::Point const& b)
    {
        double const dx = b.x() - a.x(), dy = b.y() - a.y();
        double const length2 = dx * dx + dy * dy;
        double const u =
            length2 > 0.0 ? std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2, 0.0, 1.0) : 0.0;
        return std::hypot(p.x() - (a.x() + u * dx), p.y() - (a.y() + u * dy));
    }

    // Whether (x, y) stands on the segment from (ax, ay) to (bx, by), within 1e-9 of it and
    // between its ends.
    static bool onSegment(double x, double y, double ax, double ay, double bx, double by)
    {
        double const dx = bx - ax, dy = by - ay;
        double const length = std::hypot(dx, dy);
        if (!(length > 0.0)) {
            return false;
        }
        double const off = std::fabs(dx * (y - ay) - dy * (x - ax)) / length;
        double const along = (dx * (x - ax) + dy * (y - ay)) / length;
        return off <= 1e-9 && along > 0.0 && along < length;
    }
};

} // namespace util
} // namespace tin
