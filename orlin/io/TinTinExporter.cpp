#include "orlin/io/TinTinExporter.h"

#include "common/io/ByteOrder.h"
#include "common/exception/RuntimeException.h"
#include "common/file/TarHeaderBlock.h"
#include "common/io/FileUtil.h"
#include "common/io/SafeFileWriter.h"
#include "orlin/core/Point.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/TriangleSet.h"
#include "orlin/io/BinPointContainerExporter.h"
#include "orlin/io/PieceWork.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace tin::io {

using common::file::TarHeaderBlock;

namespace {

constexpr unsigned int META_SIZE = 37;
constexpr unsigned long long TRIANGLE_RECORD = 12;

unsigned long long pointsEntrySize(unsigned long long points) {
    return points * BinPointContainerExporter::RECORD_SIZE +
           static_cast<unsigned long long>(common::io::FileUtil::headerSize()) + 4u;
}

// Entry sizes travel in the 32-bit size of the entry header.
unsigned int checkedEntrySize(unsigned long long size) {
    if (size > UINT_MAX) {
        throw common::exception::RuntimeException("TIN too large for the TIN archive format");
    }
    return static_cast<unsigned int>(size);
}

unsigned long long framedSize(unsigned int contentBytes) {
    TarHeaderBlock block;
    block.setSize(contentBytes);
    return static_cast<unsigned long long>(TarHeaderBlock::headerSize()) + contentBytes +
           static_cast<unsigned long long>(block.offset());
}

TarHeaderBlock writeEntryHeader(Poco::BinaryWriter& writer, const char* name, unsigned int size) {
    TarHeaderBlock block;
    block.setName(name);
    block.setSize(size);
    block.write(writer);
    return block;
}

} // namespace

TinTinExporter::TinTinExporter(tin::core::Tin const& tin) : m_tin(std::make_shared<const tin::core::Tin>(tin)) {}

tin::core::Tin const& TinTinExporter::heldTin() const {
    if (!m_tin) {
        throw common::exception::RuntimeException("TinTinExporter holds no TIN");
    }
    return *m_tin;
}

void TinTinExporter::exportTin(const char* path, tin::core::Tin const& tin) const {
    // A project saves its TINs at every save, most times unchanged.
    common::io::SafeFileWriter::writeBinaryIfChanged(path, [&](std::ostream& stream) {
        Poco::BinaryWriter writer(stream, common::io::FILE_BYTE_ORDER);
        exportTin(&writer, tin);
        writer.flush();
    });
}

void TinTinExporter::exportTin(const char* path) const {
    exportTin(path, heldTin());
}

void TinTinExporter::exportTin(std::ofstream* stream, tin::core::Tin const& tin) const {
    Poco::BinaryWriter writer(*stream, common::io::FILE_BYTE_ORDER);
    exportTin(&writer, tin);
    writer.flush();
}

void TinTinExporter::exportTin(std::ofstream* stream) const {
    exportTin(stream, heldTin());
}

void TinTinExporter::writeTriangleIndices(Poco::BinaryWriter& writer, const tin::core::TriangleSet& triangles) {
    // Each triangle's corners are three pointer chases to points spread over memory. Pieces of
    // the slots are gathered on helper threads and written in order; the threads only read
    // (ids numbered before, no reference count touched). Freed slots are left out.
    writePiecesInOrder(writer, triangles.slotCount(), std::size_t(1) << 16,
                       [&triangles](std::size_t first, std::size_t last, std::vector<char>& out) {
                           out.resize(TRIANGLE_RECORD * (last - first));
                           char* at = out.data();
                           for (std::size_t k = first; k < last; ++k) {
                               if (const tin::core::Triangle* triangle = triangles.slotAt(k)) {
                                   for (int i = 0; i < 3; ++i) {
                                       const int id = triangle->point(i)->id();
                                       std::memcpy(at, &id, sizeof id);
                                       at += sizeof id;
                                   }
                               }
                           }
                           out.resize(static_cast<std::size_t>(at - out.data()));
                       });
}

std::vector<tin::core::Point const*> TinTinExporter::numberInOrderOfFirstUse(tin::core::Tin const& tin) {
    // The vertices are numbered in the order their first corner comes in the slots: corner i
    // of slot k is place 3k + i. A single walk over every corner is two pointer chases per
    // corner into memory spread wide; here the walk runs on a few threads, which only read
    // the points, and the numbering is found from the places alone:
    //  1. each vertex gets its place in the vertex table as its id, and the table is kept;
    //  2. the walk lowers each vertex's first place to the least place it is met at;
    //  3. the first places are marked in a bit set of all places, counted word by word, so
    //     that a vertex's number is the count of marks before its first place;
    //  4. each vertex takes its number (a vertex no triangle holds, UNDEFINED_ID).
    const auto& triangles = tin.allTriangles();
    const std::size_t slots = triangles.slotCount();
    if (3 * static_cast<unsigned long long>(slots) >= std::numeric_limits<std::uint32_t>::max()) {
        throw common::exception::RuntimeException("TIN too large for the TIN archive format");
    }
    std::vector<tin::core::Point*> table;
    table.reserve(static_cast<std::size_t>(tin.pointCount()));
    tin.forEachPoint([&table](tin::core::Point& point) {
        point.setId(static_cast<int>(table.size()));
        table.push_back(&point);
    });

    constexpr std::uint32_t NOT_MET = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> firstPlace(table.size(), NOT_MET);
    std::uint32_t* const first = firstPlace.data();
    const std::size_t vertices = table.size();
    forEachPiece(slots, [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const tin::core::Triangle* triangle = triangles.slotAt(k);
            if (!triangle) {
                continue;
            }
            for (int i = 0; i < 3; ++i) {
                const int id = triangle->point(i)->id();
                if (id < 0 || static_cast<std::size_t>(id) >= vertices) {
                    throw common::exception::RuntimeException("TIN archive: a corner is no vertex of the TIN");
                }
                std::uint32_t* const slot = first + id;
                const auto place = static_cast<std::uint32_t>(3 * k + static_cast<std::size_t>(i));
                std::uint32_t seen = __atomic_load_n(slot, __ATOMIC_RELAXED);
                while (place < seen &&
                       !__atomic_compare_exchange_n(slot, &seen, place, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
                }
            }
        }
    });

    const std::size_t words = (3 * slots + 63) / 64;
    std::vector<std::uint64_t> marks(words, 0);
    std::uint64_t* const mark = marks.data();
    forEachPiece(firstPlace.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t t = from; t < to; ++t) {
            if (first[t] != NOT_MET) {
                __atomic_fetch_or(mark + first[t] / 64, std::uint64_t(1) << (first[t] % 64), __ATOMIC_RELAXED);
            }
        }
    });
    // before[w]: the marks in the words ahead of word w.
    std::vector<std::uint32_t> before(words + 1, 0);
    for (std::size_t w = 0; w < words; ++w) {
        before[w + 1] = before[w] + static_cast<std::uint32_t>(__builtin_popcountll(marks[w]));
    }

    std::vector<tin::core::Point const*> points(before[words]);
    forEachPiece(table.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t t = from; t < to; ++t) {
            const std::uint32_t place = first[t];
            if (place == NOT_MET) {
                table[t]->setId(tin::core::Point::UNDEFINED_ID);
                continue;
            }
            const std::uint64_t lower = (std::uint64_t(1) << (place % 64)) - 1;
            const std::uint32_t number =
                before[place / 64] + static_cast<std::uint32_t>(__builtin_popcountll(marks[place / 64] & lower));
            points[number] = table[t];
            table[t]->setId(static_cast<int>(number));
        }
    });
    return points;
}

void TinTinExporter::exportTin(Poco::BinaryWriter* writer) const {
    exportTin(writer, heldTin());
}

void TinTinExporter::exportTin(Poco::BinaryWriter* writer, tin::core::Tin const& tin) const {
    const auto& triangles = tin.allTriangles();
    const unsigned int trianglesSize = checkedEntrySize(triangles.size() * TRIANGLE_RECORD);

    const std::vector<tin::core::Point const*> points = numberInOrderOfFirstUse(tin);
    const unsigned int pointsSize = checkedEntrySize(pointsEntrySize(points.size()));

    const TarHeaderBlock meta = writeEntryHeader(*writer, META_NAME, META_SIZE);
    writer->writeRaw(META_TEXT, META_SIZE);
    TarHeaderBlock::writeOffset(*writer, meta.offset());

    const TarHeaderBlock pointsBlock = writeEntryHeader(*writer, POINTS_NAME, pointsSize);
    BinPointContainerExporter().writePoints(*writer, points.begin(), points.end(), static_cast<int>(points.size()));
    TarHeaderBlock::writeOffset(*writer, pointsBlock.offset());

    const TarHeaderBlock trianglesBlock = writeEntryHeader(*writer, TRIANGLES_NAME, trianglesSize);
    writeTriangleIndices(*writer, triangles);
    TarHeaderBlock::writeOffset(*writer, trianglesBlock.offset());

    TarHeaderBlock::writeEndOfArchive(*writer);
}

unsigned long long TinTinExporter::size() const {
    return size(heldTin());
}

unsigned long long TinTinExporter::size(tin::core::Tin const& tin) {
    const unsigned long long points = static_cast<unsigned long long>(tin.pointCount());
    const unsigned long long triangles = tin.allTriangles().size();
    return framedSize(META_SIZE) + framedSize(checkedEntrySize(pointsEntrySize(points))) +
           framedSize(checkedEntrySize(triangles * TRIANGLE_RECORD)) +
           static_cast<unsigned long long>(TarHeaderBlock::endOfArchiveSize());
}

} // namespace tin::io
