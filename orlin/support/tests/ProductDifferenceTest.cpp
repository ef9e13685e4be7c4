#include "orlin/support/ProductDifference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using tin::support::differenceOfProducts;
using tin::support::plainlyAtLeast;

// a * b - c * d in quadruple precision: each product of two doubles is exact there.
__float128 exactDifference(double a, double b, double c, double d)
{
    return static_cast<__float128>(a) * b - static_cast<__float128>(c) * d;
}

TEST(ProductDifferenceTest, FilterNeverPassesWhatTheExactSquareMisses)
{
    // Cross products of nearly parallel short differences far from the origin, where the two
    // products agree in all but their last bits, and bounds on either side of the square.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::size_t passed = 0;
    std::size_t undecided = 0;
    for (int k = 0; k < 200000; ++k) {
        double const scale = std::ldexp(1.0, static_cast<int>(random() % 40) - 20);
        double const ux = scale * unit(random), uy = scale * unit(random);
        double const tilt = std::ldexp(unit(random), -static_cast<int>(random() % 60));
        double const vx = ux * (1.0 + tilt) + scale * 1e-17 * unit(random), vy = uy;
        __float128 const exact = exactDifference(ux, vy, uy, vx);
        double const square = static_cast<double>(exact * exact);
        double const bound = square * (1.0 + std::ldexp(unit(random), -static_cast<int>(random() % 50)));
        if (plainlyAtLeast(ux, vy, uy, vx, bound)) {
            ++passed;
            ASSERT_GE(exact * exact, static_cast<__float128>(bound)) << k;
            double const precise = differenceOfProducts(ux, vy, uy, vx);
            ASSERT_GE(precise * precise, bound) << k;
        } else {
            ++undecided;
        }
    }
    // The filter settles cases with room, and leaves the close ones to the precise measure.
    EXPECT_GT(passed, 1000u);
    EXPECT_GT(undecided, 1000u);
    EXPECT_FALSE(plainlyAtLeast(NAN, 1.0, 1.0, 1.0, 0.0));
    EXPECT_TRUE(plainlyAtLeast(3.0, 1.0, 1.0, 1.0, 3.9));
    EXPECT_FALSE(plainlyAtLeast(3.0, 1.0, 1.0, 1.0, 4.0));
}

TEST(ProductDifferenceTest, PreciseDifferenceKeepsTheLastBits)
{
    // 1 + 2^-30 squared against (1 + 2^-29): the plain difference of the rounded products is
    // 0, the true one 2^-60.
    double const a = 1.0 + std::ldexp(1.0, -30), c = 1.0 + std::ldexp(1.0, -29);
    EXPECT_EQ(differenceOfProducts(a, a, c, 1.0), std::ldexp(1.0, -60));
    EXPECT_EQ(static_cast<double>(exactDifference(a, a, c, 1.0)), std::ldexp(1.0, -60));
}

} // namespace
