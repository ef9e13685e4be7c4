#pragma once

#include <cfloat>
#include <cmath>

namespace tin::support {

/// The turn from a over b to c, decided exactly on the doubles given: 1 when c lies left of the
/// line from a to b (a, b, c counter-clockwise), -1 when right (clockwise), 0 when the three lie
/// exactly on one line (or two of them coincide).
///
/// The plain cross product decides nearly every call (its worst rounding, Shewchuk's first error
/// bound, taken off); a triple it cannot settle is summed exactly: the determinant expands into
/// six products of coordinates, each split into its rounded value and rounding error by a fused
/// multiply-add, and the twelve terms are added as a floating-point expansion whose largest
/// component carries the sign. So points a rounding off a line, or computed on one, turn the way
/// their coordinates say, far from the origin too.
///
/// Input: finite coordinates whose products neither overflow nor underflow (magnitudes between
/// about 1e-140 and 1e150, or 0); a NaN gives 0. Cost: a few plain operations; the exact path,
/// rare outside nearly collinear triples, some sixty more.
int orientation(double ax, double ay, double bx, double by, double cx, double cy);

namespace orientation_detail {

/// s + e == a + b exactly, s the rounded sum (Knuth's two-sum; no ordering of a and b needed).
inline void twoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    double const bVirtual = s - a;
    double const aVirtual = s - bVirtual;
    e = (a - aVirtual) + (b - bVirtual);
}

/// Adds b to the expansion h[0 .. n) (components in increasing magnitude, none overlapping, no
/// zero), keeping those properties; returns the new length. h has room for one more component.
inline int grow(double* h, int n, double b)
{
    double q = b;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        double error = 0.0;
        twoSum(q, h[i], sum, error);
        q = sum;
        if (error != 0.0) {
            h[kept++] = error;
        }
    }
    if (q != 0.0) {
        h[kept++] = q;
    }
    return kept;
}

/// The sign of the determinant, summed exactly.
inline int exactOrientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    // (bx - ax)(cy - ay) - (by - ay)(cx - ax), the ax * ay terms cancelled.
    double const factors[6][2] = {{bx, cy}, {-bx, ay}, {-ax, cy}, {-by, cx}, {ax, by}, {ay, cx}};
    double h[13];
    int n = 0;
    for (auto const& f : factors) {
        double const product = f[0] * f[1];
        double const error = std::fma(f[0], f[1], -product);
        n = grow(h, n, product);
        n = grow(h, n, error);
    }
    if (n == 0) {
        return 0;
    }
    double const top = h[n - 1];
    return top > 0.0 ? 1 : (top < 0.0 ? -1 : 0);
}

} // namespace orientation_detail

inline int orientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    // Shewchuk's form: (a - c) x (b - c), the same sign as (b - a) x (c - a).
    double const left = (ax - cx) * (by - cy);
    double const right = (ay - cy) * (bx - cx);
    double const det = left - right;
    constexpr double epsilon = DBL_EPSILON / 2.0;
    constexpr double errorBound = (3.0 + 16.0 * epsilon) * epsilon;
    double const bound = errorBound * (std::fabs(left) + std::fabs(right));
    if (det > bound) {
        return 1;
    }
    if (-det > bound) {
        return -1;
    }
    return orientation_detail::exactOrientation(ax, ay, bx, by, cx, cy);
}

} // namespace tin::support
