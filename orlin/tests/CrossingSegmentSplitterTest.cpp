#include "orlin/util/CrossingSegmentSplitter.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using tin::util::CrossingSegmentSplitter;

namespace {

using Exact = boost::multiprecision::cpp_rational;

int sign(Exact const& v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The orientation of c against the line a-b, exact on the doubles.
int orientation(std::vector<double> const& xy, int a, int b, int c)
{
    auto at = [&xy](int v, int k) { return Exact(xy[2 * static_cast<std::size_t>(v) + k]); };
    return sign((at(b, 0) - at(a, 0)) * (at(c, 1) - at(a, 1)) - (at(c, 0) - at(a, 0)) * (at(b, 1) - at(a, 1)));
}

bool crossInInteriors(std::vector<double> const& xy, int a, int b, int c, int d)
{
    auto range = [&xy](int p, int q, int k) {
        return std::minmax(xy[2 * static_cast<std::size_t>(p) + k], xy[2 * static_cast<std::size_t>(q) + k]);
    };
    for (int k = 0; k < 2; ++k) {
        if (range(a, b, k).second < range(c, d, k).first || range(c, d, k).second < range(a, b, k).first) {
            return false;
        }
    }
    int const c1 = orientation(xy, a, b, c), d1 = orientation(xy, a, b, d);
    int const a1 = orientation(xy, c, d, a), b1 = orientation(xy, c, d, b);
    return c1 != 0 && d1 == -c1 && a1 != 0 && b1 == -a1;
}

} // namespace

TEST(CrossingSegmentSplitter, RandomSegmentsBecomePiecesThatMeetOnlyAtVertices)
{
    for (double offset : {0.0, 674500.0}) {
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> coordinate(0.0, 10.0);
        std::vector<double> xy;
        std::vector<int> segments;
        for (int k = 0; k < 60; ++k) {
            xy.push_back(offset + coordinate(rng));
            xy.push_back(offset + coordinate(rng));
            segments.push_back(k);
        }
        std::vector<double> const before = xy;
        std::vector<int> const input = segments;
        std::size_t crossings = 0; // among the input segments, counted by brute force
        for (std::size_t s = 0; s < input.size(); s += 2) {
            for (std::size_t t = s + 2; t < input.size(); t += 2) {
                crossings += crossInInteriors(xy, input[s], input[s + 1], input[t], input[t + 1]) ? 1 : 0;
            }
        }
        ASSERT_GT(crossings, 50u);

        auto const outcome = CrossingSegmentSplitter::split(xy, segments, 1e-8);
        EXPECT_TRUE(outcome.settled);
        // Random crossings lie far apart: each is a vertex of its own.
        EXPECT_EQ(outcome.made, crossings);
        EXPECT_EQ(xy.size(), before.size() + 2 * crossings);
        ASSERT_EQ(outcome.origin.size(), segments.size() / 2);
        for (std::size_t s = 0; s < segments.size(); s += 2) {
            for (std::size_t t = s + 2; t < segments.size(); t += 2) {
                EXPECT_FALSE(crossInInteriors(xy, segments[s], segments[s + 1], segments[t], segments[t + 1]));
            }
        }
        // The pieces of each input segment run from its first end to its second, in its place.
        std::size_t piece = 0;
        for (std::size_t s = 0; s < input.size() / 2; ++s) {
            ASSERT_LT(piece, outcome.origin.size());
            EXPECT_EQ(segments[2 * piece], input[2 * s]);
            while (piece + 1 < outcome.origin.size() && outcome.origin[piece + 1] == s) {
                EXPECT_EQ(segments[2 * piece + 1], segments[2 * piece + 2]);
                ++piece;
            }
            EXPECT_EQ(outcome.origin[piece], s);
            EXPECT_EQ(segments[2 * piece + 1], input[2 * s + 1]);
            ++piece;
        }
    }
}

TEST(CrossingSegmentSplitter, CrossingsNearerThanTheToleranceAreOneVertex)
{
    // Three segments through (1, 1), the third 3e-9 beside it; and a fourth crossing the first
    // 2e-9 from its end (2, 2).
    double const c = 2.0 - std::sqrt(2.0) * 1e-9;
    std::vector<double> xy{0, 0, 2, 2, 0, 2, 2, 0, 1 + 3e-9, 0, 1 + 3e-9, 2, c + 0.5, c - 0.5, c - 0.5, c + 0.5};
    std::vector<int> segments{0, 1, 2, 3, 4, 5, 6, 7};
    auto const outcome = CrossingSegmentSplitter::split(xy, segments, 1e-8);
    EXPECT_EQ(outcome.made, 1u);
    ASSERT_EQ(xy.size(), 18u);
    EXPECT_NEAR(xy[16], 1.0, 1e-8);
    EXPECT_NEAR(xy[17], 1.0, 1e-8);
    EXPECT_EQ(segments, (std::vector<int>{0, 8, 8, 1, 2, 8, 8, 3, 4, 8, 8, 5, 6, 1, 1, 7}));
}

TEST(CrossingSegmentSplitter, CrossingWithinTheToleranceOfAnyEndIsThatEnd)
{
    // A horizontal segment and a vertical one whose end lies 4.2e-9 above it, beside its middle:
    // the crossing is that end, whichever of the four ends it is (the segment with the end
    // first or second in the list, the end its first or its second). The horizontal segment
    // is cut there, the other stays whole, and no piece is as short as the tolerance.
    double const tolerance = 1e-8, gap = 4.2e-9;
    for (bool nearFirst : {true, false}) {
        for (bool nearIsSecondEnd : {true, false}) {
            SCOPED_TRACE(testing::Message() << (nearFirst ? "first" : "second") << " segment, its "
                                            << (nearIsSecondEnd ? "second" : "first") << " end");
            // Vertices: the horizontal segment's ends, then the vertical one's far end and near end.
            std::vector<double> xy{0, 0, 10, 0, 5, -5, 5, gap};
            std::vector<int> const across{0, 1};
            std::vector<int> const beside = nearIsSecondEnd ? std::vector<int>{2, 3} : std::vector<int>{3, 2};
            std::vector<int> segments = nearFirst ? beside : across;
            segments.insert(segments.end(), (nearFirst ? across : beside).begin(), (nearFirst ? across : beside).end());
            ASSERT_TRUE(crossInInteriors(xy, 0, 1, 2, 3));

            auto const outcome = CrossingSegmentSplitter::split(xy, segments, tolerance);

            EXPECT_EQ(outcome.made, 0u);
            EXPECT_EQ(xy.size(), 8u);
            std::vector<int> const cutAcross{0, 3, 3, 1};
            std::vector<int> expected = nearFirst ? beside : cutAcross;
            expected.insert(expected.end(), (nearFirst ? cutAcross : beside).begin(), (nearFirst ? cutAcross : beside).end());
            EXPECT_EQ(segments, expected);
            for (std::size_t s = 0; s + 1 < segments.size(); s += 2) {
                double const dx = xy[2 * segments[s]] - xy[2 * segments[s + 1]];
                double const dy = xy[2 * segments[s] + 1] - xy[2 * segments[s + 1] + 1];
                EXPECT_GT(std::hypot(dx, dy), tolerance) << "piece " << s / 2;
            }
        }
    }
}
