// links: orlin
// The order in which ring tracing sorts its edges: 300,000 edges of a sheared grid (many sharing
// their lowest corner, so that most comparisons reach the direction) sorted with EdgeOrder,
// against a bare comparator with the same steps in plain arithmetic (the rounded cross product,
// which is no strict weak order for nearly parallel edges). Prints the time per edge and the
// ratio; the exact decisions should cost little beyond the plain ones.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "orlin/core/Edge2D.h"
#include "orlin/core/Point2D.h"
#include "orlin/util/EdgeOrder.h"

using tin::core::Edge2D;
using tin::core::Point2D;

namespace {

std::vector<std::shared_ptr<Edge2D>> const& edges()
{
    static std::vector<std::shared_ptr<Edge2D>> const list = [] {
        std::vector<std::shared_ptr<Edge2D>> result;
        std::mt19937_64 random(5);
        int const side = 300;
        auto at = [](int i, int j) { return std::make_shared<Point2D>(482000.0 + i * 0.7 + j * 0.13, 3691000.0 + j * 0.9); };
        for (int i = 0; i < side; ++i) {
            for (int j = 0; j < side; ++j) {
                auto const corner = at(i, j);
                result.push_back(std::make_shared<Edge2D>(corner, at(i + 1, j)));
                result.push_back(std::make_shared<Edge2D>(corner, at(i, j + 1)));
                result.push_back(std::make_shared<Edge2D>(corner, at(i + 1, j + 1)));
            }
        }
        std::shuffle(result.begin(), result.end(), random);
        return result;
    }();
    return list;
}

bool plainLess(std::shared_ptr<Edge2D> const& a, std::shared_ptr<Edge2D> const& b)
{
    auto const& a1 = *a->point1();
    auto const& a2 = *a->point2();
    auto const& b1 = *b->point1();
    auto const& b2 = *b->point2();
    double const ay = std::min(a1.y(), a2.y()), by = std::min(b1.y(), b2.y());
    if (ay != by) {
        return ay < by;
    }
    double const ax = std::min(a1.x(), a2.x()), bx = std::min(b1.x(), b2.x());
    if (ax != bx) {
        return ax < bx;
    }
    double const cross = (a2.x() - a1.x()) * (b2.y() - b1.y()) - (a2.y() - a1.y()) * (b2.x() - b1.x());
    if (cross != 0.0) {
        return cross > 0.0;
    }
    return std::make_tuple(a1.y(), a1.x(), a2.y(), a2.x(), a.get()) <
           std::make_tuple(b1.y(), b1.x(), b2.y(), b2.x(), b.get());
}

// Nanoseconds per edge of each sort, for the ratio printed at the end.
double g_plainNs = 0.0;
double g_exactNs = 0.0;

template <typename Less>
void sortEdges(benchmark::State& state, Less less, double* nsPerEdge)
{
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = edges();
        state.ResumeTiming();
        auto const t0 = std::chrono::steady_clock::now();
        std::sort(list.begin(), list.end(), less);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(list.data());
    }
    *nsPerEdge = total / static_cast<double>(state.iterations()) / static_cast<double>(edges().size());
    state.counters["ns_per_edge"] = *nsPerEdge;
}

void baselinePlainOrder(benchmark::State& state) { sortEdges(state, plainLess, &g_plainNs); }

void edgeOrder(benchmark::State& state) { sortEdges(state, tin::util::EdgeOrder(), &g_exactNs); }

}  // namespace

BENCHMARK(baselinePlainOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(edgeOrder)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_plainNs > 0.0 && g_exactNs > 0.0) {
        std::printf("EdgeOrder / plain comparator: %.2f\n", g_exactNs / g_plainNs);
    }
    benchmark::Shutdown();
    return 0;
}
