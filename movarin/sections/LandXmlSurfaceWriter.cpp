#include "movarin/sections/LandXmlSurfaceWriter.h"

#include "movarin/sections/ExportNumberFormat.h"
#include "movarin/sections/WrittenFaceMend.h"

#include "orlin/core/Point.h"
#include "orlin/core/Edge.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/support/HashMix.h"
#include "orlin/support/LinearProbingTableT.h"
#include "orlin/support/Prefetch.h"

#include <common/exception/RuntimeException.h>

#include <QByteArray>
#include <QIODevice>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace varnel {

namespace {

// Nesting of the points and faces in the document: LandXML > Surfaces > Surface >
// Definition > Pnts and Faces > P and F.
constexpr int POINT_DEPTH = 5;
// Bytes gathered before they go to the device.
constexpr std::size_t CHUNK = 1 << 16;
// Digits of a written coordinate whose thousandths are still exact in 64 bits, with room
// for the difference of two of them.
constexpr int MAX_DIGITS = 18;

/// Bytes for the device, gathered in a reused buffer and written a chunk at a time.
class ChunkedOutput {
public:
    explicit ChunkedOutput(QIODevice* device) : m_device(device) { m_bytes.resize(2 * CHUNK); }
    ~ChunkedOutput() = default;

    /// Room for `size` more bytes (at most `CHUNK`).
    char* room(std::size_t size)
    {
        if (m_used + size > m_bytes.size()) {
            flush();
        }
        return m_bytes.data() + m_used;
    }
    void commit(const char* end) { m_used = static_cast<std::size_t>(end - m_bytes.data()); }
    void append(const char* bytes, std::size_t size)
    {
        char* out = room(size);
        std::copy(bytes, bytes + size, out);
        commit(out + size);
    }
    void append(const QByteArray& bytes)
    {
        append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    void flush()
    {
        if (m_used > 0
            && m_device->write(m_bytes.data(), static_cast<qint64>(m_used))
                   != static_cast<qint64>(m_used)) {
            throw common::exception::RuntimeException("Could not write the surface");
        }
        m_used = 0;
    }

private:
    QIODevice* m_device;
    std::vector<char> m_bytes;
    std::size_t m_used = 0;
};

/// A line break and the indentation of `depth` as the writer formats, or nothing when it
/// does not.
QByteArray lineStart(const QXmlStreamWriter* writer, int depth)
{
    if (!writer->autoFormatting()) {
        return QByteArray();
    }
    const int indent = writer->autoFormattingIndent();
    const QByteArray unit = indent >= 0 ? QByteArray(indent, ' ') : QByteArray(-indent, '\t');
    return QByteArray(1, '\n') + unit.repeated(depth);
}

template <std::size_t N>
char* appendLiteral(char* out, const char (&text)[N])
{
    return std::copy(text, text + N - 1, out);
}

/// A point as written: its "y x z" in thousandths (the texts with the point taken out, so two
/// points are equal exactly when their texts are) and its number, 0 for an empty slot.
struct WrittenPoint {
    std::array<std::int64_t, 3> yxz{};
    int number = 0;
};

struct WrittenPointTraits {
    static std::size_t hashOf(const WrittenPoint& p)
    {
        return static_cast<std::size_t>(tin::support::mixWords(
            tin::support::mixWords(static_cast<std::uint64_t>(p.yxz[0]),
                                   static_cast<std::uint64_t>(p.yxz[1])),
            static_cast<std::uint64_t>(p.yxz[2])));
    }
    static bool occupied(const WrittenPoint& p) { return p.number != 0; }
};

/// The thousandths a fixed text with 3 decimals stands for.
std::int64_t thousandths(const char* begin, const char* end, double value)
{
    const bool negative = *begin == '-';
    const char* digits = negative ? begin + 1 : begin;
    if (end - digits - 1 > MAX_DIGITS) {
        throw common::exception::RuntimeException(
            "Surface point too far from the origin to be written: " + std::to_string(value));
    }
    std::int64_t result = 0;
    for (const char* c = digits; c != end; ++c) {
        if (*c != '.') {
            result = 10 * result + (*c - '0');
        }
    }
    return negative ? -result : result;
}

/// A written point's plan position in thousandths: easting, northing.
using PlanPosition = std::array<std::int64_t, 2>;

/// Twice the plan area of a, b, c as written, positive when they run counter-clockwise with
/// x the easting; exact.
__int128 doubleArea(const PlanPosition& a, const PlanPosition& b, const PlanPosition& c)
{
    const auto product = [](std::int64_t u, std::int64_t v) {
        return static_cast<__int128>(u) * static_cast<__int128>(v);
    };
    return product(b[0] - a[0], c[1] - a[1]) - product(b[1] - a[1], c[0] - a[0]);
}

/// a + b as the double nearest it and what that lost, exactly (Knuth's two-sum).
void twoSum(double a, double b, double* sum, double* lost)
{
    *sum = a + b;
    const double bPart = *sum - a;
    const double aPart = *sum - bPart;
    *lost = (a - aPart) + (b - bPart);
}

/// The sign of the TIN's own plan orientation of a, b, c: +1 counter-clockwise with x the
/// easting, -1 clockwise, 0 on one line, exactly from the doubles. Most triangles are told by
/// the rounded determinant and its error bound; the rest sum the six products of the
/// expanded determinant, each split exactly into a double and its rounding error, as a
/// growing expansion whose largest part carries the sign.
int orientationOf(const tin::core::Point& a, const tin::core::Point& b, const tin::core::Point& c)
{
    const double left = (b.x() - a.x()) * (c.y() - a.y());
    const double right = (b.y() - a.y()) * (c.x() - a.x());
    const double det = left - right;
    // Shewchuk's first error bound for the orientation determinant: (3 + 16 eps) eps.
    constexpr double ERROR_BOUND = 3.3306690738754716e-16;
    if (std::fabs(det) > ERROR_BOUND * (std::fabs(left) + std::fabs(right))) {
        return det > 0 ? 1 : -1;
    }
    const double products[6][2] = {{b.x(), c.y()},  {-b.x(), a.y()}, {-a.x(), c.y()},
                                   {-b.y(), c.x()}, {b.y(), a.x()},  {a.y(), c.x()}};
    std::array<double, 12> parts{};
    std::size_t count = 0;
    const auto grow = [&](double value) {
        double carry = value;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            double sum = 0.0;
            double lost = 0.0;
            twoSum(carry, parts[i], &sum, &lost);
            carry = sum;
            if (lost != 0.0) {
                parts[kept++] = lost;
            }
        }
        if (carry != 0.0) {
            parts[kept++] = carry;
        }
        count = kept;
    };
    for (const auto& [u, v] : products) {
        const double product = u * v;
        grow(std::fma(u, v, -product));
        grow(product);
    }
    if (count == 0) {
        return 0;
    }
    return parts[count - 1] > 0 ? 1 : -1;
}

/// A corner's text "y x z" (three fixed numbers separated by single blanks) and the key of
/// its written point.
struct WrittenText {
    char text[3 * ExportNumberFormat::MAX_CHARS + 2];
    std::size_t length = 0;
    WrittenPoint key;
    std::size_t hash = 0;

    void set(const tin::core::Point& p)
    {
        const double values[3] = {p.y(), p.x(), p.elevation()};
        char* end = text;
        for (std::size_t k = 0; k < 3; ++k) {
            char* const from = end;
            end = ExportNumberFormat::appendFixed(end, values[k]);
            key.yxz[k] = thousandths(from, end, values[k]);
            *end++ = ' ';
        }
        length = static_cast<std::size_t>(end - text - 1);
        hash = WrittenPointTraits::hashOf(key);
    }
};

/// The written points of a surface: numbered as they are first met, looked up by text.
class PointNumbering {
public:
    explicit PointNumbering(std::size_t pointCount)
    {
        m_table.reserve(pointCount);
        m_plan.reserve(pointCount);
    }

    /// Starts loading the table where `written` will be looked up.
    void prefetch(const WrittenText& written) const { m_table.prefetch(written.hash); }

    /// The number of the point written as `written`, from 1 when it is met for the first
    /// time; `isNew` says so.
    int claim(const WrittenText& written, bool* isNew)
    {
        const auto [slot, added] = m_table.claim(
            written.hash, [&](const WrittenPoint& s) { return s.yxz == written.key.yxz; });
        if (added) {
            *slot = written.key;
            slot->number = static_cast<int>(m_plan.size()) + 1;
            m_plan.push_back({written.key.yxz[1], written.key.yxz[0]});
        }
        *isNew = added;
        return slot->number;
    }

    /// The plan position of a number given out.
    const PlanPosition& plan(int number) const
    {
        return m_plan[static_cast<std::size_t>(number - 1)];
    }
    /// The plan positions of all numbers given out, number n at n - 1.
    const std::vector<PlanPosition>& plans() const { return m_plan; }

private:
    tin::support::LinearProbingTableT<WrittenPoint, WrittenPointTraits> m_table;
    std::vector<PlanPosition> m_plan;
};

/// The triangles' corners as the points pass meets them: the distinct corner objects in order
/// of first use, and for every triangle (in triangle-set order) the places of its three
/// corners in that order, so that the faces need not visit the triangles again.
struct Corners {
    std::vector<tin::core::Point*> points;
    std::vector<std::uint32_t> ofTriangles;
    /// The written number of each of `points`.
    std::vector<int> numbers;
    /// Each triangle's own orientation (`orientationOf` its corners in order).
    std::vector<std::int8_t> orientations;
};

/// `Pnts`: a `P` per written point, each corner's id its point's number. While the triangles
/// are walked, a corner's id holds its place among the corners met (an id of 0, the ids being
/// cleared first, meaning "not yet met"), so a corner shared by many triangles is formatted
/// and looked up once. The look-ups trail the texts by a few corners, so that each slot of the
/// table, met at random, is on its way to the cache by the time it is read.
void writePoints(QXmlStreamWriter* writer, const tin::core::Tin& tin, PointNumbering* numbering,
                 Corners* corners)
{
    constexpr std::size_t AHEAD = 16;
    constexpr std::size_t STAGE = 8;
    // A corner met as the k-th has the id -2 - k until the end of the walk.
    const auto place = [](int id) { return static_cast<std::uint32_t>(-2 - id); };
    tin.forEachPoint([](tin::core::Point& p) { p.setId(0); });
    const auto& triangles = tin.allTriangles();
    corners->points.reserve(static_cast<std::size_t>(tin.pointCount()));
    corners->numbers.reserve(static_cast<std::size_t>(tin.pointCount()));
    corners->ofTriangles.reserve(3 * triangles.size());
    corners->orientations.reserve(triangles.size());
    writer->writeStartElement(QStringLiteral("Pnts"));
    writer->writeCharacters(QString());
    const QByteArray indent = lineStart(writer, POINT_DEPTH);
    ChunkedOutput out(writer->device());

    std::array<WrittenText, AHEAD> texts;
    const auto settle = [&] {
        const WrittenText& text = texts[corners->numbers.size() % AHEAD];
        bool isNew = false;
        const int number = numbering->claim(text, &isNew);
        corners->numbers.push_back(number);
        if (!isNew) {
            return;
        }
        out.append(indent);
        char* c = out.room(sizeof text.text + 32);
        c = appendLiteral(c, "<P id=\"");
        c = ExportNumberFormat::appendInt(c, number);
        c = appendLiteral(c, "\">");
        c = std::copy(text.text, text.text + text.length, c);
        c = appendLiteral(c, "</P>");
        out.commit(c);
    };
    // A corner is reached from the set through its triangle and the triangle's edge, three
    // loads one after the other, each a miss in a large TIN: the triangles some places ahead
    // are loaded in three stages (the triangle, its edges, its corners), each stage a step
    // behind the one before, so that the walk finds everything it reads in the cache.
    const auto end = triangles.end();
    const auto advanced = [&](std::size_t places) {
        auto it = triangles.begin();
        for (std::size_t k = 0; k < places && it != end; ++k) {
            ++it;
        }
        return it;
    };
    auto triangleAhead = advanced(3 * STAGE);
    auto edgesAhead = advanced(2 * STAGE);
    auto cornersAhead = advanced(STAGE);
    for (const auto& triangle : triangles) {
        if (triangleAhead != end) {
            tin::support::prefetchLine(&(*triangleAhead)->edge(0));
            tin::support::prefetchLine(&(*triangleAhead)->edge(2));
            ++triangleAhead;
        }
        if (edgesAhead != end) {
            for (int i = 0; i < 3; ++i) {
                tin::support::prefetchLine(&(*edgesAhead)->edge(i)->point1());
            }
            ++edgesAhead;
        }
        if (cornersAhead != end) {
            for (int i = 0; i < 3; ++i) {
                tin::support::prefetchLine((*cornersAhead)->point(i).get());
            }
            ++cornersAhead;
        }
        for (int i = 0; i < 3; ++i) {
            tin::core::Point& p = *triangle->point(i);
            if (p.id() == 0) {
                if (corners->points.size() - corners->numbers.size() == AHEAD) {
                    settle();
                }
                WrittenText& text = texts[corners->points.size() % AHEAD];
                text.set(p);
                numbering->prefetch(text);
                p.setId(-2 - static_cast<int>(corners->points.size()));
                corners->points.push_back(&p);
            }
            corners->ofTriangles.push_back(place(p.id()));
        }
        corners->orientations.push_back(static_cast<std::int8_t>(
            orientationOf(*triangle->point(0), *triangle->point(1), *triangle->point(2))));
    }
    while (corners->numbers.size() != corners->points.size()) {
        settle();
    }
    for (std::size_t k = 0; k < corners->points.size(); ++k) {
        corners->points[k]->setId(corners->numbers[k]);
    }
    out.append(lineStart(writer, POINT_DEPTH - 1));
    out.flush();
    writer->writeEndElement();
}

/// Each triangle's written numbers in its own orientation, in place of its corners' places
/// in `corners->ofTriangles`, and its kind as written (see `WrittenFaceMend`).
std::vector<std::uint8_t> classifyFaces(Corners* corners, const PointNumbering& numbering)
{
    std::vector<std::uint8_t> kinds(corners->orientations.size());
    for (std::size_t t = 0; t < kinds.size(); ++t) {
        std::uint32_t* face = &corners->ofTriangles[3 * t];
        for (std::size_t i = 0; i < 3; ++i) {
            face[i] = static_cast<std::uint32_t>(corners->numbers[face[i]]);
        }
        const int orientation = corners->orientations[t];
        if (orientation < 0) {
            std::swap(face[1], face[2]);
        }
        const PlanPosition& a = numbering.plan(static_cast<int>(face[0]));
        const PlanPosition& b = numbering.plan(static_cast<int>(face[1]));
        const PlanPosition& c = numbering.plan(static_cast<int>(face[2]));
        if (a == b || b == c || c == a) {
            kinds[t] = WrittenFaceMend::Flat;
        } else if (orientation == 0) {
            kinds[t] = WrittenFaceMend::Unoriented;
        } else {
            kinds[t] = doubleArea(a, b, c) > 0 ? WrittenFaceMend::Kept : WrittenFaceMend::Folded;
        }
    }
    return kinds;
}

/// When the mends leave no face at all (a TIN whose outline has no area as written, its
/// faces folding onto one another), the faces as written before any mend: the schema asks for
/// one face or more, and the TIN has one of written area.
void keepOneFace(const Corners& corners, const PointNumbering& numbering,
                 const std::vector<std::uint8_t>& kinds, std::vector<WrittenFaceMend::Region>* regions)
{
    std::size_t faces = static_cast<std::size_t>(
        std::count(kinds.begin(), kinds.end(), static_cast<std::uint8_t>(WrittenFaceMend::Kept)));
    for (const auto& region : *regions) {
        faces += region.faces.size();
        for (const std::uint32_t t : region.replaced) {
            faces -= kinds[t] == WrittenFaceMend::Kept;
        }
    }
    if (faces > 0) {
        return;
    }
    for (auto& region : *regions) {
        region.unmended = true;
        region.faces.clear();
        for (const std::uint32_t t : region.replaced) {
            WrittenFaceMend::Face face{corners.ofTriangles[3 * t], corners.ofTriangles[3 * t + 1],
                                       corners.ofTriangles[3 * t + 2]};
            const __int128 area = doubleArea(numbering.plan(static_cast<int>(face[0])),
                                             numbering.plan(static_cast<int>(face[1])),
                                             numbering.plan(static_cast<int>(face[2])));
            if (area < 0) {
                std::swap(face[1], face[2]);
            }
            if (area != 0) {
                region.faces.push_back(face);
            }
        }
    }
}

/// `Faces`: an `F` per triangle that runs counter-clockwise with a written area in its own
/// orientation, in triangle-set order, and in place of the first triangle of each mended
/// neighbourhood the faces that replace it.
LandXmlSurfaceWriter::Summary writeFaces(QXmlStreamWriter* writer, Corners* corners,
                                         const PointNumbering& numbering)
{
    const std::vector<std::uint8_t> kinds = classifyFaces(corners, numbering);
    const bool anyToMend = std::any_of(kinds.begin(), kinds.end(), [](std::uint8_t k) {
        return k == WrittenFaceMend::Folded || k == WrittenFaceMend::Unoriented;
    });
    std::vector<WrittenFaceMend::Region> regions =
        anyToMend ? WrittenFaceMend::mend(numbering.plans(), corners->ofTriangles, kinds)
                  : std::vector<WrittenFaceMend::Region>();
    keepOneFace(*corners, numbering, kinds, &regions);
    // The replaced triangles in order, each with its neighbourhood.
    std::vector<std::pair<std::uint32_t, std::size_t>> replaced;
    LandXmlSurfaceWriter::Summary summary;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (const std::uint32_t t : regions[r].replaced) {
            replaced.emplace_back(t, r);
        }
        summary.replacedTriangles += regions[r].replaced.size();
        summary.droppedPoints += regions[r].droppedPoints;
        ++(regions[r].unmended ? summary.unmended : summary.mended);
    }
    std::sort(replaced.begin(), replaced.end());
    std::vector<bool> written(regions.size(), false);

    writer->writeStartElement(QStringLiteral("Faces"));
    writer->writeCharacters(QString());
    const QByteArray indent = lineStart(writer, POINT_DEPTH);
    ChunkedOutput out(writer->device());
    const auto writeFace = [&](const std::uint32_t* ids) {
        out.append(indent);
        char* c = out.room(3 * 12 + 16);
        c = appendLiteral(c, "<F>");
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                *c++ = ' ';
            }
            c = ExportNumberFormat::appendInt(c, static_cast<int>(ids[i]));
        }
        c = appendLiteral(c, "</F>");
        out.commit(c);
        ++summary.faces;
    };
    auto next = replaced.begin();
    for (std::size_t t = 0; t < kinds.size(); ++t) {
        if (next != replaced.end() && next->first == t) {
            const std::size_t r = next->second;
            ++next;
            if (!written[r]) {
                written[r] = true;
                for (const WrittenFaceMend::Face& face : regions[r].faces) {
                    writeFace(face.data());
                }
            }
        } else if (kinds[t] == WrittenFaceMend::Kept) {
            writeFace(&corners->ofTriangles[3 * t]);
        }
    }
    out.append(lineStart(writer, POINT_DEPTH - 1));
    out.flush();
    writer->writeEndElement();
    return summary;
}

/// Whether a triangle of the TIN has a written plan area; usually the first one met.
bool hasWrittenArea(const tin::core::Tin& tin)
{
    WrittenText text;
    for (const auto& triangle : tin.allTriangles()) {
        PlanPosition corners[3];
        for (int i = 0; i < 3; ++i) {
            text.set(*triangle->point(i));
            corners[i] = {text.key.yxz[1], text.key.yxz[0]};
        }
        if (doubleArea(corners[0], corners[1], corners[2]) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

LandXmlSurfaceWriter::Summary LandXmlSurfaceWriter::write(QXmlStreamWriter* writer, const tin::core::Tin& tin)
{
    // The schema asks for one face or more.
    if (!hasWrittenArea(tin)) {
        return {};
    }
    writer->writeStartElement(QStringLiteral("Definition"));
    writer->writeAttribute(QStringLiteral("surfType"), QStringLiteral("TIN"));
    PointNumbering numbering(static_cast<std::size_t>(tin.pointCount()));
    Corners corners;
    writePoints(writer, tin, &numbering, &corners);
    const Summary summary = writeFaces(writer, &corners, numbering);
    writer->writeEndElement();
    return summary;
}

} // namespace varnel
