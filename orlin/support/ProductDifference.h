#pragma once

#include <cfloat>
#include <cmath>

namespace tin::support {

/// a * b - c * d with the rounding error of c * d put back (two fused multiply-adds): the sign
/// and size of a cross product of short differences hold down to the last bits of its inputs,
/// where the plain difference of two rounded products can lose them all. Without hardware FMA
/// in the build's target each fused multiply-add is a library call: a loop over millions of
/// triangles filters with `plainlyAtLeast` first.
inline double differenceOfProducts(double a, double b, double c, double d)
{
    double const cd = c * d;
    double const error = std::fma(-c, d, cd);
    return std::fma(a, b, -cd) + error;
}

/// Whether (a * b - c * d)^2 plainly reaches `bound` (>= 0): decided on the rounded products
/// with their worst rounding taken off, so that `true` implies differenceOfProducts(a, b, c, d)
/// squared is at least `bound` too; `false` decides nothing (the caller then asks
/// differenceOfProducts). One part in a thousand of `bound` is kept as margin for the rounding
/// of the caller's own bound and of the squares. Cost: a few plain operations.
inline bool plainlyAtLeast(double a, double b, double c, double d, double bound)
{
    double const ab = a * b, cd = c * d;
    double const low = std::abs(ab - cd) - 4.0 * DBL_EPSILON * (std::abs(ab) + std::abs(cd));
    return low > 0.0 && low * low > 1.001 * bound;
}

} // namespace tin::support
