#pragma once

namespace tin::support {

/// a * b rounded to a double on its own, which no compiler fuses into a following addition
/// (a fused multiply-add), whatever -ffp-contract says: for a formula that two routines compute
/// in different places and that must give the same bits in both, such as the plane of a
/// triangle at a point. Costs nothing beyond the multiply: an empty assembler statement keeps
/// the product in its register.
inline double roundedProduct(double a, double b)
{
    double product = a * b;
#if defined(__GNUC__) && defined(__x86_64__)
    __asm__("" : "+x"(product));
#elif defined(__GNUC__) && defined(__aarch64__)
    __asm__("" : "+w"(product));
#else
    volatile double kept = product;
    product = kept;
#endif
    return product;
}

} // namespace tin::support
