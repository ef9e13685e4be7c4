// links: orlin
//
// Cut and fill (TinDifferences::calculateDifferences) where the triangles' rectangles say
// little about the area they cover: a fan of long diagonal slivers over a grid. The fan: n
// triangles from the corner (X0, Y0) of a 1000 m square to n + 1 points spaced evenly along
// its far sides (x = 1000, then y = 1000), each a sliver as long as the square, most of them
// diagonal. The grid: g x g cells of the same square, two triangles each, on another surface,
// so that every sliver crosses about 2 g grid triangles and both cut and fill are large. A
// sliver's rectangle holds about a third of the square: compared by rectangles, each sliver
// meets most of the grid.
//
// Ordinary TINs in the same run: two grids of about n triangles each over the same square,
// one jittered and shifted against the other, on different surfaces (every triangle meets a
// few of the other's).
//
// Slivers along each other: two strips 40 m wide and 800 m long along the diagonal, each cut
// along its length into about n / 2 slivers (two triangles each) running from end to end, the
// second's a few fewer and shifted across: each sliver shares area with two or three of the
// other's, and every cell along it holds thousands.
//
// Counters: the processor seconds of a comparison, its helper threads' included; the pairs of
// triangles the comparison looked at and the pairs that share area
// (TinDifferences::countPairs, outside the timing), and for the fan the pairs whose rectangles
// meet (what a comparison by rectangles looks at).
//
// Bare baselines in the same run: one walk over the fan's triangles reading their nine corner
// coordinates (the floor of any comparison that looks at every triangle), and the two grids
// compared (the ordinary case the slivers are measured against).
//
// Options (before Google Benchmark's own): --sizes=1000000 the fan's triangles (and the
// ordinary grids'), --grid=32 the cells along a side of the grid under the fan.
// Goal: the fan of 1 M slivers under 3 s; ordinary TINs no slower than before.
#include "BenchSupport.h"

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/TinDifferences.h"
#include "orlin/testsupport/RectanglePairs.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using tin::core::Point;
using tin::core::Tin;

constexpr double X0 = 640000.0;
constexpr double Y0 = 485000.0;
constexpr double SIDE = 1000.0;

double groundAt(double x, double y)
{
    return 20.0 + 1.5 * std::sin((x - X0) / 90.0) * std::cos((y - Y0) / 70.0);
}

double fanAt(double x, double y)
{
    return 19.5 + 0.001 * (x - X0) + 0.0005 * (y - Y0);
}

// n slivers from the square's corner to its far sides. The corner is made after the far
// points: the edge table homes an edge by its end at the lower address, and a million edges
// homed by one point would crowd one stretch of it.
Tin makeFan(long n)
{
    std::vector<std::shared_ptr<Point>> rim;
    rim.reserve(static_cast<std::size_t>(n) + 1);
    for (long k = 0; k <= n; ++k) {
        // Twice the side along the two far sides: up x = SIDE, then back along y = SIDE.
        double const s = 2.0 * SIDE * static_cast<double>(k) / static_cast<double>(n);
        double const x = s <= SIDE ? X0 + SIDE : X0 + 2.0 * SIDE - s;
        double const y = s <= SIDE ? Y0 + s : Y0 + SIDE;
        rim.push_back(std::make_shared<Point>(x, y, fanAt(x, y)));
    }
    auto const apex = std::make_shared<Point>(X0, Y0, fanAt(X0, Y0));
    Tin tin;
    for (long k = 0; k < n; ++k) {
        tin.addTriangle(apex, rim[static_cast<std::size_t>(k)], rim[static_cast<std::size_t>(k) + 1]);
    }
    return tin;
}

// g x g cells over the square (g + 1 nodes a side), jittered inside when `jitter` is not 0 and
// shifted by `shift` m (the rim stays on the square).
Tin makeGrid(int g, double jitter, double shift, double (*z)(double, double))
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    double const cell = SIDE / g;
    return bench::gridTin(g + 1, [&](int i, int j) {
        bool const rim = i == 0 || j == 0 || i == g || j == g;
        double x = X0 + i * cell, y = Y0 + j * cell;
        if (!rim) {
            x += shift + jitter * cell * unit(random);
            y += shift + jitter * cell * unit(random);
        }
        return Point(x, y, z(x, y));
    });
}

// A strip 40 m wide and 800 m long along the diagonal, cut along its length into `across`
// slivers (two triangles each) running from end to end; `shift` moves its inner long sides
// across.
Tin makeStrip(int across, double shift, double (*z)(double, double))
{
    double const c = std::sqrt(0.5);
    std::vector<std::shared_ptr<Point>> start, end;
    for (int j = 0; j <= across; ++j) {
        double const v = 40.0 * j / across + (j > 0 && j < across ? shift : 0.0);
        double x = X0 + 100.0 - c * v, y = Y0 + 100.0 + c * v;
        start.push_back(std::make_shared<Point>(x, y, z(x, y)));
        x = X0 + 100.0 + c * (800.0 - v), y = Y0 + 100.0 + c * (800.0 + v);
        end.push_back(std::make_shared<Point>(x, y, z(x, y)));
    }
    Tin tin;
    for (std::size_t j = 0; j < static_cast<std::size_t>(across); ++j) {
        tin.addTriangle(start[j], end[j], end[j + 1]);
        tin.addTriangle(start[j], end[j + 1], start[j + 1]);
    }
    return tin;
}

int g_gridCells = 32;

struct Scene {
    Tin fan;
    Tin fanGrid;
    Tin first;
    Tin second;
    Tin strip;
    Tin otherStrip;
};

std::map<long, Scene>& scenes()
{
    static std::map<long, Scene> all;
    return all;
}

Scene& scene(long n)
{
    Scene& s = scenes()[n];
    if (s.fan.empty()) {
        s.fan = makeFan(n);
        s.fanGrid = makeGrid(g_gridCells, 0.0, 0.0, groundAt);
        int const side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(n) / 2.0)));
        s.first = makeGrid(side, 0.0, 0.0, groundAt);
        s.second = makeGrid(side, 0.25, 0.2 * SIDE / side, fanAt);
        int const across = static_cast<int>(n / 2);
        s.strip = makeStrip(across, 0.0, groundAt);
        s.otherStrip = makeStrip(across - 7, 0.3 * 40.0 / across, fanAt);
    }
    return s;
}

// Processor seconds of the whole process (all its threads) so far.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void compare(benchmark::State& state, Tin const& a, Tin const& b)
{
    bool ok = false;
    double plus = 0.0, minus = 0.0;
    double const start = processorSeconds();
    for (auto _ : state) {
        tin::util::TinDifferences::calculateDifferences(a, b, &ok, &plus, &minus);
    }
    // With the helper threads': the time on a machine with processors to spare is about this
    // over the threads.
    state.counters["cpu_s"] = (processorSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["ok"] = ok ? 1 : 0;
    state.counters["fill"] = plus;
    state.counters["cut"] = -minus;
    state.counters["triangles"] = static_cast<double>(a.allTriangles().size() + b.allTriangles().size());
    // Outside the timing: the pairs the comparison looked at and those that share area.
    tin::util::TinDifferences::PairCounts const counts = tin::util::TinDifferences::countPairs(a, b, nullptr);
    state.counters["looked_at"] = static_cast<double>(counts.lookedAt);
    state.counters["sharing"] = static_cast<double>(counts.sharingArea);
}

void BM_FanAgainstGrid(benchmark::State& state)
{
    Scene const& s = scene(state.range(0));
    compare(state, s.fanGrid, s.fan);
    state.counters["rectangles"] = static_cast<double>(cutfilltest::rectanglePairs(s.fan, s.fanGrid));
}

void BM_GridAgainstGrid(benchmark::State& state)
{
    Scene const& s = scene(state.range(0));
    compare(state, s.first, s.second);
}

void BM_StripsAlongEachOther(benchmark::State& state)
{
    Scene const& s = scene(state.range(0));
    compare(state, s.strip, s.otherStrip);
}

void BM_FanCornerWalk(benchmark::State& state)
{
    Scene const& s = scene(state.range(0));
    for (auto _ : state) {
        double sum = 0.0;
        for (auto const& t : s.fan.allTriangles()) {
            for (int k = 0; k < 3; ++k) {
                Point const& p = *t->point(k);
                sum += p.x() + p.y() + p.elevation();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The value of a "--grid=32" option, taken off the command line.
int takeGrid(int& argc, char** argv, int fallback)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--grid=", 7) == 0) {
            fallback = std::stoi(argv[i] + 7);
            for (int j = i; j + 1 < argc; ++j) {
                argv[j] = argv[j + 1];
            }
            --argc;
            --i;
        }
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> const sizes = bench::takeSizes(argc, argv, {1000000});
    g_gridCells = takeGrid(argc, argv, g_gridCells);
    benchmark::Initialize(&argc, argv);
    for (long n : sizes) {
        for (auto const& [name, run] : {std::make_pair("BM_FanCornerWalk", &BM_FanCornerWalk),
                                        std::make_pair("BM_GridAgainstGrid", &BM_GridAgainstGrid),
                                        std::make_pair("BM_FanAgainstGrid", &BM_FanAgainstGrid),
                                        std::make_pair("BM_StripsAlongEachOther", &BM_StripsAlongEachOther)}) {
            benchmark::RegisterBenchmark(name, run)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(3);
        }
    }
    std::printf("grid under the fan: %d x %d cells\n", g_gridCells, g_gridCells);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (long n : sizes) {
        std::string const suffix = "/" + std::to_string(n) + "/iterations:3";
        reporter.printRatio("BM_FanAgainstGrid", "BM_FanCornerWalk", "(against reading every corner)", suffix);
        reporter.printRatio("BM_FanAgainstGrid", "BM_GridAgainstGrid", "(against ordinary TINs; goal: fan under 3 s)",
                            suffix);
        reporter.printRatio("BM_StripsAlongEachOther", "BM_GridAgainstGrid", "(against ordinary TINs)", suffix);
    }
    std::printf("peak resident size %.0f MB\n", bench::peakResidentMb());
    benchmark::Shutdown();
    return 0;
}
