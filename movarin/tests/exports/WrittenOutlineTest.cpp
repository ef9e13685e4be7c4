// WrittenOutline on hand-made faces (counter-clockwise triangles on integer plan positions)
// whose overlap is plain from the drawing: each rule that finds one, and touching that is no
// overlap. Surfaces written by LandXmlSurfaceWriter are checked in LandXmlSurfaceWriterTest.
#include "movarin/sections/WrittenOutline.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace varnel::test {
namespace {

using Plan = WrittenOutline::Plan;
using Triangle = std::array<Plan, 3>;

/// The square [x, x + size] x [y, y + size] as two triangles.
std::vector<Triangle> square(std::int64_t x, std::int64_t y, std::int64_t size)
{
    const Plan a{x, y}, b{x + size, y}, c{x + size, y + size}, d{x, y + size};
    return {{a, b, c}, {a, c, d}};
}

std::size_t meetingsOf(const std::vector<std::vector<Triangle>>& lobes)
{
    WrittenOutline outline;
    for (const auto& lobe : lobes) {
        for (const Triangle& t : lobe) {
            for (int k = 0; k < 3; ++k) {
                outline.add(t[k], t[(k + 1) % 3]);
            }
        }
    }
    return outline.meetings();
}

TEST(WrittenOutlineTest, EachWayOfOverlappingIsFoundAndTouchingIsNot)
{
    const auto a = square(0, 0, 10);
    // Along part of a side (each corner on the other's side), and at a corner.
    EXPECT_EQ(meetingsOf({a, square(10, 3, 10)}), 0u);
    EXPECT_EQ(meetingsOf({a, square(10, 10, 10)}), 0u);
    // Sides crossing.
    EXPECT_GT(meetingsOf({a, square(9, 3, 10)}), 0u);
    // Through two corners of the square and along its diagonal: the sides do not take turns
    // arriving and leaving at the corners.
    EXPECT_GT(meetingsOf({a, {{Plan{0, 0}, Plan{10, 10}, Plan{-10, 20}}}}), 0u);
    // A lobe wholly inside another, no side meeting.
    EXPECT_EQ(meetingsOf({a, {{Plan{3, 3}, Plan{5, 3}, Plan{3, 5}}}}), 1u);
    // A frame around a hole, with a lobe in the hole (sound) or in the frame (not).
    const Plan o[4] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    const Plan i[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    std::vector<Triangle> frame;
    for (int k = 0; k < 4; ++k) {
        frame.push_back({o[k], o[(k + 1) % 4], i[(k + 1) % 4]});
        frame.push_back({o[k], i[(k + 1) % 4], i[k]});
    }
    EXPECT_EQ(meetingsOf({frame, {{Plan{12, 12}, Plan{18, 12}, Plan{12, 18}}}}), 0u);
    EXPECT_EQ(meetingsOf({frame, {{Plan{2, 2}, Plan{8, 2}, Plan{2, 8}}}}), 1u);
}

} // namespace
} // namespace varnel::test
