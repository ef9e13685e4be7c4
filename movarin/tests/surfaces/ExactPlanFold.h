#pragma once

// An exact verdict on whether a TIN lies over the plan once, to check the sweep's own verdict
// against: whether each triangle has an area, and whether the interiors of any two share area
// (a surface turned over at a side puts the two triangles there over each other), decided in
// rational arithmetic on the corners' doubles, no tolerance at all, whatever order the corners
// are stored in. Two triangles, both taken counter-clockwise, have disjoint interiors exactly
// when the line through a side of one leaves the other wholly on its outer side (touching
// allowed). Brute force over the pairs whose boxes overlap: for the few hundred triangles of a
// sweep.

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace varnel::test {

struct ExactPlanFold {
    using Exact = boost::multiprecision::cpp_rational;

    /// Triangles of no area in plan.
    std::size_t flat = 0;
    /// Pairs of triangles with an area whose interiors share area in plan.
    std::size_t overlapping = 0;
    /// Triangles with an area but under 1 mm high over their longest side in plan.
    std::size_t slivers = 0;

    bool folds() const { return flat > 0 || overlapping > 0; }

    static ExactPlanFold of(const tin::core::Tin& tin)
    {
        struct Face {
            std::array<Exact, 3> x, y;
            double xMin, xMax, yMin, yMax;
        };
        ExactPlanFold verdict;
        std::vector<Face> faces;
        for (const auto& t : tin.allTriangles()) {
            Face f;
            std::array<double, 3> xs, ys;
            for (int k = 0; k < 3; ++k) {
                xs[k] = t->point(k)->x();
                ys[k] = t->point(k)->y();
                f.x[k] = Exact(xs[k]);
                f.y[k] = Exact(ys[k]);
            }
            f.xMin = *std::min_element(xs.begin(), xs.end());
            f.xMax = *std::max_element(xs.begin(), xs.end());
            f.yMin = *std::min_element(ys.begin(), ys.end());
            f.yMax = *std::max_element(ys.begin(), ys.end());
            const int sense = turn(f.x[0], f.y[0], f.x[1], f.y[1], f.x[2], f.y[2]);
            if (sense == 0) {
                ++verdict.flat;
                continue;
            }
            // (twice the area)^2 < (1 mm)^2 (longest side)^2.
            const Exact twice = (f.x[1] - f.x[0]) * (f.y[2] - f.y[0]) - (f.y[1] - f.y[0]) * (f.x[2] - f.x[0]);
            Exact longest = 0;
            for (int k = 0; k < 3; ++k) {
                const Exact dx = f.x[(k + 1) % 3] - f.x[k], dy = f.y[(k + 1) % 3] - f.y[k];
                longest = std::max(longest, Exact(dx * dx + dy * dy));
            }
            verdict.slivers += twice * twice < Exact(1, 1000000) * longest ? 1 : 0;
            if (sense < 0) {
                std::swap(f.x[1], f.x[2]);
                std::swap(f.y[1], f.y[2]);
            }
            faces.push_back(f);
        }
        // Whether a side of `a` leaves all of `b` on its outer side (or on the side's line).
        const auto separates = [](const Face& a, const Face& b) {
            for (int k = 0; k < 3; ++k) {
                const int n = (k + 1) % 3;
                bool outside = true;
                for (int j = 0; j < 3 && outside; ++j) {
                    outside = turn(a.x[k], a.y[k], a.x[n], a.y[n], b.x[j], b.y[j]) <= 0;
                }
                if (outside) {
                    return true;
                }
            }
            return false;
        };
        for (std::size_t i = 0; i < faces.size(); ++i) {
            for (std::size_t j = i + 1; j < faces.size(); ++j) {
                const Face& a = faces[i];
                const Face& b = faces[j];
                if (a.xMax <= b.xMin || b.xMax <= a.xMin || a.yMax <= b.yMin || b.yMax <= a.yMin) {
                    continue;
                }
                if (!separates(a, b) && !separates(b, a)) {
                    ++verdict.overlapping;
                }
            }
        }
        return verdict;
    }

    /// The sign of the turn from a -> b to a -> c: 1 counter-clockwise, -1 clockwise, 0 none.
    static int turn(const Exact& ax, const Exact& ay, const Exact& bx, const Exact& by, const Exact& cx,
                    const Exact& cy)
    {
        const Exact cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        return cross > 0 ? 1 : cross < 0 ? -1 : 0;
    }
};

} // namespace varnel::test
