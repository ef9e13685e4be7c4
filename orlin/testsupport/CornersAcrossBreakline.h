#pragma once

// A TIN whose 32-bit float copy joins two of its corners, for tests of what an STL file keeps:
// two facets on either side of a breakline from (-1, f) to (1, f'), f the float 0.1f and f' the
// next float up, 7.45e-9 m above it; a corner A at x = 0 `below` under f, a corner B at x = 0
// `above` over f'. With A half a unit in the last place of the float below f at most, A is
// written at f and B at the float `above` rounds to over f'. All corners at height 1.

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"

#include <cmath>

namespace stltest {

inline tin::core::Tin acrossBreakline(double below, double above)
{
    using tin::core::Point;
    const float f = 0.1f, next = std::nextafter(f, 1.0f);
    const Point e1(-1.0, f, 1.0), e2(1.0, next, 1.0), bottom(0.0, -1.0, 1.0), top(0.0, 1.0, 1.0);
    const Point a(0.0, double(f) - below, 1.0), b(0.0, double(next) + above, 1.0);
    tin::core::Tin tin;
    tin.addTriangle(e1, bottom, a);
    tin.addTriangle(bottom, e2, a);
    tin.addTriangle(a, e2, e1);
    tin.addTriangle(e1, e2, b);
    tin.addTriangle(e2, top, b);
    tin.addTriangle(top, e1, b);
    return tin;
}

} // namespace stltest
