// Segments routed through the points that lie next to them, before a triangulation run.

#include "orlin/util/NearPointSegmentSplitter.h"

#include "orlin/support/LaneThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

using tin::util::NearPointSegmentSplitter;

namespace {

constexpr double TOLERANCE = 1e-10;

struct Input {
    std::vector<double> xy;
    std::vector<int> segments;

    int add(double x, double y)
    {
        xy.push_back(x);
        xy.push_back(y);
        return static_cast<int>(xy.size() / 2 - 1);
    }
    void segment(int a, int b)
    {
        segments.push_back(a);
        segments.push_back(b);
    }
};

// The chain of pieces each input segment became, from its first end to its second.
std::vector<std::vector<int>> chains(std::vector<int> const& pieces, std::vector<int> const& original)
{
    std::vector<std::vector<int>> result;
    std::size_t p = 0;
    for (std::size_t s = 0; s < original.size() / 2 && p + 1 < pieces.size(); ++s) {
        std::vector<int> chain{pieces[p]};
        EXPECT_EQ(chain.front(), original[2 * s]);
        do {
            EXPECT_EQ(pieces[p], chain.back()) << "the pieces of a segment join end to end";
            chain.push_back(pieces[p + 1]);
            p += 2;
        } while (chain.back() != original[2 * s + 1] && p + 1 < pieces.size());
        result.push_back(chain);
    }
    EXPECT_EQ(p, pieces.size());
    return result;
}

// Brute force in long double: the vertices within `tolerance` of segment s, strictly between
// its ends, ordered along it.
std::vector<int> nearVertices(Input const& in, std::size_t s, long double tolerance)
{
    int const ia = in.segments[2 * s], ib = in.segments[2 * s + 1];
    long double const ax = in.xy[2 * ia], ay = in.xy[2 * ia + 1];
    long double const dx = in.xy[2 * ib] - ax, dy = in.xy[2 * ib + 1] - ay;
    long double const length2 = dx * dx + dy * dy;
    std::vector<std::pair<long double, int>> found;
    for (int v = 0; v < static_cast<int>(in.xy.size() / 2); ++v) {
        if (v == ia || v == ib) {
            continue;
        }
        long double const px = in.xy[2 * v] - ax, py = in.xy[2 * v + 1] - ay;
        long double const along = px * dx + py * dy;
        long double const cross = dx * py - dy * px;
        if (along > 0 && along < length2 && cross * cross < tolerance * tolerance * length2) {
            found.emplace_back(along / length2, v);
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<int> result;
    for (auto const& f : found) {
        result.push_back(f.second);
    }
    return result;
}

} // namespace

TEST(NearPointSegmentSplitter, SegmentPassesThroughEveryPointWithinTheToleranceInOrder)
{
    Input in;
    int const a = in.add(0.0, 0.0), b = in.add(10.0, 0.0);
    int const near1 = in.add(7.0, -5e-11);
    int const near2 = in.add(3.0, 1e-12);
    int const exact = in.add(5.0, 0.0);
    in.add(4.0, 2e-10);  // beyond the tolerance
    in.add(12.0, 0.0);   // on the line, beyond an end
    in.add(-1e-12, 0.0); // at an end, within rounding
    in.segment(a, b);
    std::vector<int> segments = in.segments;

    EXPECT_EQ(NearPointSegmentSplitter::split(in.xy, segments, 0, TOLERANCE), 3u);
    EXPECT_EQ(segments, (std::vector<int>{a, near2, near2, exact, exact, near1, near1, b}));
}

TEST(NearPointSegmentSplitter, RingStaysSimpleWherePointsStandNearSeveralOfItsSides)
{
    // A ring of three corners 19 m long and 3e-10 high, with points on its long side: each of
    // them also stands within the tolerance of a short side (3e-11 k / 9.8 from it), but cuts
    // only the long side it lies on. With the wider tolerance the apex stands near the long side
    // too, and cuts nothing, being a corner of the ring.
    for (double tolerance : {TOLERANCE, 1e-9}) {
        Input in;
        int const a = in.add(0.0, 0.0), b = in.add(19.0, 0.0), apex = in.add(9.8, 3e-10);
        in.segment(a, b);
        in.segment(b, apex);
        in.segment(apex, a);
        std::vector<int> bottom{a};
        for (int k = 1; k < 19; ++k) {
            bottom.push_back(in.add(k, 0.0));
        }
        bottom.push_back(b);
        for (bool holdsEveryPoint : {false, true}) {
            std::vector<int> segments = in.segments;
            EXPECT_EQ(NearPointSegmentSplitter::split(in.xy, segments, 3, tolerance, holdsEveryPoint), 18u);
            std::vector<std::vector<int>> const sides = chains(segments, in.segments);
            ASSERT_EQ(sides.size(), 3u);
            EXPECT_EQ(sides[0], bottom) << tolerance;
            EXPECT_EQ(sides[1], std::vector<int>({b, apex})) << tolerance;
            EXPECT_EQ(sides[2], std::vector<int>({apex, a})) << tolerance;
        }
    }

    // A hull's point a rounding outside a side by the measure's reckoning cuts it when the ring
    // holds every point; otherwise it is taken to lie outside.
    Input in;
    int const c0 = in.add(0.0, 0.0), c1 = in.add(4.0, 0.0), c2 = in.add(0.0, 4.0);
    int const below = in.add(2.0, -1e-11);
    in.segment(c0, c1);
    in.segment(c1, c2);
    in.segment(c2, c0);
    std::vector<int> segments = in.segments;
    EXPECT_EQ(NearPointSegmentSplitter::split(in.xy, segments, 3, TOLERANCE, false), 0u);
    EXPECT_EQ(NearPointSegmentSplitter::split(in.xy, segments, 3, TOLERANCE, true), 1u);
    EXPECT_EQ(chains(segments, in.segments)[0], std::vector<int>({c0, below, c1}));
}

TEST(NearPointSegmentSplitter, RingSideIsCutOnlyByPointsOnItsInnerSide)
{
    // The same square, run both ways round; a point just inside and one just outside the
    // bottom side, and a breakline along the bottom passing both and the corners.
    for (bool counterClockwise : {true, false}) {
        Input in;
        int const c0 = in.add(0.0, 0.0), c1 = in.add(4.0, 0.0), c2 = in.add(4.0, 4.0), c3 = in.add(0.0, 4.0);
        int const inside = in.add(1.0, 1e-11), outside = in.add(3.0, -1e-11);
        std::vector<int> ring = counterClockwise ? std::vector<int>{c0, c1, c2, c3, c0} : std::vector<int>{c0, c3, c2, c1, c0};
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            in.segment(ring[i], ring[i + 1]);
        }
        int const left = in.add(-1.0, 0.0), right = in.add(5.0, 0.0);
        in.segment(left, right);
        std::vector<int> segments = in.segments;

        EXPECT_EQ(NearPointSegmentSplitter::split(in.xy, segments, 4, TOLERANCE), 5u);
        std::vector<int> expected;
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            bool const bottom = std::min(ring[i], ring[i + 1]) == c0 && std::max(ring[i], ring[i + 1]) == c1;
            expected.push_back(ring[i]);
            if (bottom) {
                expected.push_back(inside);
                expected.push_back(inside);
            }
            expected.push_back(ring[i + 1]);
        }
        expected.insert(expected.end(), {left, c0, c0, inside, inside, outside, outside, c1, c1, right});
        EXPECT_EQ(segments, expected) << (counterClockwise ? "counter-clockwise" : "clockwise");
    }
}

namespace {

// Long diagonal, short and axis-parallel segments among scattered points, many of them put
// within a few tolerances of a segment (some of those inside it, some just beyond), at survey
// coordinates; `filler` more scattered points (next to no segment) among the near ones.
Input scatteredSurvey(double tolerance, std::size_t filler)
{
    double const east = 674500.0, north = 1206700.0;
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Input in;
    int const first = 0;
    for (int i = 0; i < 400; ++i) {
        in.add(east + 200.0 * unit(rng), north + 200.0 * unit(rng));
    }
    for (int s = 0; s < 60; ++s) {
        int const a = first + static_cast<int>(unit(rng) * 400) % 400;
        int b = first + static_cast<int>(unit(rng) * 400) % 400;
        if (s % 5 == 0) {
            b = in.add(in.xy[2 * a] + (s % 10 == 0 ? 30.0 : 0.0), in.xy[2 * a + 1] + (s % 10 == 0 ? 0.0 : 30.0));
        }
        if (a != b) {
            in.segment(a, b);
        }
    }
    std::size_t const count = in.segments.size() / 2;
    for (int k = 0; k < 1500; ++k) {
        std::size_t const s = static_cast<std::size_t>(unit(rng) * count) % count;
        int const ia = in.segments[2 * s], ib = in.segments[2 * s + 1];
        double const ax = in.xy[2 * ia], ay = in.xy[2 * ia + 1];
        double const dx = in.xy[2 * ib] - ax, dy = in.xy[2 * ib + 1] - ay;
        double const length = std::hypot(dx, dy);
        double const t = unit(rng) * 1.1 - 0.05;
        double const off = (unit(rng) * 4.0 - 2.0) * tolerance;
        in.add(ax + t * dx - off * dy / length, ay + t * dy + off * dx / length);
        for (std::size_t f = 0; f < filler / 1500; ++f) {
            in.add(east + 200.0 * unit(rng), north + 200.0 * unit(rng));
        }
    }
    return in;
}

void expectWhatBruteForceFinds(Input const& in, double tolerance)
{
    std::vector<int> segments = in.segments;
    std::size_t const cuts = NearPointSegmentSplitter::split(in.xy, segments, 0, TOLERANCE);
    std::vector<std::vector<int>> got = chains(segments, in.segments);
    std::size_t const count = in.segments.size() / 2;
    ASSERT_EQ(got.size(), count);
    std::size_t expectedCuts = 0;
    for (std::size_t s = 0; s < count; ++s) {
        std::vector<int> want = nearVertices(in, s, tolerance);
        expectedCuts += want.size();
        std::vector<int> inner(got[s].begin() + 1, got[s].end() - 1);
        EXPECT_EQ(inner, want) << "segment " << s;
    }
    EXPECT_EQ(cuts, expectedCuts);
    EXPECT_GT(expectedCuts, 300u);
}

// At these coordinates the tolerance is four units in the last place of the largest one.
double surveyTolerance()
{
    double const largest = 1206700.0 + 230.0;
    return 4.0 * (std::nextafter(largest, 2e6) - largest);
}

} // namespace

TEST(NearPointSegmentSplitter, GridFindsWhatBruteForceFindsAtSurveyCoordinates)
{
    double const tolerance = surveyTolerance();
    ASSERT_GT(tolerance, 9e-10);
    expectWhatBruteForceFinds(scatteredSurvey(tolerance, 0), tolerance);
}

namespace {

// Helper threads forced for the life of the object.
struct LanesFor {
    explicit LanesFor(int threads) { tin::support::LaneThreads::setForTests(threads); }
    ~LanesFor() { tin::support::LaneThreads::setForTests(-1); }
};

} // namespace

TEST(NearPointSegmentSplitter, PointsLookedAtSideBySideFindWhatBruteForceFinds)
{
    // Enough points for helper threads to share them.
    LanesFor const lanes(2);
    double const tolerance = surveyTolerance();
    expectWhatBruteForceFinds(scatteredSurvey(tolerance, 400000), tolerance);
}

TEST(NearPointSegmentSplitter, NoSegmentsOrNoNearPointsLeaveTheListAlone)
{
    Input in;
    int const a = in.add(0.0, 0.0), b = in.add(1.0, 1.0);
    in.add(0.5, 0.5 + 1e-9);
    std::vector<int> none;
    EXPECT_EQ(NearPointSegmentSplitter::split(in.xy, none, 0, TOLERANCE), 0u);
    EXPECT_TRUE(none.empty());
    in.segment(a, b);
    in.segment(b, b); // no length: nothing lies strictly between its ends
    std::vector<int> segments = in.segments;
    EXPECT_EQ(NearPointSegmentSplitter::split(in.xy, segments, 0, TOLERANCE), 0u);
    EXPECT_EQ(segments, in.segments);
}
