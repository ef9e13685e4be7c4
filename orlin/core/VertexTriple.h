#pragma once

#include "orlin/core/Triangle.h"
#include "orlin/support/HashMix.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace tin {
namespace core {

class Point;

/// A triangle known by its three vertex objects, whatever their order and whatever triangle
/// object stands on them: the three addresses, ascending. Two TINs that share their vertex
/// objects but no triangle objects (a TIN read back from its archive interns its points)
/// match their triangles by it. It says nothing of positions (two point objects at one place
/// give two keys) nor of orientation. Compared and ordered as the array of addresses; it
/// means something only while the three points live.
using VertexTriple = std::array<Point const*, 3>;

/// The key of t: its vertices sorted by address (three compares).
inline VertexTriple vertexTriple(Triangle const& t)
{
    Point const* a = t.point1().get();
    Point const* b = t.point2().get();
    Point const* c = t.point3().get();
    std::less<Point const*> const before;
    if (before(b, a)) {
        std::swap(a, b);
    }
    if (before(c, b)) {
        std::swap(b, c);
        if (before(b, a)) {
            std::swap(a, b);
        }
    }
    return {a, b, c};
}

/// The hash of a key, for std::unordered_map and the open-addressing tables alike: every bit
/// of the three addresses reaches every bit of the result (support::mixWords), so that the
/// triangles of points made one after the other, which differ in a few middle bits of their
/// addresses, spread over the whole table. Hashed for millions of triangles: four multiplies.
struct VertexTripleHash {
    std::size_t operator()(VertexTriple const& key) const noexcept
    {
        auto const word = [](Point const* p) {
            return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        };
        return static_cast<std::size_t>(support::mixWords(word(key[0]), word(key[1]), word(key[2])));
    }
};

} // namespace core
} // namespace tin
