#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace tin::support {

namespace detail {

/// |x| = mantissa * 2^exponent with an integer mantissa below 2^53; x finite and not 0.
struct ScaledMagnitude {
    std::uint64_t mantissa;
    int exponent;
};

inline ScaledMagnitude scaledMagnitude(double x)
{
    int exponent = 0;
    double const fraction = std::frexp(std::abs(x), &exponent);
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

inline int bitLength(unsigned __int128 v)
{
    auto const high = static_cast<std::uint64_t>(v >> 64);
    auto const low = static_cast<std::uint64_t>(v);
    return high != 0 ? 128 - __builtin_clzll(high) : (low != 0 ? 64 - __builtin_clzll(low) : 0);
}

/// -1, 0 or 1 as |a * b| is below, equal to or above |c * d|; all four finite and not 0. Each
/// product is an integer of at most 106 bits times a power of two, compared exactly.
inline int compareProductMagnitudes(double a, double b, double c, double d)
{
    ScaledMagnitude const sa = scaledMagnitude(a), sb = scaledMagnitude(b);
    ScaledMagnitude const sc = scaledMagnitude(c), sd = scaledMagnitude(d);
    unsigned __int128 first = static_cast<unsigned __int128>(sa.mantissa) * sb.mantissa;
    unsigned __int128 second = static_cast<unsigned __int128>(sc.mantissa) * sd.mantissa;
    int const firstExponent = sa.exponent + sb.exponent;
    int const secondExponent = sc.exponent + sd.exponent;
    int const firstTop = bitLength(first) + firstExponent;
    int const secondTop = bitLength(second) + secondExponent;
    if (firstTop != secondTop) {
        return firstTop < secondTop ? -1 : 1;
    }
    // The same leading bit: the one with the larger exponent has the shorter mantissa, and
    // shifted onto the other's exponent it is no longer than 106 bits.
    if (firstExponent > secondExponent) {
        first <<= firstExponent - secondExponent;
    } else {
        second <<= secondExponent - firstExponent;
    }
    return first < second ? -1 : (first > second ? 1 : 0);
}

inline int signOf(double x) { return x > 0.0 ? 1 : (x < 0.0 ? -1 : 0); }

} // namespace detail

/// The sign of a * b - c * d, exactly, for any finite doubles (subnormal, huge, or products
/// that overflow included): -1, 0 or 1. A non-finite input gives 0 (the caller decides such
/// input first). Turns, orientations and orders built on it hold whatever the compiler does
/// with plain expressions (fused multiply-adds, vector forms): the plain products only filter,
/// with a bound that covers their rounding fused or not, and what the filter leaves is decided
/// on the integer mantissas. Cost: a few plain operations; the exact step a few dozen.
inline int productDifferenceSign(double a, double b, double c, double d)
{
    if (!(std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d))) {
        return 0;
    }
    double const ab = a * b;
    double const cd = c * d;
    double const plain = ab - cd;
    // Rounded or fused, the plain difference is off by less than two units in the last place
    // of the larger product, or by a subnormal step; this bound is four times that.
    double const bound = 8.0 * DBL_EPSILON * (std::abs(ab) + std::abs(cd)) + 4.0 * DBL_MIN;
    if (std::abs(plain) > bound) {
        return plain > 0.0 ? 1 : -1;
    }
    int const first = detail::signOf(a) * detail::signOf(b);
    int const second = detail::signOf(c) * detail::signOf(d);
    if (first == 0 || second == 0 || first != second) {
        return first != 0 ? first : -second;
    }
    int const magnitude = detail::compareProductMagnitudes(a, b, c, d);
    return first > 0 ? magnitude : -magnitude;
}

} // namespace tin::support
