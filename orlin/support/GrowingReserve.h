#pragma once

#include <algorithm>
#include <cstddef>

namespace tin::support {

/// Room for `wanted` elements in a vector (any container with capacity() and reserve(), such
/// as std::vector<bool>) that grows by requests for a few more at a time.
///
/// std::vector::reserve allocates exactly what it is asked for: a caller that asks for room for
/// "what is there plus the few I bring" at every call (the point factory interning one vertex
/// per call, say) has the whole array copied at every call, quadratic in its final size. Here
/// the capacity, when it has to grow, at least doubles, so a sequence of such requests costs
/// amortised linear time, as push_back does; a request within the capacity changes nothing and
/// one far beyond it gets exactly what it asks. No state.
template <class Vector>
void reserveGrowing(Vector& vector, std::size_t wanted)
{
    if (wanted <= vector.capacity())
        return;
    vector.reserve(std::max(wanted, 2 * vector.capacity()));
}

} // namespace tin::support
