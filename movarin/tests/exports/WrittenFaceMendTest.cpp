// WrittenFaceMend on its own, on inputs made here from a TIN and its corners rounded to
// thousandths (not by the surface writer): the faces it leaves read back by WrittenSurfaceCheck
// from a surface written here, the shape of a large neighbourhood's faces against the
// in-circle rule, and a neighbourhood that nothing can mend.
#include "ExportsTestSupport.h"

#include "surfaces/WrittenSurfaceCheck.h"

#include "movarin/sections/WrittenFaceMend.h"

#include "orlin/core/Point.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/util/PointSetToTin.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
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

    Face face(std::size_t t) const
    {
        return {static_cast<std::uint32_t>(numbers[corners[3 * t]]), static_cast<std::uint32_t>(numbers[corners[3 * t + 1]]),
                static_cast<std::uint32_t>(numbers[corners[3 * t + 2]])};
    }

    /// The kept faces no neighbourhood replaces, then the neighbourhoods' faces, as the `P`
    /// and `F` of a surface (every point 5 m high), read back by the checker.
    WrittenSurfaceCheck written(const std::vector<WrittenFaceMend::Region>& regions) const
    {
        std::set<std::uint32_t> replaced;
        for (const auto& region : regions) {
            replaced.insert(region.replaced.begin(), region.replaced.end());
        }
        QString xml = QStringLiteral("<Surface><Definition surfType=\"TIN\"><Pnts>");
        for (std::size_t i = 0; i < plans.size(); ++i) {
            xml += QStringLiteral("<P id=\"%1\">%2 %3 5.000</P>")
                       .arg(i + 1)
                       .arg(static_cast<double>(plans[i][1]) / 1000.0, 0, 'f', 3)
                       .arg(static_cast<double>(plans[i][0]) / 1000.0, 0, 'f', 3);
        }
        xml += QStringLiteral("</Pnts><Faces>");
        const auto add = [&](const Face& f) { xml += QStringLiteral("<F>%1 %2 %3</F>").arg(f[0]).arg(f[1]).arg(f[2]); };
        for (std::size_t t = 0; t < kinds.size(); ++t) {
            if (kinds[t] == WrittenFaceMend::Kept && !replaced.count(static_cast<std::uint32_t>(t))) {
                add(face(t));
            }
        }
        for (const auto& region : regions) {
            std::for_each(region.faces.begin(), region.faces.end(), add);
        }
        return WrittenSurfaceCheck::of((xml + QStringLiteral("</Faces></Definition></Surface>")).toUtf8());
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
// every written face sound, and its faces obey the in-circle rule across each side they share:
// ears and points put back alone would leave the strip's points in slivers out to the frame.
TEST(WrittenFaceMendTest, ANeighbourhoodBeyondMaxRegionIsMendedAsAConstrainedDelaunayTriangulation)
{
    const MendInput input(stripTin(0.0, 0.0015, false, 5));
    const auto regions = WrittenFaceMend::mend(input.plans, input.corners, input.numbers, input.kinds);
    ASSERT_EQ(regions.size(), 1u);
    const WrittenFaceMend::Region& region = regions.front();
    EXPECT_FALSE(region.unmended);
    EXPECT_GT(region.replaced.size(), WrittenFaceMend::MAX_REGION);
    const WrittenSurfaceCheck check = input.written(regions);
    EXPECT_EQ(check.faultsAgainst(400.0, 80.0), "");
    EXPECT_NEAR(check.outlineLength, 80.0, 1e-9);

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

/// Whether p lies strictly inside the sides (each from, to; together closed chains): off
/// every side, with a winding number other than zero.
bool strictlyInside(const Plan& p, const std::vector<std::pair<Plan, Plan>>& sides)
{
    int winding = 0;
    for (const auto& [a, b] : sides) {
        const Wide turn = area2(a, b, p);
        const bool between = std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0])
            && std::min(a[1], b[1]) <= p[1] && p[1] <= std::max(a[1], b[1]);
        if (turn == 0 && between) {
            return false;
        }
        if (a[1] <= p[1] && b[1] > p[1] && turn > 0) {
            ++winding;
        } else if (a[1] > p[1] && b[1] <= p[1] && turn < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// Clusters of points a few millimetres across, triangulated as Create TIN does: rounding
// folds triangles inside a cluster, and their neighbourhoods hold points that are no corner
// of their outline. Every point strictly inside a neighbourhood's outline as written is a
// corner of its new faces.
TEST(WrittenFaceMendTest, PointsInsideANeighbourhoodArePutBackIntoItsFaces)
{
    // Twenty points within 6 mm of each node of a 2 m grid, in a frame of 26 m.
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> near(-0.006, 0.006);
    tin::core::PointSet set;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{26.0, 0.0}, std::pair{26.0, 26.0}, std::pair{0.0, 26.0}}) {
        set.addPoint(tin::core::Point(x, y, 5.0));
    }
    for (int i = 1; i < 13; ++i) {
        for (int j = 1; j < 13; ++j) {
            for (int k = 0; k < 20; ++k) {
                set.addPoint(tin::core::Point(2.0 * i + near(rng), 2.0 * j + near(rng), 5.0));
            }
        }
    }
    const MendInput input(tin::util::PointSetToTin::convertCleanPointSet(set, false, false));
    const auto regions = WrittenFaceMend::mend(input.plans, input.corners, input.numbers, input.kinds);
    EXPECT_EQ(input.written(regions).faultsAgainst(676.0, 104.0), "");
    std::size_t inner = 0;
    for (const auto& region : regions) {
        EXPECT_FALSE(region.unmended);
        std::map<std::pair<Plan, Plan>, int> runs;
        std::set<std::uint32_t> points;
        for (const std::uint32_t t : region.replaced) {
            const Face f = input.face(t);
            for (int k = 0; k < 3; ++k) {
                ++runs[{input.plans[f[k] - 1], input.plans[f[(k + 1) % 3] - 1]}];
                points.insert(f[k]);
            }
        }
        std::vector<std::pair<Plan, Plan>> outline;
        for (const auto& [side, count] : runs) {
            const auto back = runs.find({side.second, side.first});
            for (int k = count - (back == runs.end() ? 0 : back->second); k > 0; --k) {
                outline.push_back(side);
            }
        }
        std::set<std::uint32_t> used;
        for (const Face& f : region.faces) {
            used.insert(f.begin(), f.end());
        }
        for (const std::uint32_t n : points) {
            if (strictlyInside(input.plans[n - 1], outline)) {
                ++inner;
                EXPECT_TRUE(used.count(n)) << "point " << n << " inside a neighbourhood of " << region.replaced.size();
            }
        }
    }
    EXPECT_GT(inner, 5u);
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
