#include "orlin/util/EdgeOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "orlin/core/Edge2D.h"
#include "orlin/core/Point2D.h"

using tin::core::Edge2D;
using tin::core::Point2D;
using tin::core::Point2DI;
using tin::util::EdgeOrder;

namespace {

std::shared_ptr<Edge2D> edge(double x1, double y1, double x2, double y2)
{
    return std::make_shared<Edge2D>(std::make_shared<Point2D>(x1, y1), std::make_shared<Point2D>(x2, y2));
}

// Every property of a strict weak order, checked on all pairs and triples; no two distinct
// edges may be equivalent.
void expectStrictTotalOrder(std::vector<std::shared_ptr<Edge2D>> const& edges)
{
    EdgeOrder const less;
    std::size_t const n = edges.size();
    std::vector<char> before(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            before[i * n + j] = less(edges[i], edges[j]) ? 1 : 0;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_FALSE(before[i * n + i]) << i;
        for (std::size_t j = 0; j < n; ++j) {
            if (i != j) {
                ASSERT_NE(before[i * n + j], before[j * n + i]) << i << " " << j;
            }
            for (std::size_t k = 0; k < n; ++k) {
                if (before[i * n + j] && before[j * n + k]) {
                    ASSERT_TRUE(before[i * n + k]) << i << " " << j << " " << k;
                }
            }
        }
    }
}

// Edges from one corner whose directions are a few last bits apart, far from the origin's
// scale, where a rounded cross product decides nothing and a fused one differs with the order
// of its operands.
TEST(EdgeOrderTest, NearlyParallelEdgesFromOneCornerAreStrictlyOrdered)
{
    std::mt19937_64 random(85);
    std::vector<std::shared_ptr<Edge2D>> edges;
    double const x0 = 482913.127, y0 = 3691024.881;
    for (int k = 0; k < 90; ++k) {
        double const t = 0.1 * static_cast<double>(1 + random() % 50);
        double x = x0 + t, y = y0 + 3.0 * t;
        for (int step = static_cast<int>(random() % 4); step > 0; --step) {
            y = std::nextafter(y, k % 2 ? 0.0 : 1e9);
        }
        edges.push_back(edge(x0, y0, x, y));
    }
    expectStrictTotalOrder(edges);
}

// Edges the factory never makes (reversed, of no length, with coordinates that are not finite
// numbers) and directions of subnormal size keep the order strict.
TEST(EdgeOrderTest, StaysStrictForEdgesTheFactoryNeverMakes)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    double const tiny = std::numeric_limits<double>::denorm_min();
    std::vector<std::shared_ptr<Edge2D>> edges = {
        edge(0, 0, 1, 1),      edge(1, 1, 0, 0),        edge(0, 0, 2, 2),   edge(0, 0, 0, 0),
        edge(0, 0, 0, 0),      edge(0, 0, -1, 1),       edge(0, 0, 1, -1),  edge(0, 0, 0, 1),
        edge(0, 1, 0, 0),      edge(0, 0, tiny, tiny),  edge(0, 0, tiny, 0), edge(0, 0, 1e308, 1e308),
        edge(-1e308, 0, 1e308, 0), edge(0, 0, inf, 1),  edge(0, 0, nan, 1), edge(nan, nan, nan, nan),
        edge(0, nan, 1, 1),    edge(0, 0, 1, nan),      edge(-inf, 0, inf, 0), edge(0, 0, 1, 0)};
    expectStrictTotalOrder(edges);
}

// The order of edges leaving one corner against an oracle of its own: the angle by the sign of
// the cross product in quadruple precision, where both products are exact, then the length.
TEST(EdgeOrderTest, EdgesFromOneCornerFollowTheExactAngleThenTheLength)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double const x0 = 271828.18, y0 = -314159.26;
    std::vector<std::shared_ptr<Edge2D>> edges;
    for (int k = 0; k < 200; ++k) {
        double const t = unit(random) * 40.0 + 1e-3;
        double const slope = k % 3 == 0 ? 0.3 : unit(random) * 4.0 - 2.0;
        edges.push_back(edge(x0, y0, x0 + t, y0 + std::max(slope * t, 0.0)));
    }
    auto oracle = [](std::shared_ptr<Edge2D> const& a, std::shared_ptr<Edge2D> const& b) {
        double const ax = a->point2()->x() - a->point1()->x(), ay = a->point2()->y() - a->point1()->y();
        double const bx = b->point2()->x() - b->point1()->x(), by = b->point2()->y() - b->point1()->y();
        __float128 const cross = static_cast<__float128>(ax) * by - static_cast<__float128>(ay) * bx;
        if (cross != 0) {
            return cross > 0;
        }
        return static_cast<__float128>(ax) * ax + static_cast<__float128>(ay) * ay <
               static_cast<__float128>(bx) * bx + static_cast<__float128>(by) * by;
    };
    EdgeOrder const less;
    for (auto const& a : edges) {
        for (auto const& b : edges) {
            if (a != b && (oracle(a, b) || oracle(b, a))) {
                ASSERT_EQ(less(a, b), oracle(a, b));
            }
        }
    }
    std::vector<std::shared_ptr<Edge2D>> sorted = edges;
    std::sort(sorted.begin(), sorted.end(), less);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), oracle));
}

}  // namespace
