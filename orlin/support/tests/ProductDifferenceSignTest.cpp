#include "orlin/support/ProductDifferenceSign.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

namespace {

using tin::support::productDifferenceSign;

// The sign of a * b - c * d in quadruple precision: each product of two doubles is exact there
// (113 bits of mantissa, exponents far beyond a double's), so the rounded difference has the
// exact sign.
int quadSign(double a, double b, double c, double d)
{
    __float128 const difference = static_cast<__float128>(a) * b - static_cast<__float128>(c) * d;
    return difference > 0 ? 1 : (difference < 0 ? -1 : 0);
}

// Inputs where the plain products agree in all but their last bits, exactly equal products
// written differently, and inputs at both ends of the exponent range.
TEST(ProductDifferenceSignTest, AgreesWithQuadruplePrecisionWhereThePlainProductsCannotTell)
{
    std::mt19937_64 random(85);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int zeros = 0, undecidedByPlain = 0;
    for (int k = 0; k < 300000; ++k) {
        int const range = k % 3 == 0 ? 2000 : 80;
        double const a = std::ldexp(unit(random), static_cast<int>(random() % range) - range / 2);
        double const b = std::ldexp(unit(random), static_cast<int>(random() % range) - range / 2);
        double c = 0.0, d = 0.0;
        switch (k % 4) {
        case 0: // the same products with factors traded by powers of two
            c = std::ldexp(a, 7);
            d = std::ldexp(b, -7);
            break;
        case 1: // nearly parallel: one factor a few last bits away
            c = std::nextafter(a, 2.0 * a);
            d = b;
            for (int step = static_cast<int>(random() % 3); step > 0; --step) {
                d = std::nextafter(d, 0.0);
            }
            break;
        case 2: // both factors of the second product a hair away from the first's
            c = a * (1.0 + std::ldexp(unit(random), -40));
            d = b * (1.0 + std::ldexp(unit(random), -45));
            break;
        default: // independent factors, some subnormal or overflowing in product
            c = std::ldexp(unit(random), static_cast<int>(random() % range) - range / 2);
            d = std::ldexp(unit(random), static_cast<int>(random() % range) - range / 2);
            break;
        }
        int const expected = quadSign(a, b, c, d);
        ASSERT_EQ(productDifferenceSign(a, b, c, d), expected) << k << ": " << a << " " << b << " " << c << " " << d;
        ASSERT_EQ(productDifferenceSign(c, d, a, b), -expected) << k;
        zeros += expected == 0 ? 1 : 0;
        double const plain = a * b - c * d;
        undecidedByPlain += (plain > 0 ? 1 : (plain < 0 ? -1 : 0)) != expected ? 1 : 0;
    }
    // Both outcomes the plain products get wrong were met: exact zeros and true signs they miss.
    EXPECT_GT(zeros, 10000);
    EXPECT_GT(undecidedByPlain, 1000);
}

TEST(ProductDifferenceSignTest, ZerosSubnormalsAndOverflowingProducts)
{
    double const tiny = std::numeric_limits<double>::denorm_min();
    double const huge = DBL_MAX;
    EXPECT_EQ(productDifferenceSign(0.0, 5.0, -0.0, 3.0), 0);
    EXPECT_EQ(productDifferenceSign(0.0, 5.0, 2.0, 3.0), -1);
    EXPECT_EQ(productDifferenceSign(0.0, 5.0, -2.0, 3.0), 1);
    EXPECT_EQ(productDifferenceSign(-2.0, 3.0, 0.0, 1.0), -1);
    // Products below the smallest subnormal still compare.
    EXPECT_EQ(productDifferenceSign(tiny, tiny, tiny, 0.0), 1);
    EXPECT_EQ(productDifferenceSign(tiny, 3 * tiny, 2 * tiny, tiny), 1);
    EXPECT_EQ(productDifferenceSign(tiny, 2 * tiny, 2 * tiny, tiny), 0);
    // Products beyond the largest double still compare.
    EXPECT_EQ(productDifferenceSign(huge, huge, huge, std::nextafter(huge, 0.0)), 1);
    EXPECT_EQ(productDifferenceSign(huge, -huge, -huge, huge), 0);
    EXPECT_EQ(productDifferenceSign(huge, huge, -huge, huge), 1);
    // A non-finite input decides nothing.
    EXPECT_EQ(productDifferenceSign(NAN, 1.0, 0.0, 1.0), 0);
    EXPECT_EQ(productDifferenceSign(INFINITY, 1.0, 0.0, 1.0), 0);
}

} // namespace
