// links: orlin wendle CGAL
// convertCleanPointSet of 1 million survey points (a 1000 x 1000 jittered grid with a
// sine surface), without breaklines and with 2 % of the points on 20 breaklines,
// beside a bare CGAL Delaunay triangulation of the same points in the same run.
// Goals: TIN creation at most 3 times the bare CGAL time, at most 1.5 GB peak.
//
// The conversions run in this process, one after the other, as a session converting one
// survey after another does (the heap already holds pages freed by the run before). The
// fresh-process run converts in a new program image of this benchmark (fork, then exec with
// a flag that runs only the conversion): a user's first conversion, every page fresh, and a
// peak resident size (survey set included) that is its own. A forked child alone would not
// do: it shares the pages the parent's conversions left in the object pool and the heap, and
// every first write to one copies it, which no user's first conversion pays. Times are the
// best of the iterations; the summary after the table prints the ratios of the best times,
// which a loaded machine disturbs least.
//
// Two more rows, run last, split the conversion's time: the triangulation run alone (the survey's
// positions with its hull as segments, as the conversion sends them) and the TIN build alone
// (the result's triangles added again in one batch, grouped by their lowest vertex's address
// as the conversion adds them). What the conversion takes beyond their sum is its own work:
// hull, vertex table, mapping back and releases. The last rows time two steps of that work: the
// segments cut at the points beside them, and where they cross one another.

#include "orlin/core/Point.h"
#include "orlin/core/PointRing.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/CrossingSegmentSplitter.h"
#include "orlin/util/NearPointSegmentSplitter.h"
#include "orlin/util/PointSetModifier.h"
#include "orlin/util/PointSetToTin.h"
#include "orlin/util/TriangleRecord.h"

#include "BenchSupport.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <benchmark/benchmark.h>
#include <trianglecui/TriangleProcess.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using tin::core::Point;
using tin::core::PointSet;
using tin::core::Tin;

constexpr int N = 1000;
constexpr int LINES = 20;

double surface(double x, double y)
{
    return 100.0 + 10.0 * std::sin(x / 50.0) * std::cos(y / 70.0);
}

bool isBreaklineRow(int j)
{
    return j % 50 == 25;
}

struct Survey {
    std::vector<std::array<double, 3>> xyz;
    std::vector<std::vector<std::size_t>> lines; // point indices along each breakline
};

Survey makeSurvey()
{
    Survey s;
    s.xyz.reserve(static_cast<std::size_t>(N) * N);
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    for (int j = 0; j < N; ++j) {
        if (isBreaklineRow(j)) {
            // The row's points lie on a gently waving breakline instead.
            std::vector<std::size_t> line;
            for (int i = 0; i < N; ++i) {
                double x = i, y = j + 0.3 * std::sin(i / 40.0);
                line.push_back(s.xyz.size());
                s.xyz.push_back({x, y, surface(x, y) + 0.5});
            }
            s.lines.push_back(std::move(line));
            continue;
        }
        for (int i = 0; i < N; ++i) {
            double x = i + jitter(rng), y = j + jitter(rng);
            s.xyz.push_back({x, y, surface(x, y)});
        }
    }
    return s;
}

Survey const& survey()
{
    static Survey s = makeSurvey();
    return s;
}

std::unique_ptr<PointSet> makeSet(bool withBreaklines)
{
    auto set = std::make_unique<PointSet>();
    std::vector<std::shared_ptr<Point>> points;
    points.reserve(survey().xyz.size());
    for (auto const& p : survey().xyz) {
        points.push_back(set->addPoint(Point(p[0], p[1], p[2])));
    }
    if (withBreaklines) {
        for (auto const& line : survey().lines) {
            for (std::size_t k = 1; k < line.size(); ++k) {
                set->addBreakline(points[line[k - 1]], points[line[k]], true);
            }
        }
    }
    return set;
}

struct Best {
    double seconds = 0.0;
    double peakMb = 0.0;
    double triangles = 0.0;

    void take(double s, double peak, double count)
    {
        seconds = seconds > 0.0 ? std::min(seconds, s) : s;
        peakMb = std::max(peakMb, peak);
        triangles = count;
    }
};

Best g_cgal, g_plain, g_breaklines, g_fresh, g_build, g_run, g_cuts, g_crossings;

void BM_BareCgalDelaunay(benchmark::State& state)
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    std::vector<Kernel::Point_2> points;
    for (auto const& p : survey().xyz) {
        points.emplace_back(p[0], p[1]);
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CGAL::Delaunay_triangulation_2<Kernel> dt;
        dt.insert(points.begin(), points.end());
        double faces = static_cast<double>(dt.number_of_faces());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_cgal.take(seconds, bench::peakResidentMb(), faces);
        state.PauseTiming();
        dt.clear();
        state.ResumeTiming();
    }
    state.counters["triangles"] = g_cgal.triangles;
    state.counters["peak_MB"] = bench::peakResidentMb();
}

void convertClean(benchmark::State& state, bool withBreaklines, Best& best)
{
    std::unique_ptr<PointSet> set = makeSet(withBreaklines);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto tin = std::make_unique<Tin>(tin::util::PointSetToTin::convertCleanPointSet(*set, false, false));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best.take(seconds, bench::peakResidentMb(), static_cast<double>(tin->allTriangles().size()));
        state.PauseTiming();
        tin.reset();
        state.ResumeTiming();
    }
    state.counters["triangles"] = best.triangles;
    state.counters["ratio_to_cgal"] = g_cgal.seconds > 0 ? best.seconds / g_cgal.seconds : 0.0;
    state.counters["peak_MB"] = best.peakMb;
}

struct Conversion {
    double seconds;
    double peakMb;
    double triangles;
};

// The flag that makes this program convert once and write the record to the given pipe.
constexpr char const* FRESH_CHILD_FLAG = "--convert-in-fresh-process";

// In the new image: the survey set, then its conversion, timed alone.
int convertInFreshImage(char const* pipeFd)
{
    int fd = -1;
    if (std::from_chars(pipeFd, pipeFd + std::strlen(pipeFd), fd).ec != std::errc() || fd < 0) {
        return 4;
    }
    std::unique_ptr<PointSet> set = makeSet(false);
    auto start = std::chrono::steady_clock::now();
    Tin tin = tin::util::PointSetToTin::convertCleanPointSet(*set, false, false);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Conversion c{seconds, bench::peakResidentMb(), static_cast<double>(tin.allTriangles().size())};
    return write(fd, &c, sizeof c) == static_cast<ssize_t>(sizeof c) ? 0 : 3;
}

Conversion convertInFreshProcess()
{
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    char fdText[16] = {};
    std::to_chars(fdText, fdText + sizeof fdText - 1, fds[1]);
    pid_t const pid = fork();
    if (pid == 0) {
        close(fds[0]);
        char self[] = "/proc/self/exe";
        char flag[64];
        std::strcpy(flag, FRESH_CHILD_FLAG);
        char* argv[] = {self, flag, fdText, nullptr};
        execv(self, argv);
        _exit(5);
    }
    close(fds[1]);
    return bench::childRecord<Conversion>(fds[0], pid);
}

void BM_ConvertCleanPointSetFreshProcess(benchmark::State& state)
{
    for (auto _ : state) {
        Conversion c = convertInFreshProcess();
        state.SetIterationTime(c.seconds);
        g_fresh.take(c.seconds, c.peakMb, c.triangles);
    }
    state.counters["triangles"] = g_fresh.triangles;
    state.counters["ratio_to_cgal"] = g_cgal.seconds > 0 ? g_fresh.seconds / g_cgal.seconds : 0.0;
    state.counters["peak_MB"] = g_fresh.peakMb;
}

// The part of the conversion that only builds the TIN structure: the result's two million
// triangles added again in one batch over the same shared points, grouped by their lowest
// vertex's address as the conversion groups them.
void BM_TinBuildOfTheResult(benchmark::State& state)
{
    std::unique_ptr<PointSet> set = makeSet(false);
    Tin result = tin::util::PointSetToTin::convertCleanPointSet(*set, false, false);
    std::map<Point const*, std::uint32_t> indexOf;
    for (auto const& t : result.allTriangles()) {
        for (int k = 0; k < 3; ++k) {
            indexOf.emplace(t->point(k).get(), 0);
        }
    }
    std::vector<std::shared_ptr<Point>> vertices(indexOf.size());
    std::uint32_t next = 0;
    for (auto& entry : indexOf) {
        entry.second = next++;
    }
    std::vector<std::array<std::uint32_t, 4>> keyed; // lowest corner, then the corners in order
    for (auto const& t : result.allTriangles()) {
        std::array<std::uint32_t, 4> c{};
        for (int k = 0; k < 3; ++k) {
            c[static_cast<std::size_t>(k) + 1] = indexOf[t->point(k).get()];
            vertices[c[static_cast<std::size_t>(k) + 1]] = t->point(k);
        }
        c[0] = std::min({c[1], c[2], c[3]});
        keyed.push_back(c);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](auto const& a, auto const& b) { return a[0] < b[0]; });
    std::vector<std::uint32_t> corners;
    for (auto const& c : keyed) {
        corners.insert(corners.end(), c.begin() + 1, c.end());
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto tin = std::make_unique<Tin>();
        tin->addTriangles(vertices.data(), corners.data(), keyed.size());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_build.take(seconds, bench::peakResidentMb(), static_cast<double>(keyed.size()));
        state.PauseTiming();
        tin.reset();
        state.ResumeTiming();
    }
    state.counters["ratio_to_cgal"] = g_cgal.seconds > 0 ? g_build.seconds / g_cgal.seconds : 0.0;
}

// The survey's hull corners as the first positions of a run, its sides as the segments; the
// number of corners.
std::size_t hullAsRun(std::vector<double>* xy, std::vector<int>* segments)
{
    std::unique_ptr<PointSet> set = makeSet(false);
    std::vector<std::shared_ptr<Point>> ring = tin::util::PointSetModifier::hullRing(set->allPoints())->points();
    ring.pop_back(); // the closing repeat of the first corner
    for (std::size_t i = 0; i < ring.size(); ++i) {
        xy->push_back(ring[i]->x());
        xy->push_back(ring[i]->y());
        segments->push_back(static_cast<int>(i));
        segments->push_back(static_cast<int>((i + 1) % ring.size()));
    }
    return ring.size();
}

// The triangulation run the conversion makes, alone: the survey's positions (hull corners
// first, then every point) with the hull's sides as segments.
void BM_TriangulationRunOfTheSurvey(benchmark::State& state)
{
    std::unique_ptr<PointSet> set = makeSet(false);
    std::vector<std::shared_ptr<Point>> points = set->allPoints();
    std::vector<double> xy;
    std::vector<int> segments;
    hullAsRun(&xy, &segments);
    for (auto const& p : points) {
        xy.push_back(p->x());
        xy.push_back(p->y());
    }
    std::vector<int> none;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        tin::util::TriangleRecord record;
        trianglecui::TriangleProcess::execute("pjzQ", xy, none, segments, none, none, none, record.get(), true);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_run.take(seconds, bench::peakResidentMb(), static_cast<double>(record->numberoftriangles));
    }
    state.counters["ratio_to_cgal"] = g_cgal.seconds > 0 ? g_run.seconds / g_cgal.seconds : 0.0;
}

// What the conversion adds before its triangulation run so that no segment passes a point
// closer than rounding: the cuts of the segments at the points beside them, alone, on the
// survey's positions with the hull's sides and the breaklines as segments (none passes that
// close to a point here, as on most surveys: this is the price of looking).
// The survey's positions with the hull's sides and the breaklines as segments, as the conversion
// sends them; returns the number of hull corners (and sides).
std::size_t surveyAsRun(std::vector<double>* xy, std::vector<int>* segments)
{
    std::size_t const corners = hullAsRun(xy, segments);
    for (auto const& p : survey().xyz) {
        xy->push_back(p[0]);
        xy->push_back(p[1]);
    }
    auto const first = static_cast<int>(corners);
    for (auto const& line : survey().lines) {
        for (std::size_t k = 1; k < line.size(); ++k) {
            segments->push_back(first + static_cast<int>(line[k - 1]));
            segments->push_back(first + static_cast<int>(line[k]));
        }
    }
    return corners;
}

void BM_NearPointCutsOfTheSurvey(benchmark::State& state)
{
    std::vector<double> xy;
    std::vector<int> segments;
    std::size_t const corners = surveyAsRun(&xy, &segments);
    std::size_t cuts = 0;
    for (auto _ : state) {
        std::vector<int> pieces = segments;
        auto start = std::chrono::steady_clock::now();
        cuts = tin::util::NearPointSegmentSplitter::split(xy, pieces, corners, 1e-10);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_cuts.take(seconds, 0.0, 0.0);
    }
    state.counters["cuts"] = static_cast<double>(cuts);
    state.counters["segments"] = static_cast<double>(segments.size() / 2);
}

// What the conversion adds so that the triangulation constructs no crossing itself: the
// segments cut where they cross, alone, on the same run (no two cross here: the price of looking).
void BM_CrossingCutsOfTheSurvey(benchmark::State& state)
{
    std::vector<double> xy;
    std::vector<int> segments;
    surveyAsRun(&xy, &segments);
    std::size_t cuts = 0;
    for (auto _ : state) {
        std::vector<double> positions = xy;
        std::vector<int> pieces = segments;
        auto start = std::chrono::steady_clock::now();
        cuts = tin::util::CrossingSegmentSplitter::split(positions, pieces, 1e-8).cuts;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_crossings.take(seconds, 0.0, 0.0);
    }
    state.counters["cuts"] = static_cast<double>(cuts);
    state.counters["segments"] = static_cast<double>(segments.size() / 2);
}

void BM_ConvertCleanPointSet(benchmark::State& state)
{
    convertClean(state, false, g_plain);
}

void BM_ConvertCleanPointSetWithBreaklines(benchmark::State& state)
{
    convertClean(state, true, g_breaklines);
}

void printSummary(char const* name, Best const& best, char const* goal)
{
    if (best.seconds <= 0.0 || g_cgal.seconds <= 0.0) {
        return;
    }
    std::printf("%-40s best %6.3f s  bare CGAL %6.3f s  ratio %5.2f", name, best.seconds, g_cgal.seconds,
                best.seconds / g_cgal.seconds);
    if (best.peakMb > 0.0) {
        std::printf("  peak %6.0f MB", best.peakMb);
    }
    std::printf("  %s\n", goal);
}

} // namespace

BENCHMARK(BM_BareCgalDelaunay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ConvertCleanPointSet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ConvertCleanPointSetWithBreaklines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ConvertCleanPointSetFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
// After the conversions, so that their peak resident size does not count these rows' tables.
BENCHMARK(BM_TinBuildOfTheResult)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_TriangulationRunOfTheSurvey)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_NearPointCutsOfTheSurvey)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_CrossingCutsOfTheSurvey)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], FRESH_CHILD_FLAG) == 0) {
        return convertInFreshImage(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary("convertCleanPointSet", g_plain, "(goal: ratio <= 3, peak <= 1536 MB)");
    printSummary("convertCleanPointSet with breaklines", g_breaklines, "(goal: ratio <= 3, peak <= 1536 MB)");
    printSummary("convertCleanPointSet in a fresh process", g_fresh, "(first conversion: every page fresh; own peak)");
    printSummary("TIN build of the result alone", g_build, "(the share of Tin::addTriangles)");
    printSummary("triangulation run alone", g_run, "(the share of the triangulation process)");
    printSummary("segments cut at the points beside them", g_cuts, "(the share of looking for such points)");
    printSummary("segments cut where they cross", g_crossings, "(the share of looking for crossings)");
    if (g_cuts.seconds > 0.0 && g_breaklines.seconds > 0.0) {
        std::printf("segments cut at the points beside them: %.1f %% of convertCleanPointSet with breaklines\n",
                    100.0 * g_cuts.seconds / g_breaklines.seconds);
        std::printf("segments cut where they cross: %.1f %% of convertCleanPointSet with breaklines\n",
                    100.0 * g_crossings.seconds / g_breaklines.seconds);
    }
    return 0;
}
