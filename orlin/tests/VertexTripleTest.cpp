// The key of a triangle by its vertex objects: the same for every order of the vertices and
// every triangle object over them, another for another vertex object at the same place; its
// hash spreads the triangles of neighbouring points as evenly as random numbers would.
#include "IoTestSupport.h"

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/VertexTriple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

using tin::core::Point;
using tin::core::Tin;
using tin::core::VertexTriple;
using tin::core::VertexTripleHash;
using tin::core::vertexTriple;

namespace {

using PointPtr = std::shared_ptr<Point>;

/// The key written from its definition: the three addresses in ascending order.
VertexTriple ascending(Point const* a, Point const* b, Point const* c)
{
    std::set<Point const*> sorted{a, b, c};
    std::vector<Point const*> v(sorted.begin(), sorted.end());
    return {v[0], v[1], v[2]};
}

VertexTriple onlyTriangleKey(Tin const& tin)
{
    EXPECT_EQ(tin.allTriangles().size(), 1u);
    return vertexTriple(**tin.allTriangles().begin());
}

/// How many of 2^bits slots the hashes' `shift`-ed bits reach, against what as many random
/// numbers would reach on average.
double reachedToExpected(std::vector<std::uint64_t> const& hashes, unsigned shift, unsigned bits)
{
    std::vector<char> hit(std::size_t(1) << bits, 0);
    for (std::uint64_t h : hashes) {
        hit[(h >> shift) & (hit.size() - 1)] = 1;
    }
    const double slots = static_cast<double>(hit.size());
    const double expected = slots * (1.0 - std::exp(-static_cast<double>(hashes.size()) / slots));
    return static_cast<double>(std::count(hit.begin(), hit.end(), 1)) / expected;
}

} // namespace

TEST(VertexTripleTest, EveryOrderOfTheSameVertexObjectsGivesOneKeyAndAnotherObjectAnother)
{
    const PointPtr a = std::make_shared<Point>(0.0, 0.0, 1.0);
    const PointPtr b = std::make_shared<Point>(4.0, 0.0, 2.0);
    const PointPtr c = std::make_shared<Point>(0.0, 3.0, 3.0);
    const VertexTriple key = ascending(a.get(), b.get(), c.get());
    std::array<PointPtr, 3> order{a, b, c};
    std::sort(order.begin(), order.end());
    int orders = 0;
    do {
        Tin tin;
        tin.addTriangle(order[0], order[1], order[2]);
        EXPECT_EQ(onlyTriangleKey(tin), key);
        EXPECT_EQ(VertexTripleHash()(onlyTriangleKey(tin)), VertexTripleHash()(key));
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 6);

    // A point object of its own at c's very place and height is another vertex.
    const PointPtr twin = std::make_shared<Point>(c->x(), c->y(), c->elevation());
    Tin other;
    other.addTriangle(a, b, twin);
    EXPECT_NE(onlyTriangleKey(other), key);
    EXPECT_EQ(onlyTriangleKey(other), ascending(a.get(), b.get(), twin.get()));
}

TEST(VertexTripleTest, TrianglesOfTwoTinsOverTheSamePointsMatchByKeyAlone)
{
    // Two TINs over the factory's points: the second adds each triangle with its vertices
    // turned, so that no triangle object and no vertex order is shared, only the vertices.
    const Tin first = iotest::gridTin(12, 9, 500.0, 700.0);
    Tin second;
    for (const auto& t : first.allTriangles()) {
        second.addTriangle(t->point3(), t->point1(), t->point2());
    }
    std::set<VertexTriple> firstKeys;
    std::set<VertexTriple> secondKeys;
    for (const auto& t : first.allTriangles()) {
        const VertexTriple key = vertexTriple(*t);
        EXPECT_EQ(key, ascending(t->point1().get(), t->point2().get(), t->point3().get()));
        firstKeys.insert(key);
    }
    for (const auto& t : second.allTriangles()) {
        EXPECT_FALSE(first.containsTriangle(t));
        secondKeys.insert(vertexTriple(*t));
    }
    EXPECT_EQ(firstKeys.size(), first.allTriangles().size()) << "two triangles share a key";
    EXPECT_EQ(secondKeys, firstKeys);
}

TEST(VertexTripleTest, TheHashSpreadsTrianglesOfNeighbouringPointsLikeRandomNumbers)
{
    // Points made row by row lie one after the other in the pool: the keys of a grid differ in
    // a few middle bits of their addresses. A table of power-of-two size takes its home slot
    // from the low bits, some tables a tag from the high ones: both must be hit as evenly as
    // by random numbers (a poor mix reaches far fewer slots).
    const Tin grid = iotest::gridTin(200, 150, -3000.0, 9000.0);
    std::vector<std::uint64_t> hashes;
    std::set<std::uint64_t> distinct;
    for (const auto& t : grid.allTriangles()) {
        hashes.push_back(VertexTripleHash()(vertexTriple(*t)));
        distinct.insert(hashes.back());
    }
    ASSERT_EQ(hashes.size(), 60000u);
    EXPECT_EQ(distinct.size(), hashes.size());
    for (unsigned bits : {12u, 16u, 17u}) {
        SCOPED_TRACE(bits);
        EXPECT_GT(reachedToExpected(hashes, 0, bits), 0.98);
        EXPECT_GT(reachedToExpected(hashes, 64 - bits, bits), 0.98);
    }
}
