#include "orlin/support/RoundedProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using tin::support::roundedProduct;

// The rounded product minus itself is 0 however the expression is built: a compiler that fused
// the product into the subtraction would leave its rounding error instead (2^-60 for
// (1 + 2^-30) squared). The expectation is written from the definition: a product stored into
// a volatile double is rounded on its own.
TEST(RoundedProductTest, IsNeverFusedIntoTheFollowingAddition)
{
    double const a = 1.0 + std::ldexp(1.0, -30);
    volatile double stored = a * a;
    double const product = stored;
    EXPECT_EQ(roundedProduct(a, a) - product, 0.0);
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int k = 0; k < 10000; ++k) {
        double const x = unit(random), y = unit(random), z = unit(random);
        volatile double kept = x * y;
        double const expected = kept + z;
        ASSERT_EQ(roundedProduct(x, y) + z, expected) << k;
        ASSERT_EQ(roundedProduct(x, y) - roundedProduct(x, y), 0.0);
    }
}

} // namespace
