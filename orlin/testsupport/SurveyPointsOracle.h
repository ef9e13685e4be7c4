#pragma once

// Whether a TIN made of survey points kept them all, decided in exact rationals on the points'
// doubles, for tests: each triangle's turn, the area of the convex hull (its own monotone chain
// here, nothing shared with the TIN library), and for each point a vertex at it or within a
// reach of it (brute force). And the survey that puts this to the test: points staked along a
// straight edge in millimetres, a rounding off their line in binary either way.

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

namespace surveytest {

using Rational = boost::multiprecision::cpp_rational;
using PointPtr = std::shared_ptr<tin::core::Point>;

struct ExactPosition {
    Rational x, y;
};

inline ExactPosition exactOf(tin::core::Point const& p)
{
    return {Rational(p.x()), Rational(p.y())};
}

/// Twice the signed area of o, a, b: positive counter-clockwise.
inline Rational exactCross(ExactPosition const& o, ExactPosition const& a, ExactPosition const& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Triangles that are not strictly counter-clockwise.
inline std::size_t clockwiseOrFlat(tin::core::Tin const& tin)
{
    std::size_t count = 0;
    for (auto const& t : tin.allTriangles()) {
        count += exactCross(exactOf(*t->point(0)), exactOf(*t->point(1)), exactOf(*t->point(2))) <= 0 ? 1 : 0;
    }
    return count;
}

/// Twice the sum of the triangles' signed areas.
inline Rational twiceArea(tin::core::Tin const& tin)
{
    Rational sum = 0;
    for (auto const& t : tin.allTriangles()) {
        sum += exactCross(exactOf(*t->point(0)), exactOf(*t->point(1)), exactOf(*t->point(2)));
    }
    return sum;
}

struct Hull {
    Rational twiceArea;
    double perimeter = 0.0;
    std::size_t corners = 0;
};

/// The convex hull of the points (monotone chain in rationals, no collinear corner).
inline Hull exactHull(std::vector<PointPtr> const& points)
{
    std::vector<ExactPosition> sorted;
    for (auto const& p : points) {
        sorted.push_back(exactOf(*p));
    }
    std::sort(sorted.begin(), sorted.end(), [](ExactPosition const& a, ExactPosition const& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    std::vector<ExactPosition> ring;
    for (int half = 0; half < 2; ++half) {
        std::vector<ExactPosition> chain;
        for (ExactPosition const& p : sorted) {
            while (chain.size() >= 2 && exactCross(chain[chain.size() - 2], chain.back(), p) <= 0) {
                chain.pop_back();
            }
            chain.push_back(p);
        }
        chain.pop_back(); // the first corner of the other half
        ring.insert(ring.end(), chain.begin(), chain.end());
        std::reverse(sorted.begin(), sorted.end());
    }
    Hull hull;
    hull.corners = ring.size();
    for (std::size_t k = 0; k < ring.size(); ++k) {
        ExactPosition const& a = ring[k];
        ExactPosition const& b = ring[(k + 1) % ring.size()];
        hull.twiceArea += a.x * b.y - a.y * b.x;
        hull.perimeter += std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
    }
    return hull;
}

/// The points that are no vertex of the TIN and stand farther than reach from every vertex.
inline std::vector<PointPtr> pointsNotKept(std::vector<PointPtr> const& points, tin::core::Tin const& tin,
                                           double reach)
{
    std::unordered_set<tin::core::Point const*> used;
    for (auto const& t : tin.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            used.insert(t->point(k).get());
        }
    }
    std::vector<PointPtr> missing;
    for (auto const& p : points) {
        bool const kept = used.count(p.get()) > 0 || std::any_of(used.begin(), used.end(), [&](auto const* v) {
                              return std::hypot(v->x() - p->x(), v->y() - p->y()) <= reach;
                          });
        if (!kept) {
            missing.push_back(p);
        }
    }
    return missing;
}

inline double millimetres(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}

/// `staked` points every (dx, dy) from near (offset, offset) into the quadrant of the signs sx
/// and sy, in millimetres, then `inner` points 0.3 to 6 m to the left of that line, beside its
/// span: the line is a side of the hull. Elevations 2 to 9 m.
inline std::vector<PointPtr> stakedEdge(double offset, int sx, int sy, double dx, double dy, unsigned seed,
                                        int staked = 30, int inner = 60)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> along(0.02, 0.98), aside(0.3, 6.0), height(2.0, 9.0);
    double const x0 = offset + sx * 0.137, y0 = offset + sy * 0.291;
    double const ex = sx * dx * (staked - 1), ey = sy * dy * (staked - 1);
    double const length = std::hypot(ex, ey);
    std::vector<PointPtr> points;
    for (int i = 0; i < staked; ++i) {
        points.push_back(std::make_shared<tin::core::Point>(millimetres(x0 + sx * dx * i),
                                                            millimetres(y0 + sy * dy * i), height(random)));
    }
    for (int i = 0; i < inner; ++i) {
        double const t = along(random), s = aside(random);
        points.push_back(std::make_shared<tin::core::Point>(millimetres(x0 + t * ex - s * ey / length),
                                                            millimetres(y0 + t * ey + s * ex / length),
                                                            height(random)));
    }
    return points;
}

/// Points on a line at 135 degrees, i * 1.7 m from (offset, offset) for i = 0 .. 5, computed in
/// doubles, and one 10 m to the side of the line's middle.
inline std::vector<PointPtr> pointsOn135DegreeLine(double offset)
{
    double const angle = 135.0 * 3.14159265358979323846 / 180.0;
    std::vector<PointPtr> points;
    for (int i = 0; i <= 5; ++i) {
        points.push_back(std::make_shared<tin::core::Point>(offset + i * 1.7 * std::cos(angle),
                                                            offset + i * 1.7 * std::sin(angle), 5.0 + i));
    }
    double const mx = offset + 2.5 * 1.7 * std::cos(angle), my = offset + 2.5 * 1.7 * std::sin(angle);
    points.push_back(std::make_shared<tin::core::Point>(mx + 10.0 * std::sin(angle), my - 10.0 * std::cos(angle), 3.0));
    return points;
}

} // namespace surveytest
