// WrittenFaceMend on its own, on inputs made here from a TIN and its corners rounded to
// thousandths (not by the surface writer): a large neighbourhood's faces against the in-circle
// rule, and a neighbourhood that nothing can mend. The surfaces they make are read back in
// LandXmlSurfaceWriterTest.
#include "ExportsTestSupport.h"

#include "movarin/sections/WrittenFaceMend.h"

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace varnel::test {
namespace {

using Plan = WrittenFaceMend::Plan;
using Face = WrittenFaceMend::Face;
using Wide = __int128;

Wide area2(const Plan& a, const Plan& b, const Plan& c)
{
    return static_cast<Wide>(b[0] - a[0]) * (c[1] - a[1]) - static_cast<Wide>(b[1] - a[1]) * (c[0] - a[0]);
}

/// What the mend takes, for a TIN of even height whose triangles run counter-clockwise: a
/// number per written plan position (x and y rounded to thousandths), and each triangle's
/// kind from its written area alone.
struct MendInput {
    std::vector<Plan> plans;
    std::vector<std::uint32_t> corners;
    std::vector<int> numbers;
    std::vector<std::uint8_t> kinds;

    explicit MendInput(const tin::core::Tin& tin)
    {
        std::map<Plan, int> numberAt;
        for (const auto& t : tin.allTriangles()) {
            Face f{};
            for (int k = 0; k < 3; ++k) {
                const Plan p{std::llround(t->point(k)->x() * 1000.0), std::llround(t->point(k)->y() * 1000.0)};
                const auto [it, added] = numberAt.emplace(p, static_cast<int>(plans.size()) + 1);
                if (added) {
                    plans.push_back(p);
                }
                f[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(it->second);
                corners.push_back(static_cast<std::uint32_t>(numbers.size()));
                numbers.push_back(it->second);
            }
            const Plan &a = plans[f[0] - 1], &b = plans[f[1] - 1], &c = plans[f[2] - 1];
            if (a == b || b == c || c == a) {
                kinds.push_back(WrittenFaceMend::Flat);
            } else {
                kinds.push_back(area2(a, b, c) > 0 ? WrittenFaceMend::Kept : WrittenFaceMend::Folded);
            }
        }
    }
};

/// Whether d lies strictly inside the circle through a, b, c (counter-clockwise).
bool inCircle(const Plan& a, const Plan& b, const Plan& c, const Plan& d)
{
    const auto lifted = [&](const Plan& p) {
        const Wide x = p[0] - d[0];
        const Wide y = p[1] - d[1];
        return std::array<Wide, 3>{x, y, x * x + y * y};
    };
    const auto u = lifted(a), v = lifted(b), w = lifted(c);
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])
        > 0;
}

// The strip's folds reach so far that only a neighbourhood of more than MAX_REGION faces (the
// whole TIN but for flat faces) has a simple outline as written. It is mended all the same,
// and its faces obey the in-circle rule across each side they share: ears and points put
// back alone would leave the strip's points in slivers out to the frame.
TEST(WrittenFaceMendTest, ANeighbourhoodBeyondMaxRegionIsMendedAsAConstrainedDelaunayTriangulation)
{
    const MendInput input(stripTin(0.0, 0.0015, false, 5));
    const auto regions = WrittenFaceMend::mend(input.plans, input.corners, input.numbers, input.kinds);
    ASSERT_EQ(regions.size(), 1u);
    const WrittenFaceMend::Region& region = regions.front();
    EXPECT_FALSE(region.unmended);
    EXPECT_GT(region.replaced.size(), WrittenFaceMend::MAX_REGION);

    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> apexOf;
    for (const Face& f : region.faces) {
        for (int k = 0; k < 3; ++k) {
            apexOf[{f[k], f[(k + 1) % 3]}] = f[(k + 2) % 3];
        }
    }
    const auto plan = [&](std::uint32_t n) { return input.plans[n - 1]; };
    std::size_t inner = 0;
    std::size_t illegal = 0;
    for (const auto& [side, apex] : apexOf) {
        const auto across = apexOf.find({side.second, side.first});
        if (across != apexOf.end()) {
            ++inner;
            illegal += inCircle(plan(side.first), plan(side.second), plan(apex), plan(across->second)) ? 1 : 0;
        }
    }
    EXPECT_GT(inner, 2 * WrittenFaceMend::MAX_REGION);
    EXPECT_EQ(illegal, 0u) << "of " << inner << " sides run both ways";
}

// Two faces, the second folded over the first as written and reaching beyond its side: the
// outline of both crosses itself, and nothing lies across it to grow into. The neighbourhood
// is left unmended, its faces written as they are, turned counter-clockwise.
TEST(WrittenFaceMendTest, ANeighbourhoodWithNothingLeftToGrowIntoIsLeftUnmended)
{
    const std::vector<Plan> plans{{0, 0}, {10, 0}, {0, 10}, {5, -5}};
    const std::vector<std::uint32_t> corners{0, 1, 2, 3, 4, 5};
    const std::vector<int> numbers{1, 2, 3, 3, 2, 4};
    const std::vector<std::uint8_t> kinds{WrittenFaceMend::Kept, WrittenFaceMend::Folded};
    const auto regions = WrittenFaceMend::mend(plans, corners, numbers, kinds);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_TRUE(regions[0].unmended);
    EXPECT_EQ(regions[0].replaced, (std::vector<std::uint32_t>{0, 1}));
    std::vector<Face> faces = regions[0].faces;
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(faces, (std::vector<Face>{{1, 2, 3}, {3, 4, 2}}));
}

} // namespace
} // namespace varnel::test
