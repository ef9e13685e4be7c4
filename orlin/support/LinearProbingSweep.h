#pragma once

#include <cstddef>
#include <cstdint>

namespace tin::support {

/**
 * Drops many entries of an open-addressing table with linear probing at once, in one walk, and
 * leaves every other entry where a probe from its home finds it.
 *
 * The table is `capacity` 64-bit entries (a power of two), 0 marking a free slot, each entry's
 * home slot being its upper 32 bits masked by capacity - 1. Before the call every probe chain is
 * unbroken (from its home to where it stands, an entry passes no free slot) and at least one
 * slot is free; `dropped(entry)` says which entries go. Returns the number dropped. The
 * survivors keep their values; each is moved back to the first free slot from its home, so
 * chains come out no longer than they were. O(capacity) and no memory of its own.
 *
 * The walk begins after a slot that was free before anything was dropped: no chain crosses
 * such a slot, so every survivor put in again finds behind it only slots already walked
 * (a slot freed by a drop would do for none of this: a chain crossing it would send a survivor
 * back into the part not yet walked, and compacting that part later would break its chain).
 */
template <class Dropped>
std::size_t sweepLinearProbing(std::uint64_t* table, std::size_t capacity, Dropped dropped)
{
    if (capacity == 0)
        return 0;
    const std::size_t mask = capacity - 1;
    std::size_t start = 0;
    while (start < capacity && table[start])
        ++start;
    if (start == capacity)
        return 0; // a full table breaks the contract; leave it as it is rather than loop
    std::size_t count = 0;
    for (std::size_t n = 1; n < capacity; ++n) {
        const std::size_t i = (start + n) & mask;
        const std::uint64_t entry = table[i];
        if (!entry)
            continue;
        table[i] = 0;
        if (dropped(entry)) {
            ++count;
            continue;
        }
        std::size_t j = static_cast<std::size_t>(entry >> 32) & mask;
        while (table[j])
            j = (j + 1) & mask;
        table[j] = entry;
    }
    return count;
}

} // namespace tin::support
