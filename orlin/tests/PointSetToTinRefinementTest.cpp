// Sets at the limits of their floating-point coordinates, triangulated plain and refined: points
// within rounding of one line, pairs of points at one plan position joined by breaklines to one
// point, and surveys far from the origin. Every conversion ends, either with a TIN whose triangles
// all turn left by exact rational arithmetic on their corners and stand at least the no-area
// tolerance over their longest side, or with a TriangleProcessError.
#include "orlin/core/Point.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/PointSetToTin.h"

#include "TinTestSupport.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>
#include <trianglecui/TriangleProcessError.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace tin::core;
using namespace tin::util;
using namespace tintest;

namespace {

using Rational = boost::multiprecision::cpp_rational;

// The no-area tolerance far from the origin: 1e-10 m, or four units in the last place of the
// largest coordinate where those are larger.
double toleranceAt(double magnitude)
{
    double const unit = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    return std::max(1e-10, 4.0 * unit);
}

struct Faults {
    std::size_t notLeft = 0;  // clockwise or flat
    std::size_t tooThin = 0;  // height over the longest side under the tolerance
};

// Every corner taken exactly as a rational: twice the signed area must be positive, and its
// square at least tolerance^2 times the longest side's square.
Faults faultsOf(Tin const& tin, double tolerance)
{
    Faults faults;
    Rational const limit = Rational(tolerance) * Rational(tolerance);
    for (auto const& t : tin.allTriangles()) {
        Rational x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = Rational(t->point(k)->x());
            y[k] = Rational(t->point(k)->y());
        }
        Rational const twiceArea = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (twiceArea <= 0) {
            ++faults.notLeft;
            continue;
        }
        Rational longest = 0;
        for (int k = 0; k < 3; ++k) {
            Rational const dx = x[(k + 1) % 3] - x[k], dy = y[(k + 1) % 3] - y[k];
            longest = std::max(longest, Rational(dx * dx + dy * dy));
        }
        faults.tooThin += twiceArea * twiceArea < limit * longest ? 1 : 0;
    }
    return faults;
}

// Converts the set; a TIN must be free of faults, a refusal is a TriangleProcessError.
// Returns whether a TIN came.
bool expectSoundOrRefused(PointSet const& set, bool quality, double tolerance, std::string const& what)
{
    Tin tin;
    try {
        tin = PointSetToTin::convertCleanPointSet(set, false, quality);
    } catch (trianglecui::TriangleProcessError const&) {
        EXPECT_TRUE(quality) << what << ": only the refinement may refuse";
        return false;
    }
    Faults const faults = faultsOf(tin, tolerance);
    EXPECT_EQ(faults.notLeft, 0u) << what;
    EXPECT_EQ(faults.tooThin, 0u) << what;
    return true;
}

PointSet computedLine(double dx, double dy)
{
    PointSet set;
    for (int k = 0; k < 8; ++k) {
        set.addPoint(pt(k * dx, k * dy, 10.0));
    }
    return set;
}

// A 9 x 9 grid at survey coordinates, off its unit lattice by a fixed pattern; up to 30 second
// points (other heights) each at a random grid point or `apart` from it in x, y or both; both
// points of each pair joined by a breakline, either way round, to one grid point.
PointSet pairsJoinedToOnePoint(unsigned seed, double apart)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cell(0, 8), coin(0, 1), count(1, 30);
    PointSet set;
    std::map<std::pair<int, int>, PointPtr> grid;
    for (int j = 0; j < 9; ++j) {
        for (int i = 0; i < 9; ++i) {
            grid[{i, j}] = pt(674500.0 + i + 0.1 * std::sin(i * j), 1206700.0 + j + 0.1 * std::cos(i + j), 10.0 + 0.1 * i);
            set.addPoint(grid[{i, j}]);
        }
    }
    auto anyPoint = [&]() {
        int const i = cell(rng);
        int const j = cell(rng);
        return grid[{i, j}];
    };
    auto offset = [&]() {
        double const size = coin(rng) ? apart : 0.0;
        return coin(rng) ? size : -size;
    };
    auto join = [&](PointPtr const& p, PointPtr const& q) {
        if (coin(rng)) {
            set.addBreakline(p, q, true);
        } else {
            set.addBreakline(q, p, true);
        }
    };
    PointPtr const shared = anyPoint();
    int const pairs = count(rng);
    for (int k = 0; k < pairs; ++k) {
        PointPtr const a = anyPoint();
        if (a == shared) {
            continue;
        }
        double const dx = offset();
        double const dy = offset();
        PointPtr const b = pt(a->x() + dx, a->y() + dy, a->elevation() + 1.0 + k);
        set.addPoint(b);
        join(a, shared);
        join(b, shared);
    }
    return set;
}

// A 12 x 12 survey in centimetres at (east, north), each point up to 0.4 m off its lattice, with
// a few breaklines between random points of it.
PointSet survey(unsigned seed, double east, double north)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    PointSet set;
    std::vector<PointPtr> points;
    for (int j = 0; j < 12; ++j) {
        for (int i = 0; i < 12; ++i) {
            double const x = std::round((i + 0.4 * u(rng)) * 100.0) / 100.0;
            double const y = std::round((j + 0.4 * u(rng)) * 100.0) / 100.0;
            points.push_back(pt(east + x, north + y, 10.0 + u(rng)));
            set.addPoint(points.back());
        }
    }
    int const lines = 1 + static_cast<int>(seed % 12);
    for (int k = 0; k < lines; ++k) {
        PointPtr const a = points[rng() % points.size()];
        PointPtr const b = points[rng() % points.size()];
        if (a != b) {
            set.addBreakline(a, b, true);
        }
    }
    return set;
}

} // namespace

TEST(PointSetToTinRefinement, PointsWithinRoundingOfOneLineMakeNoTin)
{
    std::vector<PointSet> lines;
    lines.push_back(computedLine(0.6, 0.8));
    std::mt19937 rng(30);
    std::uniform_real_distribution<double> direction(-1.0, 1.0);
    for (int i = 0; i < 30; ++i) {
        lines.push_back(computedLine(direction(rng), direction(rng)));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (bool quality : {false, true}) {
            EXPECT_TRUE(PointSetToTin::convertCleanPointSet(lines[i], false, quality).empty())
                << "line " << i << (quality ? " refined" : " plain");
        }
    }
    // A nanometre off the line is a TIN.
    PointSet bent = computedLine(0.6, 0.8);
    bent.addPoint(pt(3.0 - 8e-10, 4.0 + 6e-10, 10.0));
    Tin tin = PointSetToTin::convertCleanPointSet(bent, false, false);
    EXPECT_FALSE(tin.empty());
    Faults const faults = faultsOf(tin, 0.0);
    EXPECT_EQ(faults.notLeft, 0u);
}

TEST(PointSetToTinRefinement, PairsAtOnePlanPositionJoinedToOnePointRefineOrRefuse)
{
    // At one position or 5e-11 m apart a pair is one vertex, and both TINs are sound; seeds 8, 26
    // and 36 once crashed the refinement (an edge's rounded midpoint outside both its triangles).
    // Pairs a few nanometres apart stay two vertices: the shells put around their small angle
    // once landed off the breakline and broke CGAL's constraint hierarchy.
    double const tolerance = toleranceAt(1206710.0);
    for (double apart : {0.0, 5e-11, 2e-9, 1e-8}) {
        bool const oneVertex = apart < tolerance;
        for (unsigned seed : oneVertex ? std::vector<unsigned>{8, 26, 36, 1} : std::vector<unsigned>{1, 2, 3}) {
            PointSet const set = pairsJoinedToOnePoint(seed, apart);
            std::ostringstream what;
            what << "apart " << apart << ", seed " << seed;
            if (oneVertex) {
                EXPECT_TRUE(expectSoundOrRefused(set, false, tolerance, what.str() + " plain"));
            }
            expectSoundOrRefused(set, true, tolerance, what.str() + " refined");
        }
    }
}

TEST(PointSetToTinRefinement, SurveysFarFromTheOriginEndRefinedOrRefused)
{
    // Seed 43 at these coordinates once refined for ever, its circumcentres rounding onto points
    // already there; at the origin it ran out of its vertex budget. Seed 12 refines everywhere.
    for (auto [east, north] : {std::make_pair(674500.0, 1206700.0), std::make_pair(0.0, 0.0),
                               std::make_pair(6e6, 6e6)}) {
        for (unsigned seed : {43u, 55u, 7u, 12u}) {
            std::string const what = "seed " + std::to_string(seed) + " at " + std::to_string(east);
            expectSoundOrRefused(survey(seed, east, north), true, toleranceAt(north + 12.0), what);
        }
    }
}
