// links: orlin wendle CGAL
// Refined TIN creation (convertCleanPointSet with its quality pass, as "Create TIN" answered Yes
// runs it) beside the bare CGAL mesher at the same minimum angle on the same positions, in the
// same run.
//
// The bare mesher: CGAL's constrained Delaunay triangulation of the positions with their convex
// hull as constraints, refined by CGAL::refine_Delaunay_mesh_2 with the squared sine of the angle
// as its shape bound (no size bound), timed from the positions to the finished mesh.
//
// Rows:
// - BM_BareMesherSurvey/<survey>/<angle>: the bare mesher on each ground survey of testdata at
//   20, 25, 28, 30 and 33 degrees; the counter growth is its vertices over the survey's. Near
//   33.8 degrees, where refinement is no longer known to end, the count explodes; the angle the
//   creation refines towards is the largest of these at which every survey stays within about
//   three times its vertices, well inside the goal of five for surveys less even than these.
// - BM_RefinedSurvey/<survey>: the refined creation of each survey. Goals: made, at most five
//   times the survey's vertices (growth), under 2 s.
// - BM_BareMesherRandom/<n> and BM_RefinedRandom/<n>: n random points in a square of n square
//   metres (100,000 and 1,000,000 by default; --sizes=... chooses), each iteration in a forked
//   child so that its heap is fresh and its peak resident size (set included) is its own. Goal:
//   the refined creation at most 1.5 times the bare mesher.
// The summary after the table prints the ratios of the best times.

#include "BenchSupport.h"

#include "orlin/core/Point.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/io/TpoPointSetImporter.h"
#include "orlin/util/PointSetToTin.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using MeshVertex = CGAL::Triangulation_vertex_base_2<Kernel>;
using MeshFace = CGAL::Delaunay_mesh_face_base_2<Kernel>;
using MeshTds = CGAL::Triangulation_data_structure_2<MeshVertex, MeshFace>;
using MeshCdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, MeshTds>;
using MeshCriteria = CGAL::Delaunay_mesh_criteria_2<MeshCdt>;

constexpr double PI = 3.14159265358979323846;
constexpr int SURVEY_ITERATIONS = 3;

char const* const SURVEYS[] = {"warsaw_small-ground.tpo", "sample_c-ground.tpo", "autzen-bmx-2010-ground.tpo",
                               "autzen-bmx-2023-ground.tpo"};
constexpr int BARE_ANGLES[] = {20, 25, 28, 30, 33};

std::string surveyPath(int survey)
{
    return std::string(MOVARIN_SHARED_DATA_DIR) + "/real/points/" + SURVEYS[survey];
}

std::string surveyName(int survey)
{
    std::string name = SURVEYS[survey];
    return name.substr(0, name.find("-ground"));
}

std::vector<Kernel::Point_2> positionsOf(tin::core::PointSet const& set)
{
    std::vector<Kernel::Point_2> positions;
    for (auto const& p : set.allPoints()) {
        positions.emplace_back(p->x(), p->y());
    }
    return positions;
}

struct Meshed {
    double seconds = 0.0;
    double vertices = 0.0;
    double peakMb = 0.0;
};

// The bare mesher, from the positions to the refined mesh.
Meshed bareMesher(std::vector<Kernel::Point_2> const& positions, double angle)
{
    bench::Clock::time_point const start = bench::Clock::now();
    MeshCdt cdt;
    cdt.insert(positions.begin(), positions.end());
    std::vector<std::pair<MeshCdt::Vertex_handle, MeshCdt::Vertex_handle>> hull;
    auto faces = cdt.incident_faces(cdt.infinite_vertex());
    auto const first = faces;
    do {
        int const i = faces->index(cdt.infinite_vertex());
        hull.emplace_back(faces->vertex(MeshCdt::ccw(i)), faces->vertex(MeshCdt::cw(i)));
    } while (++faces != first);
    for (auto const& side : hull) {
        cdt.insert_constraint(side.first, side.second);
    }
    double const sine = std::sin(angle * PI / 180.0);
    CGAL::refine_Delaunay_mesh_2(cdt, MeshCriteria(sine * sine));
    Meshed m;
    m.seconds = bench::secondsSince(start);
    m.vertices = static_cast<double>(cdt.number_of_vertices());
    return m;
}

Meshed refinedCreation(tin::core::PointSet const& set)
{
    bench::Clock::time_point const start = bench::Clock::now();
    auto tin = std::make_unique<tin::core::Tin>(tin::util::PointSetToTin::convertCleanPointSet(set, false, true));
    Meshed m;
    m.seconds = bench::secondsSince(start);
    m.vertices = static_cast<double>(tin->pointCount());
    return m;
}

tin::core::PointSet const& survey(int index)
{
    static std::map<int, tin::core::PointSet> sets;
    auto found = sets.find(index);
    if (found == sets.end()) {
        found = sets.emplace(index, tin::io::TpoPointSetImporter().importPointSet(surveyPath(index).c_str())).first;
    }
    return found->second;
}

struct Best {
    double seconds = 0.0;
    double vertices = 0.0;
    double peakMb = 0.0;

    void take(Meshed const& m)
    {
        seconds = seconds > 0.0 ? std::min(seconds, m.seconds) : m.seconds;
        vertices = m.vertices;
        peakMb = std::max(peakMb, m.peakMb);
    }
};

std::map<std::string, Best> g_best;

void BM_BareMesherSurvey(benchmark::State& state)
{
    int const index = static_cast<int>(state.range(0));
    double const angle = static_cast<double>(state.range(1));
    std::vector<Kernel::Point_2> const positions = positionsOf(survey(index));
    Best& best = g_best["bare " + surveyName(index) + " " + std::to_string(state.range(1))];
    for (auto _ : state) {
        Meshed const m = bareMesher(positions, angle);
        state.SetIterationTime(m.seconds);
        best.take(m);
    }
    state.SetLabel(surveyName(index));
    state.counters["vertices"] = best.vertices;
    state.counters["growth"] = best.vertices / static_cast<double>(positions.size());
}

void BM_RefinedSurvey(benchmark::State& state)
{
    int const index = static_cast<int>(state.range(0));
    tin::core::PointSet const& set = survey(index);
    Best& best = g_best["refined " + surveyName(index)];
    for (auto _ : state) {
        try {
            Meshed const m = refinedCreation(set);
            state.SetIterationTime(m.seconds);
            best.take(m);
        } catch (std::exception const& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.SetLabel(surveyName(index));
    state.counters["vertices"] = best.vertices;
    state.counters["growth"] = best.vertices / static_cast<double>(set.allPoints().size());
}

// n random points, uniform in a square of n square metres, on a gentle surface.
std::vector<std::array<double, 3>> randomPoints(int n)
{
    std::mt19937_64 rng(static_cast<unsigned>(n));
    double const side = std::sqrt(static_cast<double>(n));
    std::uniform_real_distribution<double> coordinate(0.0, side);
    std::vector<std::array<double, 3>> points(static_cast<std::size_t>(n));
    for (auto& p : points) {
        p[0] = coordinate(rng);
        p[1] = coordinate(rng);
        p[2] = 100.0 + 5.0 * std::sin(p[0] / 40.0) * std::cos(p[1] / 60.0);
    }
    return points;
}

Meshed bareRandom(int n)
{
    std::vector<Kernel::Point_2> positions;
    for (auto const& p : randomPoints(n)) {
        positions.emplace_back(p[0], p[1]);
    }
    return bareMesher(positions, tin::util::PointSetToTin::REFINED_MINIMUM_ANGLE);
}

Meshed refinedRandom(int n)
{
    tin::core::PointSet set;
    set.reservePoints(static_cast<std::size_t>(n));
    for (auto const& p : randomPoints(n)) {
        set.addPoint(tin::core::Point(p[0], p[1], p[2]));
    }
    return refinedCreation(set);
}

void timeInChildren(benchmark::State& state, char const* name, Meshed (*run)(int))
{
    int const n = static_cast<int>(state.range(0));
    Best& best = g_best[std::string(name) + " " + std::to_string(n)];
    for (auto _ : state) {
        Meshed const m = bench::inChild(run, n, [](Meshed& record) { record.peakMb = bench::peakResidentMb(); });
        state.SetIterationTime(m.seconds);
        best.take(m);
    }
    state.counters["vertices"] = best.vertices;
    state.counters["growth"] = best.vertices / n;
    state.counters["peak_MB"] = best.peakMb;
}

void BM_BareMesherRandom(benchmark::State& state)
{
    timeInChildren(state, "bare", bareRandom);
}

void BM_RefinedRandom(benchmark::State& state)
{
    timeInChildren(state, "refined", refinedRandom);
}

void printSummary(std::vector<long> const& sizes)
{
    double const angle = tin::util::PointSetToTin::REFINED_MINIMUM_ANGLE;
    std::printf("Refined creation towards %g degrees (best times):\n", angle);
    for (int s = 0; s < 4; ++s) {
        Best const& refined = g_best["refined " + surveyName(s)];
        if (refined.seconds <= 0.0) {
            continue;
        }
        double const input = static_cast<double>(survey(s).allPoints().size());
        std::printf("  %-16s %6.0f -> %7.0f vertices (x %4.2f, goal at most 5)  %7.3f s (goal under 2 s)", surveyName(s).c_str(),
                    input, refined.vertices, refined.vertices / input, refined.seconds);
        auto const bare = g_best.find("bare " + surveyName(s) + " " + std::to_string(static_cast<int>(angle)));
        if (bare != g_best.end() && bare->second.seconds > 0.0) {
            std::printf("  bare mesher %7.3f s", bare->second.seconds);
        }
        std::printf("\n");
    }
    for (long n : sizes) {
        Best const& refined = g_best["refined " + std::to_string(n)];
        Best const& bare = g_best["bare " + std::to_string(n)];
        if (refined.seconds <= 0.0 || bare.seconds <= 0.0) {
            continue;
        }
        std::printf("  %8ld random: refined %8.3f s, %5.0f MB peak; bare mesher %8.3f s, %5.0f MB peak; ratio %5.2f "
                    "(goal at most 1.5)\n",
                    n, refined.seconds, refined.peakMb, bare.seconds, bare.peakMb, refined.seconds / bare.seconds);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<long> const sizes = bench::takeSizes(argc, argv, {100000, 1000000});
    for (int s = 0; s < 4; ++s) {
        for (int angle : BARE_ANGLES) {
            benchmark::RegisterBenchmark("BM_BareMesherSurvey", BM_BareMesherSurvey)
                ->Args({s, angle})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(SURVEY_ITERATIONS)
                ->UseManualTime();
        }
    }
    for (int s = 0; s < 4; ++s) {
        benchmark::RegisterBenchmark("BM_RefinedSurvey", BM_RefinedSurvey)
            ->Arg(s)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(SURVEY_ITERATIONS)
            ->UseManualTime();
    }
    for (long n : sizes) {
        int const iterations = n >= 1000000 ? 1 : 3;
        benchmark::RegisterBenchmark("BM_BareMesherRandom", BM_BareMesherRandom)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->UseManualTime();
        benchmark::RegisterBenchmark("BM_RefinedRandom", BM_RefinedRandom)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printSummary(sizes);
    benchmark::Shutdown();
    return 0;
}
