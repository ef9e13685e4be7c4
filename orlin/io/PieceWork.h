#pragma once

#include <Poco/BinaryWriter.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace tin::io {

/// The writers' work on large TINs and point sets split into pieces on a few threads of the
/// library's own, each joined before the call returns. The work given must only read what
/// other pieces read, and write only what is its own piece's.

/// Runs work(first, last) over [0, count) in contiguous pieces, one per thread (this one
/// among them; one piece only below 65,536). The first exception of a piece is thrown once
/// every piece has ended.
void forEachPiece(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work);

/// Writes the bytes gather(first, last, out) appends to `out` for each piece of `piece`
/// elements of [0, count), in order: pieces are gathered on helper threads a few ahead
/// while this thread writes (all on this thread on a machine of two cores or for fewer than
/// four pieces). An exception of gather is thrown once no helper runs any more.
void writePiecesInOrder(Poco::BinaryWriter& writer, std::size_t count, std::size_t piece,
                        const std::function<void(std::size_t, std::size_t, std::vector<char>&)>& gather);

} // namespace tin::io
