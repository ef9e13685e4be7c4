// The exact turn of three points against rational arithmetic on the same doubles, on triples
// made to sit a rounding from one line, near the origin and far from it.

#include "orlin/support/ExactOrientation.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using tin::support::orientation;
using Rational = boost::multiprecision::cpp_rational;

// The sign of (b - a) x (c - a) in rationals: every double is a rational, exactly.
int rationalTurn(double ax, double ay, double bx, double by, double cx, double cy)
{
    Rational const det = (Rational(bx) - Rational(ax)) * (Rational(cy) - Rational(ay)) -
                         (Rational(by) - Rational(ay)) * (Rational(cx) - Rational(ax));
    return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

int plainTurn(double ax, double ay, double bx, double by, double cx, double cy)
{
    double const det = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return det > 0.0 ? 1 : (det < 0.0 ? -1 : 0);
}

double const OFFSETS[] = {0.0, 100.0, 674500.0};

TEST(ExactOrientationTest, PointsComputedOnALineTurnAsTheirCoordinatesSay)
{
    // Three points of a line at a random angle, each coordinate rounded to a double, some moved
    // by a unit in the last place: exactly collinear, a rounding left and a rounding right all
    // occur, and the plain cross product misreads many of them.
    std::mt19937_64 random(82);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::size_t left = 0, right = 0, onLine = 0, misread = 0;
    for (double offset : OFFSETS) {
        for (int k = 0; k < 40000; ++k) {
            // Every fifth line runs at a slope of 2 with whole steps: exactly a line in binary.
            bool const exactLine = k % 5 == 0;
            double const angle = exactLine ? std::atan(2.0) : 6.283185307179586 * unit(random);
            double const step = 0.001 + 2.0 * unit(random);
            double x[3], y[3];
            for (int i = 0; i < 3; ++i) {
                double const along = step * (i + (i == 1 ? unit(random) : 0.0)) * (1 + k % 7);
                double const whole = std::floor(along * 8.0);
                x[i] = offset + (exactLine ? whole : along * std::cos(angle));
                y[i] = offset + (exactLine ? 2.0 * whole : along * std::sin(angle));
                if (random() % 4 == 0) {
                    x[i] = std::nextafter(x[i], (random() % 2) ? 1e300 : -1e300);
                }
            }
            int const expected = rationalTurn(x[0], y[0], x[1], y[1], x[2], y[2]);
            ASSERT_EQ(orientation(x[0], y[0], x[1], y[1], x[2], y[2]), expected)
                << "offset " << offset << ", case " << k;
            // The turn reverses with the order of two points.
            ASSERT_EQ(orientation(x[1], y[1], x[0], y[0], x[2], y[2]), -expected);
            left += expected > 0;
            right += expected < 0;
            onLine += expected == 0;
            misread += plainTurn(x[0], y[0], x[1], y[1], x[2], y[2]) != expected;
        }
    }
    EXPECT_GT(left, 1000u);
    EXPECT_GT(right, 1000u);
    EXPECT_GT(onLine, 100u);
    EXPECT_GT(misread, 1000u);
}

TEST(ExactOrientationTest, ExactLinesRepeatsAndPlainTurns)
{
    EXPECT_EQ(orientation(0.0, 0.0, 1.0, 0.0, 0.5, 1.0), 1);
    EXPECT_EQ(orientation(0.0, 0.0, 0.5, 1.0, 1.0, 0.0), -1);
    EXPECT_EQ(orientation(0.0, 0.0, 3.0, 0.0, 19.0, 0.0), 0);
    EXPECT_EQ(orientation(674500.125, 1.5, 674500.125, 1.5, 3.0, 4.0), 0);
    EXPECT_EQ(orientation(1.0, 1.0, 2.0, 2.0, 1.0, 1.0), 0);
    // 3e-10 above the middle of 19 m along y = 0.
    EXPECT_EQ(orientation(0.0, 0.0, 19.0, 0.0, 9.8, 3e-10), 1);
    // The smallest step off a line far from the origin.
    double const far = 674500.0;
    double const above = std::nextafter(far + 1.0, 1e300);
    EXPECT_EQ(orientation(far, far, far + 2.0, far + 2.0, far + 1.0, above), 1);
    EXPECT_EQ(orientation(far, far, far + 2.0, far + 2.0, above, far + 1.0), -1);
    EXPECT_EQ(orientation(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0, 0.0, 0.0, 1.0), 0);
}

TEST(ExactOrientationTest, TinyAndHugeCoordinatesStayExact)
{
    // Products far below one and far above: the split of each product stays exact.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int k = 0; k < 20000; ++k) {
        double const scale = std::ldexp(1.0, static_cast<int>(random() % 360) - 180);
        double const ax = scale * unit(random), ay = scale * unit(random);
        double const dx = scale * unit(random), dy = scale * unit(random);
        double const t = unit(random);
        double const cx = ax + t * dx, cy = ay + t * dy;
        ASSERT_EQ(orientation(ax, ay, ax + dx, ay + dy, cx, cy), rationalTurn(ax, ay, ax + dx, ay + dy, cx, cy))
            << k;
    }
}

} // namespace
