// The three-word mix: a flip of any one input bit flips every output bit about half the time
// (the tables take slots from the low bits and tags from the high ones), and the order of the
// words matters.
#include "orlin/support/HashMix.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <vector>

using tin::support::mixWords;

TEST(HashMixTest, EveryInputBitOfThreeWordsReachesEveryOutputBit)
{
    constexpr int samples = 1000;
    std::mt19937_64 random(7);
    // flips[input bit][output bit]: how often the output bit changed with the input bit.
    std::vector<std::array<int, 64>> flips(192);
    for (int s = 0; s < samples; ++s) {
        const std::array<std::uint64_t, 3> words{random(), random(), random()};
        const std::uint64_t h = mixWords(words[0], words[1], words[2]);
        for (int bit = 0; bit < 192; ++bit) {
            std::array<std::uint64_t, 3> flipped = words;
            flipped[bit / 64] ^= std::uint64_t(1) << (bit % 64);
            const std::uint64_t changed = h ^ mixWords(flipped[0], flipped[1], flipped[2]);
            for (int out = 0; out < 64; ++out) {
                flips[bit][out] += static_cast<int>((changed >> out) & 1u);
            }
        }
    }
    int worst = samples / 2;
    for (const auto& row : flips) {
        for (int count : row) {
            worst = std::abs(count - samples / 2) > std::abs(worst - samples / 2) ? count : worst;
        }
    }
    // Random bits would stay within about 0.08 of one half here; a mix that lets a bit reach
    // only the bits above it (a bare multiply) flips some outputs never.
    EXPECT_NEAR(static_cast<double>(worst) / samples, 0.5, 0.15);
}

TEST(HashMixTest, ThreeWordsInAnotherOrderHashApart)
{
    std::mt19937_64 random(11);
    for (int s = 0; s < 100; ++s) {
        const std::uint64_t a = random(), b = random(), c = random();
        EXPECT_NE(mixWords(a, b, c), mixWords(b, a, c));
        EXPECT_NE(mixWords(a, b, c), mixWords(a, c, b));
        EXPECT_NE(mixWords(a, b, c), mixWords(c, b, a));
    }
}
