#pragma once

// The pairs of triangles, one of each TIN, whose plan rectangles meet, counted one by one: what
// a search by rectangles would look at, for tests and benchmarks to set beside the pairs a
// comparison really looks at. O(|a| |b|): keep b small.

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace cutfilltest {

inline std::size_t rectanglePairs(tin::core::Tin const& a, tin::core::Tin const& b)
{
    auto const box = [](tin::core::Triangle const& t) {
        std::array<double, 4> r{t.point(0)->x(), t.point(0)->y(), t.point(0)->x(), t.point(0)->y()};
        for (int k = 1; k < 3; ++k) {
            r = {std::min(r[0], t.point(k)->x()), std::min(r[1], t.point(k)->y()), std::max(r[2], t.point(k)->x()),
                 std::max(r[3], t.point(k)->y())};
        }
        return r;
    };
    std::vector<std::array<double, 4>> boxes;
    for (auto const& t : b.allTriangles()) {
        boxes.push_back(box(*t));
    }
    std::size_t count = 0;
    for (auto const& t : a.allTriangles()) {
        auto const r = box(*t);
        for (auto const& q : boxes) {
            count += r[0] <= q[2] && q[0] <= r[2] && r[1] <= q[3] && q[1] <= r[3] ? 1 : 0;
        }
    }
    return count;
}

}  // namespace cutfilltest
