#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace varnel::written {

/// Exact plan geometry on written positions: a point as the file holds it in thousandths of a
/// metre (easting, northing), and the few predicates the surface writer's checks and mends
/// share. Products are taken in 128 bits, so every answer is exact for positions within 2^62
/// thousandths of each other. No state.

/// A written point's plan position in thousandths: easting, northing.
using Plan = std::array<std::int64_t, 2>;
using Wide = __int128;

inline Plan minus(const Plan& a, const Plan& b) { return {a[0] - b[0], a[1] - b[1]}; }

inline Wide cross(const Plan& u, const Plan& v)
{
    return static_cast<Wide>(u[0]) * v[1] - static_cast<Wide>(u[1]) * v[0];
}

inline Wide dot(const Plan& u, const Plan& v)
{
    return static_cast<Wide>(u[0]) * v[0] + static_cast<Wide>(u[1]) * v[1];
}

/// Twice the area of o, a, b: positive when they run counter-clockwise.
inline Wide area2(const Plan& o, const Plan& a, const Plan& b) { return cross(minus(a, o), minus(b, o)); }

inline int sign(Wide v) { return (v > 0) - (v < 0); }

/// Whether p, on the line through a and b, lies between them (ends included).
inline bool within(const Plan& p, const Plan& a, const Plan& b)
{
    return std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= p[1]
        && p[1] <= std::max(a[1], b[1]);
}

} // namespace varnel::written
