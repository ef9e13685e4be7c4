#include "orlin/support/GrowingReserve.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using tin::support::reserveGrowing;

namespace {

// Reallocations while `count` elements arrive one at a time, each after a request for room for
// what is there plus one (the pattern of a caller interning one point per call).
template <class Vector>
std::size_t reallocationsOneByOne(Vector& vector, std::size_t count, typename Vector::value_type value)
{
    std::size_t reallocations = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t const before = vector.capacity();
        reserveGrowing(vector, vector.size() + 1);
        reallocations += vector.capacity() != before ? 1 : 0;
        EXPECT_GE(vector.capacity(), vector.size() + 1);
        std::size_t const room = vector.capacity();
        vector.push_back(value);
        // The push never grows the vector itself: the room was there.
        EXPECT_EQ(vector.capacity(), room);
    }
    return reallocations;
}

} // namespace

TEST(GrowingReserveTest, RequestsForOneMoreReallocateLogarithmicallyOften)
{
    // Exact growth would reallocate at every one of the 100,000 requests.
    std::vector<double> values;
    EXPECT_LE(reallocationsOneByOne(values, 100000, 1.5), 20u);
    ASSERT_EQ(values.size(), 100000u);
    EXPECT_EQ(values.back(), 1.5);

    std::vector<bool> marks;
    EXPECT_LE(reallocationsOneByOne(marks, 100000, true), 20u);
}

TEST(GrowingReserveTest, RoomWithinTheCapacityKeepsTheStorageAndAFarRequestGetsWhatItAsks)
{
    std::vector<int> values(10, 7);
    values.reserve(64);
    int const* storage = values.data();
    reserveGrowing(values, 64);
    EXPECT_EQ(values.data(), storage);
    EXPECT_EQ(values.capacity(), 64u);

    // Far past twice the capacity: exactly the request, the elements kept.
    reserveGrowing(values, 1000);
    EXPECT_EQ(values.capacity(), 1000u);
    EXPECT_EQ(values, std::vector<int>(10, 7));

    // Just past it: at least doubled.
    reserveGrowing(values, 1001);
    EXPECT_GE(values.capacity(), 2000u);
}
