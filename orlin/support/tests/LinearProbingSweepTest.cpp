#include "orlin/support/LinearProbingSweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

using tin::support::sweepLinearProbing;

namespace {

std::uint64_t entry(std::uint64_t home, std::uint64_t id)
{
    return home << 32 | id;
}

// Puts an entry in the way an open-addressing table does: the first free slot from its home.
void insert(std::vector<std::uint64_t>& table, std::uint64_t e)
{
    const std::size_t mask = table.size() - 1;
    std::size_t i = static_cast<std::size_t>(e >> 32) & mask;
    while (table[i])
        i = (i + 1) & mask;
    table[i] = e;
}

// How many slots a probe for e walks past before it reaches e, or -1 when a free slot (or a
// whole lap) comes first: the look-up of the table's owner would miss it.
long probeDistance(const std::vector<std::uint64_t>& table, std::uint64_t e)
{
    const std::size_t mask = table.size() - 1;
    std::size_t i = static_cast<std::size_t>(e >> 32) & mask;
    for (long d = 0; d < static_cast<long>(table.size()); ++d, i = (i + 1) & mask) {
        if (table[i] == e)
            return d;
        if (!table[i])
            return -1;
    }
    return -1;
}

std::multiset<std::uint64_t> entriesOf(const std::vector<std::uint64_t>& table)
{
    std::multiset<std::uint64_t> all;
    for (std::uint64_t e : table)
        if (e)
            all.insert(e);
    return all;
}

} // namespace

TEST(LinearProbingSweepTest, SurvivorsBehindASlotFreedByTheSweepStayFound)
{
    // Eight slots. Slot 1 holds a dropped entry, and the chain of B (home 6, standing on 2)
    // crosses it after wrapping round the end; C stands one slot after its home, which a
    // dropped entry held. Slots 3 and 4 were free all along.
    const std::uint64_t a = entry(0, 1), b = entry(6, 2), c = entry(5, 3), d = entry(7, 4);
    const std::uint64_t gone1 = entry(7, 5), gone2 = entry(5, 6);
    std::vector<std::uint64_t> table = {a, gone1, b, 0, 0, gone2, c, d};
    for (std::uint64_t e : {a, b, c, d, gone1, gone2})
        ASSERT_GE(probeDistance(table, e), 0) << "the table to sweep is itself sound";

    const std::size_t dropped
        = sweepLinearProbing(table.data(), table.size(), [&](std::uint64_t e) { return e == gone1 || e == gone2; });

    EXPECT_EQ(dropped, 2u);
    EXPECT_EQ(entriesOf(table), (std::multiset<std::uint64_t>{a, b, c, d}));
    for (std::uint64_t e : {a, b, c, d})
        EXPECT_GE(probeDistance(table, e), 0) << "entry of home " << (e >> 32) << " lost";
    EXPECT_EQ(table[5], c) << "C moves back onto its home";
    EXPECT_EQ(table[6], b) << "B moves back to the first free slot from its home";
}

TEST(LinearProbingSweepTest, EveryTableOfClusteredHomesKeepsItsSurvivorsFindable)
{
    // Homes drawn from a few clusters, one of them at the end of the table, so that chains are
    // long, wrap round and run into each other; loads up to 3/4; any share dropped.
    std::mt19937 random(17);
    for (int round = 0; round < 4000; ++round) {
        const std::size_t capacity = std::size_t(8) << (round % 4);
        std::vector<std::uint64_t> table(capacity, 0);
        const std::size_t count = 1 + random() % (capacity * 3 / 4);
        std::vector<std::uint64_t> centres = {capacity - 2, random() % capacity, random() % capacity};
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t home = (centres[random() % 3] + random() % 3) % capacity;
            insert(table, entry(home, k + 1));
        }
        const unsigned share = random() % 5;
        std::set<std::uint64_t> gone;
        std::multiset<std::uint64_t> kept;
        std::vector<long> before;
        for (std::uint64_t e : table) {
            if (!e)
                continue;
            if (random() % 4 < share)
                gone.insert(e);
            else
                kept.insert(e);
        }
        for (std::uint64_t e : kept)
            before.push_back(probeDistance(table, e));

        const std::size_t dropped
            = sweepLinearProbing(table.data(), table.size(), [&](std::uint64_t e) { return gone.count(e) != 0; });

        ASSERT_EQ(dropped, gone.size()) << "round " << round;
        ASSERT_EQ(entriesOf(table), kept) << "round " << round;
        std::size_t k = 0;
        for (std::uint64_t e : kept) {
            const long after = probeDistance(table, e);
            ASSERT_GE(after, 0) << "round " << round << ": entry of home " << (e >> 32) << " lost";
            ASSERT_LE(after, before[k++]) << "round " << round << ": a chain grew";
        }
    }
}

TEST(LinearProbingSweepTest, NothingDroppedLeavesTheTableAndEverythingDroppedEmptiesIt)
{
    std::vector<std::uint64_t> table(16, 0);
    for (std::uint64_t k = 1; k <= 12; ++k)
        insert(table, entry(15 - k % 3, k));
    const std::vector<std::uint64_t> original = table;
    EXPECT_EQ(sweepLinearProbing(table.data(), table.size(), [](std::uint64_t) { return false; }), 0u);
    EXPECT_EQ(table, original);
    EXPECT_EQ(sweepLinearProbing(table.data(), table.size(), [](std::uint64_t) { return true; }), 12u);
    EXPECT_EQ(table, std::vector<std::uint64_t>(16, 0));
}
