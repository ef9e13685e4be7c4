/*
 * Splits an index range into pieces handled on helper threads. forEachPiece runs one callback over
 * contiguous slices, with the calling thread taking the first slice, and joins every helper before
 * rethrowing the first failure. writePiecesInOrder gathers fixed-size pieces into byte buffers a
 * few ahead on helper threads and writes them strictly in index order, so the output matches a
 * sequential gather.
 */
#include "orlin/io/PieceWork.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <future>
#include <thread>

namespace tin::io {

void forEachPiece(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
    const unsigned cores = std::thread::hardware_concurrency();
    // Fewer than 65536 items stay on the calling thread. Otherwise the range gets one thread per
    // core, up to 8, and at least 1 when hardware_concurrency reports 0. For 100000 items on 8
    // cores each piece is 12500.
    const std::size_t threads = count < (std::size_t(1) << 16) ? 1 : std::clamp<std::size_t>(cores, 1, 8);
    const std::size_t piece = (count + threads - 1) / threads;
    std::vector<std::future<void>> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        // min(count, ...) leaves the trailing slices empty when rounding up the piece size
        // overshoots.
        const std::size_t first = std::min(count, t * piece);
        const std::size_t last = std::min(count, first + piece);
        helpers.push_back(std::async(std::launch::async, [&work, first, last] { work(first, last); }));
    }
    std::exception_ptr failure;
    try {
        work(0, std::min(count, piece));
    } catch (...) {
        failure = std::current_exception();
    }
    // Every helper is joined, even after a failure, because each holds a reference to work. The
    // caller's own exception wins, then the earliest helper's.
    for (auto& helper : helpers) {
        try {
            helper.get();
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void writePiecesInOrder(Poco::BinaryWriter& writer, std::size_t count, std::size_t piece,
                        const std::function<void(std::size_t, std::size_t, std::vector<char>&)>& gather) {
    const std::size_t pieces = (count + piece - 1) / piece;
    const unsigned cores = std::thread::hardware_concurrency();
    // Up to four gathers run ahead, one fewer than the cores; with two cores or fewer everything
    // stays on the calling thread.
    const std::size_t ahead = cores > 2 ? std::min<std::size_t>(cores - 1, 4) : 0;
    auto write = [&writer](const std::vector<char>& bytes) {
        if (!bytes.empty()) {
            writer.writeRaw(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    };
    // Fewer than four pieces are gathered and written one at a time, reusing one buffer.
    if (ahead == 0 || pieces < 4) {
        std::vector<char> bytes;
        for (std::size_t p = 0; p < pieces; ++p) {
            bytes.clear();
            gather(p * piece, std::min(count, (p + 1) * piece), bytes);
            write(bytes);
        }
        return;
    }
    std::deque<std::future<std::vector<char>>> inFlight;
    std::size_t next = 0;
    auto launch = [&] {
        const std::size_t first = next * piece;
        const std::size_t last = std::min(count, first + piece);
        inFlight.push_back(std::async(std::launch::async, [&gather, first, last] {
            std::vector<char> bytes;
            gather(first, last, bytes);
            return bytes;
        }));
        ++next;
    };
    try {
        while (next < pieces && inFlight.size() < ahead) {
            launch();
        }
        while (!inFlight.empty()) {
            const std::vector<char> bytes = inFlight.front().get();
            inFlight.pop_front();
            // The next gather starts before this piece is written, so gathering overlaps the
            // write.
            if (next < pieces) {
                launch();
            }
            write(bytes);
        }
    } catch (...) {
        // No helper may outlive the call while reading the caller's data.
        for (auto& pending : inFlight) {
            if (pending.valid()) {
                pending.wait();
            }
        }
        throw;
    }
}

} // namespace tin::io
