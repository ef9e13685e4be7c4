// Sets at the limits of their floating-point coordinates, triangulated plain and refined. Every
// conversion ends, with a TIN whose triangles all turn left by exact rational arithmetic on their
// corners and stand at least the no-area tolerance over their longest side, or with a
// TriangleProcessError.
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
#include <vector>

using namespace tin::core;
using namespace tin::util;
using namespace tintest;

namespace {

using Rational = boost::multiprecision::cpp_rational;

// 1e-10 m, or four units in the last place of the largest coordinate where those are larger.
double toleranceAt(double magnitude)
{
    return std::max(1e-10, 4.0 * (std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude));
}

// Triangles whose twice signed area is not positive, or whose height over the longest side is
// under the tolerance (area^2 < tolerance^2 longest^2), all in rationals.
std::size_t faultsOf(Tin const& tin, double tolerance)
{
    std::size_t faults = 0;
    for (auto const& t : tin.allTriangles()) {
        Rational x[3], y[3], longest = 0;
        for (int k = 0; k < 3; ++k) {
            x[k] = Rational(t->point(k)->x());
            y[k] = Rational(t->point(k)->y());
        }
        for (int k = 0; k < 3; ++k) {
            Rational const dx = x[(k + 1) % 3] - x[k], dy = y[(k + 1) % 3] - y[k];
            longest = std::max(longest, Rational(dx * dx + dy * dy));
        }
        Rational const area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        faults += area <= 0 || area * area < Rational(tolerance) * Rational(tolerance) * longest ? 1 : 0;
    }
    return faults;
}

// Only the refinement may refuse; a TIN must be free of faults.
void expectSoundOrRefused(PointSet const& set, bool quality, double tolerance, std::string const& what)
{
    try {
        EXPECT_EQ(faultsOf(PointSetToTin::convertCleanPointSet(set, false, quality), tolerance), 0u) << what;
    } catch (trianglecui::TriangleProcessError const&) {
        EXPECT_TRUE(quality) << what;
    }
}

} // namespace

TEST(PointSetToTinRefinement, PointsWithinRoundingOfOneLineMakeNoTin)
{
    // k (dx, dy) for k = 0 .. 7, each product rounded: (0.6, 0.8), then 30 random directions.
    std::mt19937 rng(30);
    std::uniform_real_distribution<double> direction(-1.0, 1.0);
    for (int line = 0; line <= 30; ++line) {
        double const dx = line == 0 ? 0.6 : direction(rng), dy = line == 0 ? 0.8 : direction(rng);
        PointSet set;
        for (int k = 0; k < 8; ++k) {
            set.addPoint(pt(k * dx, k * dy, 10.0));
        }
        EXPECT_TRUE(PointSetToTin::convertCleanPointSet(set, false, false).empty()) << "line " << line;
        EXPECT_TRUE(PointSetToTin::convertCleanPointSet(set, false, true).empty()) << "line " << line;
        // A nanometre off the line is a TIN.
        double const across = 1e-9 / std::hypot(dx, dy);
        set.addPoint(pt(4.0 * dx - across * dy, 4.0 * dy + across * dx, 10.0));
        EXPECT_FALSE(PointSetToTin::convertCleanPointSet(set, false, false).empty()) << "line " << line;
    }
}

TEST(PointSetToTinRefinement, PairsAtOnePlanPositionJoinedToOnePointRefineOrRefuse)
{
    // A 9 x 9 grid off its metre lattice at survey coordinates; up to 30 second points (other
    // heights) at grid points or `apart` from them, each point of a pair joined (either way round)
    // to one grid point. At one position or 5e-11 m apart a pair is one vertex, and seeds 8, 26
    // and 36 crashed the refinement (an edge's rounded midpoint in neither of its triangles); a
    // few nanometres apart, the shells around their small angle landed off the breakline.
    double const tolerance = toleranceAt(1206710.0);
    for (double apart : {0.0, 5e-11, 2e-9, 1e-8}) {
        for (unsigned seed : apart < tolerance ? std::vector<unsigned>{8, 26, 36} : std::vector<unsigned>{1, 2}) {
            std::mt19937 rng(seed);
            std::uniform_int_distribution<int> cell(0, 8), coin(0, 1), count(1, 30);
            PointSet set;
            std::map<std::pair<int, int>, PointPtr> grid;
            for (int j = 0; j < 9; ++j) {
                for (int i = 0; i < 9; ++i) {
                    grid[{i, j}] = pt(674500.0 + i + 0.1 * std::sin(i * j), 1206700.0 + j + 0.1 * std::cos(i + j), 10.0);
                    set.addPoint(grid[{i, j}]);
                }
            }
            auto anyPoint = [&] { int const i = cell(rng); return grid[{i, cell(rng)}]; };
            auto offset = [&] { double const size = coin(rng) ? apart : 0.0; return coin(rng) ? size : -size; };
            auto join = [&](PointPtr const& p, PointPtr const& q) { coin(rng) ? set.addBreakline(p, q, true) : set.addBreakline(q, p, true); };
            PointPtr const shared = anyPoint();
            for (int k = 0, pairs = count(rng); k < pairs; ++k) {
                PointPtr const a = anyPoint();
                if (a == shared) {
                    continue;
                }
                double const dx = offset(), dy = offset();
                PointPtr const b = pt(a->x() + dx, a->y() + dy, 11.0 + k);
                set.addPoint(b);
                join(a, shared);
                join(b, shared);
            }
            std::ostringstream what;
            what << "apart " << apart << ", seed " << seed;
            if (apart < tolerance) {
                expectSoundOrRefused(set, false, tolerance, what.str() + " plain");
            }
            expectSoundOrRefused(set, true, tolerance, what.str() + " refined");
        }
    }
}

TEST(PointSetToTinRefinement, SurveysFarFromTheOriginEndRefinedOrRefused)
{
    // A 12 x 12 survey in centimetres, up to 0.4 m off its lattice, with a few breaklines between
    // random points of it. Seed 43 at these coordinates refined for ever (circumcentres rounding
    // onto points already there); seed 12 refines.
    for (unsigned seed : {43u, 12u}) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        PointSet set;
        std::vector<PointPtr> points;
        for (int j = 0; j < 12; ++j) {
            for (int i = 0; i < 12; ++i) {
                double const x = std::round((i + 0.4 * u(rng)) * 100.0) / 100.0;
                double const y = std::round((j + 0.4 * u(rng)) * 100.0) / 100.0;
                points.push_back(pt(674500.0 + x, 1206700.0 + y, 10.0 + u(rng)));
                set.addPoint(points.back());
            }
        }
        for (unsigned k = 0; k <= seed % 12; ++k) {
            PointPtr const a = points[rng() % points.size()];
            PointPtr const b = points[rng() % points.size()];
            if (a != b) {
                set.addBreakline(a, b, true);
            }
        }
        expectSoundOrRefused(set, true, toleranceAt(1206712.0), "seed " + std::to_string(seed));
    }
}
