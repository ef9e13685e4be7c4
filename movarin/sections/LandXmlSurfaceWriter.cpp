#include "movarin/sections/LandXmlSurfaceWriter.h"

#include "movarin/sections/ExportNumberFormat.h"
#include "movarin/sections/WrittenFaceMend.h"
#include "movarin/sections/WrittenOutline.h"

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
    explicit PointNumbering(std::size_t pointCount) { m_table.reserve(pointCount); }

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
            slot->number = ++m_count;
        }
        *isNew = added;
        return slot->number;
    }

    /// How many numbers were given out.
    int count() const { return m_count; }

private:
    tin::support::LinearProbingTableT<WrittenPoint, WrittenPointTraits> m_table;
    int m_count = 0;
};

/// The triangles' corners as the points pass meets them: the distinct corner objects in order
/// of first use, and for every triangle (in triangle-set order) the places of its three
/// corners in that order, so that the faces need not visit the triangles again.
struct Corners {
    std::vector<tin::core::Point*> points;
    std::vector<std::uint32_t> ofTriangles;
    /// The written number and the written plan position of each of `points`.
    std::vector<int> numbers;
    std::vector<PlanPosition> plans;
    /// Each triangle's kind as written (`WrittenFaceMend`), with `WrittenFaceMend::TURNED`
    /// when its corners run clockwise in the TIN's own orientation.
    std::vector<std::uint8_t> kinds;
    /// The triangles that are folded or unoriented as written.
    std::size_t toMend = 0;
    /// The corners of the triangles without written plan area.
    std::vector<std::uint32_t> flatCorners;
};

/// The "y x z" text of each written point, by number - 1, kept until the faces have told
/// which points are written and in which order.
class PointTexts {
public:
    void reserve(std::size_t points)
    {
        m_ends.reserve(points);
        m_bytes.reserve(28 * points);
    }
    void add(const char* text, std::size_t length)
    {
        m_bytes.insert(m_bytes.end(), text, text + length);
        m_ends.push_back(m_bytes.size());
    }
    /// The text of the point numbered `number`, and its length.
    const char* text(int number, std::size_t* length) const
    {
        const auto k = static_cast<std::size_t>(number - 1);
        const std::size_t begin = k == 0 ? 0 : m_ends[k - 1];
        *length = m_ends[k] - begin;
        return m_bytes.data() + begin;
    }

private:
    std::vector<char> m_bytes;
    std::vector<std::size_t> m_ends;
};

/// A one-to-one mix of a corner's place, for `NearOutline`.
std::uint64_t spread(std::uint32_t place)
{
    std::uint64_t h = (std::uint64_t{place} + 1) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return h * 0xBF58476D1CE4E5B9ull;
}

/// Whether a triangle is far enough from flat that rounding its corners to thousandths
/// leaves its orientation and area: +1 or -1, its orientation then; 0 when it is not (or not
/// sure). Rounding moves each coordinate by half a thousandth at most, so twice the area moves
/// by at most (|dx| + |dy| of two sides from the first corner) thousandths plus 2e-6 m², and
/// the doubles' own arithmetic by far less; a triangle with room beyond both is told by its
/// doubles alone, without looking up its written corners.
int clearOrientation(const tin::core::Point* const (&corners)[3])
{
    const double ax = corners[0]->x(), ay = corners[0]->y();
    const double ux = corners[1]->x() - ax, uy = corners[1]->y() - ay;
    const double vx = corners[2]->x() - ax, vy = corners[2]->y() - ay;
    const double left = ux * vy;
    const double right = uy * vx;
    const double det = left - right;
    const double spread = std::fabs(ux) + std::fabs(uy) + std::fabs(vx) + std::fabs(vy);
    // The differences are inexact by up to an ulp of the largest coordinate (a ten-millionth
    // of a millimetre at a thousand kilometres), the products by their own rounding.
    const double magnitude = std::max(std::fabs(ax), std::fabs(ay)) + spread;
    const double room = (1e-3 + 1e-15 * magnitude) * spread + 2e-6 + 1e-15 * (std::fabs(left) + std::fabs(right));
    if (det > room) {
        return 1;
    }
    return det < -room ? -1 : 0;
}

/// The kind as written of a triangle whose corners are `corners` and whose written plan
/// positions are a, b, c (`WrittenFaceMend`), for one that `clearOrientation` does not tell.
std::uint8_t kindOf(const tin::core::Point* const (&corners)[3], const PlanPosition& a, const PlanPosition& b,
                    const PlanPosition& c)
{
    if (a == b || b == c || c == a) {
        return WrittenFaceMend::Flat;
    }
    const __int128 area = doubleArea(a, b, c);
    const int orientation = orientationOf(*corners[0], *corners[1], *corners[2]);
    if (orientation == 0) {
        return WrittenFaceMend::Unoriented;
    }
    if (orientation > 0) {
        return area > 0 ? WrittenFaceMend::Kept : WrittenFaceMend::Folded;
    }
    return WrittenFaceMend::TURNED | (area < 0 ? WrittenFaceMend::Kept : WrittenFaceMend::Folded);
}

/// The walk over the triangles: each distinct written text numbered as first met, with its
/// text kept (`texts`), and the corners with their numbers and the triangles' kinds
/// (`corners`). While the triangles are walked, a corner's id holds its place among the
/// corners met (an id of 0, the ids being cleared first, meaning "not yet met"), so a corner
/// shared by many triangles is formatted and looked up once; afterwards every corner's id is
/// 0. The look-ups trail the texts by a few corners, so that each slot of the table, met at
/// random, is on its way to the cache by the time it is read.
void numberCorners(const tin::core::Tin& tin, PointNumbering* numbering, Corners* corners, PointTexts* pointTexts,
                   std::vector<int>* formerIds)
{
    constexpr std::size_t AHEAD = 16;
    constexpr std::size_t STAGE = 8;
    // A corner met as the k-th has the id -2 - k until the end of the walk.
    const auto place = [](int id) { return static_cast<std::uint32_t>(-2 - id); };
    if (formerIds) {
        formerIds->reserve(static_cast<std::size_t>(tin.pointCount()));
        tin.forEachPoint([formerIds](tin::core::Point& p) {
            formerIds->push_back(p.id());
            p.setId(0);
        });
    } else {
        tin.forEachPoint([](tin::core::Point& p) { p.setId(0); });
    }
    const auto& triangles = tin.allTriangles();
    corners->points.reserve(static_cast<std::size_t>(tin.pointCount()));
    corners->numbers.reserve(static_cast<std::size_t>(tin.pointCount()));
    corners->plans.reserve(static_cast<std::size_t>(tin.pointCount()));
    corners->ofTriangles.reserve(3 * triangles.size());
    corners->kinds.reserve(triangles.size());
    pointTexts->reserve(static_cast<std::size_t>(tin.pointCount()));

    std::array<WrittenText, AHEAD> texts;
    const auto settle = [&] {
        const WrittenText& text = texts[corners->numbers.size() % AHEAD];
        bool isNew = false;
        const int number = numbering->claim(text, &isNew);
        corners->numbers.push_back(number);
        if (isNew) {
            pointTexts->add(text.text, text.length);
        }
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
        const tin::core::Point* own[3];
        std::uint32_t at[3];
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
                corners->plans.push_back({text.key.yxz[1], text.key.yxz[0]});
            }
            own[i] = &p;
            at[i] = place(p.id());
            corners->ofTriangles.push_back(at[i]);
        }
        // The kind while the corners are at hand; their written positions are looked up only
        // for the few triangles close to flat.
        const int clear = clearOrientation(own);
        if (clear != 0) {
            corners->kinds.push_back(clear > 0 ? WrittenFaceMend::Kept : WrittenFaceMend::TURNED | WrittenFaceMend::Kept);
        } else {
            const std::uint8_t kind = kindOf(own, corners->plans[at[0]], corners->plans[at[1]], corners->plans[at[2]]);
            corners->kinds.push_back(kind);
            const std::uint8_t bare = kind & ~WrittenFaceMend::TURNED;
            corners->toMend += bare == WrittenFaceMend::Folded || bare == WrittenFaceMend::Unoriented ? 1 : 0;
            if (bare == WrittenFaceMend::Flat) {
                corners->flatCorners.insert(corners->flatCorners.end(), at, at + 3);
            }
        }
    }
    while (corners->numbers.size() != corners->points.size()) {
        settle();
    }
    for (tin::core::Point* p : corners->points) {
        p->setId(0);
    }
}

/// The places of a triangle's corners in its own orientation.
std::array<std::uint32_t, 3> placesOf(const Corners& corners, std::size_t t)
{
    const std::uint32_t* at = &corners.ofTriangles[3 * t];
    if (corners.kinds[t] & WrittenFaceMend::TURNED) {
        return {at[0], at[2], at[1]};
    }
    return {at[0], at[1], at[2]};
}

/// A triangle's written numbers in its own orientation.
WrittenFaceMend::Face numbersOf(const Corners& corners, std::size_t t)
{
    const std::array<std::uint32_t, 3> at = placesOf(corners, t);
    return {static_cast<std::uint32_t>(corners.numbers[at[0]]), static_cast<std::uint32_t>(corners.numbers[at[1]]),
            static_cast<std::uint32_t>(corners.numbers[at[2]])};
}

/// Which sides of the written faces `writeFaces` hands to `WrittenOutline`: those between two
/// corners near the outline. Every side of the outline as written is among them. For, with
/// every face counter-clockwise, the sides of the written faces add up (a side run both ways
/// cancelling) to those of the TIN's triangles of written area, each in its own orientation (a
/// mended neighbourhood runs its outline side for side, and a triangle without written area
/// runs its sides between two plan positions once each way); and of those, in a TIN whose
/// triangles overlap nowhere, a side that two such triangles hold cancels, which leaves the
/// sides that one triangle holds (the TIN's outline) and those shared with a triangle without
/// written area. Their ends are near the outline: the corners with odd sides and those of the
/// triangles without written area. And every side is handed over with all its runs or none:
/// for a face of the TIN, by whether its two corners are near; for a face of a mended
/// neighbourhood (whose corners are taken by number, and may be other points at the same plan
/// positions), by whether the plan positions of its ends are those of corners near the
/// outline, and so also for the TIN's faces around it, whose corners it shares.
class NearOutline {
public:
    explicit NearOutline(const Corners& corners) : m_near(corners.plans.size(), 0)
    {
        markOddSides(corners);
        for (const std::uint32_t k : corners.flatCorners) {
            m_near[k] = 1;
        }
        std::size_t count = 0;
        for (const std::uint8_t n : m_near) {
            count += n;
        }
        m_positions.reserve(count);
        for (std::size_t k = 0; k < m_near.size(); ++k) {
            if (m_near[k]) {
                const PlanPosition& p = corners.plans[k];
                const auto [slot, added] = m_positions.claim(hashOf(p), [&](const Slot& s) { return s.plan == p; });
                if (added) {
                    *slot = {p, true};
                }
            }
        }
    }

    /// Whether the corner at `place` is near the outline (of a face of the TIN).
    bool corner(std::uint32_t place) const { return m_near[place] != 0; }
    /// Whether a corner near the outline stands at `p` (of a face of a mended neighbourhood).
    bool position(const PlanPosition& p) const
    {
        return m_positions.find(hashOf(p), [&](const Slot& s) { return s.plan == p; }) != nullptr;
    }
    /// The corners of the triangles of mended neighbourhoods taken by their plan positions.
    void byPosition(const Corners& corners, const std::vector<WrittenFaceMend::Region>& regions)
    {
        for (const auto& region : regions) {
            for (const std::uint32_t t : region.replaced) {
                for (std::size_t i = 0; i < 3; ++i) {
                    const std::uint32_t place = corners.ofTriangles[3 * std::size_t{t} + i];
                    m_near[place] = position(corners.plans[place]) ? 1 : 0;
                }
            }
        }
    }

private:
    /// The corners with sides that an odd number of triangles hold (the TIN's outline). Per
    /// corner, the other ends of its sides folded into one word as the exclusive or of a
    /// one-to-one mix of their places, so that a side that two triangles hold cancels: not 0
    /// at a corner with two odd sides, and at one with more but for a chance of 2^-64 (a
    /// corner missed leaves sides out of `WrittenOutline`, whose ends then have sides arriving
    /// without sides leaving: a place counted, never one missed). Folded in a pass of its own
    /// after the walk over the TIN, whose loads would push these words out of the cache.
    void markOddSides(const Corners& corners)
    {
        std::vector<std::uint64_t> odd(m_near.size(), 0);
        for (std::size_t k = 0; k < corners.ofTriangles.size(); k += 3) {
            const std::uint32_t* at = &corners.ofTriangles[k];
            const std::uint64_t mixed[3] = {spread(at[0]), spread(at[1]), spread(at[2])};
            odd[at[0]] ^= mixed[1] ^ mixed[2];
            odd[at[1]] ^= mixed[2] ^ mixed[0];
            odd[at[2]] ^= mixed[0] ^ mixed[1];
        }
        for (std::size_t k = 0; k < m_near.size(); ++k) {
            m_near[k] = odd[k] != 0 ? 1 : 0;
        }
    }

    struct Slot {
        PlanPosition plan{};
        bool full = false;
    };
    static std::size_t hashOf(const PlanPosition& p)
    {
        return static_cast<std::size_t>(
            tin::support::mixWords(static_cast<std::uint64_t>(p[0]), static_cast<std::uint64_t>(p[1])));
    }
    struct Traits {
        static std::size_t hashOf(const Slot& s) { return NearOutline::hashOf(s.plan); }
        static bool occupied(const Slot& s) { return s.full; }
    };

    std::vector<std::uint8_t> m_near;
    tin::support::LinearProbingTableT<Slot, Traits> m_positions;
};

/// When the mends leave no face at all (a TIN whose outline has no area as written, its
/// faces folding onto one another), the faces as written before any mend: the schema asks for
/// one face or more, and the TIN has one of written area.
void keepOneFace(const Corners& corners, const std::vector<PlanPosition>& plans,
                 std::vector<WrittenFaceMend::Region>* regions)
{
    const auto kept = [&](std::size_t t) { return (corners.kinds[t] & ~WrittenFaceMend::TURNED) == WrittenFaceMend::Kept; };
    std::size_t faces = 0;
    for (std::size_t t = 0; t < corners.kinds.size(); ++t) {
        faces += kept(t) ? 1 : 0;
    }
    for (const auto& region : *regions) {
        faces += region.faces.size();
        for (const std::uint32_t t : region.replaced) {
            faces -= kept(t) ? 1 : 0;
        }
    }
    if (faces > 0) {
        return;
    }
    for (auto& region : *regions) {
        region.unmended = true;
        region.faces.clear();
        for (const std::uint32_t t : region.replaced) {
            WrittenFaceMend::Face face = numbersOf(corners, t);
            const __int128 area = doubleArea(plans[face[0] - 1], plans[face[1] - 1], plans[face[2] - 1]);
            if (area < 0) {
                std::swap(face[1], face[2]);
            }
            if (area != 0) {
                region.faces.push_back(face);
            }
        }
    }
}

/// The mended neighbourhoods, when there are triangles to mend, and then the written points'
/// plan positions by number - 1 (`plans`); otherwise none.
std::vector<WrittenFaceMend::Region> mend(const Corners& corners, const PointNumbering& numbering,
                                          std::vector<PlanPosition>* plans)
{
    if (corners.toMend == 0) {
        return {};
    }
    plans->resize(static_cast<std::size_t>(numbering.count()));
    for (std::size_t k = 0; k < corners.points.size(); ++k) {
        (*plans)[static_cast<std::size_t>(corners.numbers[k] - 1)] = corners.plans[k];
    }
    std::vector<WrittenFaceMend::Region> regions =
        WrittenFaceMend::mend(*plans, corners.ofTriangles, corners.numbers, corners.kinds);
    keepOneFace(corners, *plans, &regions);
    return regions;
}

/// The faces in the order they are written: an `F` per triangle that runs counter-clockwise
/// with a written area in its own orientation, in triangle-set order, and in place of the
/// first triangle of each mended neighbourhood the faces that replace it. `visit` gets each
/// face's points by their numbers as met, and the places of its corners for a face of the
/// TIN (null for a face of a neighbourhood).
template <class Visit>
void visitFaces(const Corners& corners, const std::vector<WrittenFaceMend::Region>& regions, Visit visit)
{
    // The replaced triangles in order, each with its neighbourhood.
    std::vector<std::pair<std::uint32_t, std::size_t>> replaced;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (const std::uint32_t t : regions[r].replaced) {
            replaced.emplace_back(t, r);
        }
    }
    std::sort(replaced.begin(), replaced.end());
    std::vector<bool> written(regions.size(), false);
    auto next = replaced.begin();
    for (std::size_t t = 0; t < corners.kinds.size(); ++t) {
        if (next != replaced.end() && next->first == t) {
            const std::size_t r = next->second;
            ++next;
            if (!written[r]) {
                written[r] = true;
                for (const WrittenFaceMend::Face& face : regions[r].faces) {
                    visit(face, nullptr);
                }
            }
        } else if ((corners.kinds[t] & ~WrittenFaceMend::TURNED) == WrittenFaceMend::Kept) {
            const std::array<std::uint32_t, 3> at = placesOf(corners, t);
            visit(WrittenFaceMend::Face{static_cast<std::uint32_t>(corners.numbers[at[0]]),
                                        static_cast<std::uint32_t>(corners.numbers[at[1]]),
                                        static_cast<std::uint32_t>(corners.numbers[at[2]])},
                  &at);
        }
    }
}

/// The numbers the points are written with, by their numbers as met - 1: from 1 in order of
/// first use over the faces (`visitFaces`), 0 for a point that no face uses (a corner of
/// triangles without written area alone, a point a mend left out). `count` gets how many.
std::vector<std::uint32_t> numbersByUse(const Corners& corners, const std::vector<WrittenFaceMend::Region>& regions,
                                        const PointNumbering& numbering, int* count)
{
    std::vector<std::uint32_t> byUse(static_cast<std::size_t>(numbering.count()), 0);
    std::uint32_t used = 0;
    visitFaces(corners, regions, [&](const WrittenFaceMend::Face& face, const std::array<std::uint32_t, 3>*) {
        for (const std::uint32_t met : face) {
            std::uint32_t& number = byUse[met - 1];
            if (number == 0) {
                number = ++used;
            }
        }
    });
    *count = static_cast<int>(used);
    return byUse;
}

/// `Pnts`: a `P` per point that a face uses, in the order of `byUse`.
void writePoints(QXmlStreamWriter* writer, const PointTexts& texts, const std::vector<std::uint32_t>& byUse,
                 int count)
{
    std::vector<int> metAs(static_cast<std::size_t>(count), 0);
    for (std::size_t k = 0; k < byUse.size(); ++k) {
        if (byUse[k] != 0) {
            metAs[byUse[k] - 1] = static_cast<int>(k + 1);
        }
    }
    writer->writeStartElement(QStringLiteral("Pnts"));
    writer->writeCharacters(QString());
    const QByteArray indent = lineStart(writer, POINT_DEPTH);
    ChunkedOutput out(writer->device());
    for (int number = 1; number <= count; ++number) {
        std::size_t length = 0;
        const char* text = texts.text(metAs[static_cast<std::size_t>(number - 1)], &length);
        out.append(indent);
        char* c = out.room(length + 32);
        c = appendLiteral(c, "<P id=\"");
        c = ExportNumberFormat::appendInt(c, number);
        c = appendLiteral(c, "\">");
        c = std::copy(text, text + length, c);
        c = appendLiteral(c, "</P>");
        out.commit(c);
    }
    out.append(lineStart(writer, POINT_DEPTH - 1));
    out.flush();
    writer->writeEndElement();
}

/// `Faces`, as `visitFaces` gives them, with the points' numbers of `byUse`. The sides of the
/// faces near the outline (`near`) go to `WrittenOutline`, which finds where the outline as
/// written meets itself.
std::size_t writeFaces(QXmlStreamWriter* writer, const Corners& corners,
                       const std::vector<WrittenFaceMend::Region>& regions, const std::vector<PlanPosition>& plans,
                       const std::vector<std::uint32_t>& byUse, const NearOutline& near)
{
    WrittenOutline outline;
    writer->writeStartElement(QStringLiteral("Faces"));
    writer->writeCharacters(QString());
    const QByteArray indent = lineStart(writer, POINT_DEPTH);
    ChunkedOutput out(writer->device());
    visitFaces(corners, regions, [&](const WrittenFaceMend::Face& face, const std::array<std::uint32_t, 3>* at) {
        out.append(indent);
        char* c = out.room(3 * 12 + 16);
        c = appendLiteral(c, "<F>");
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                *c++ = ' ';
            }
            c = ExportNumberFormat::appendInt(c, static_cast<int>(byUse[face[static_cast<std::size_t>(i)] - 1]));
        }
        c = appendLiteral(c, "</F>");
        out.commit(c);
        if (!at) {
            const PlanPosition* on[3] = {&plans[face[0] - 1], &plans[face[1] - 1], &plans[face[2] - 1]};
            const bool close[3] = {near.position(*on[0]), near.position(*on[1]), near.position(*on[2])};
            for (int k = 0; k < 3; ++k) {
                if (close[k] && close[(k + 1) % 3]) {
                    outline.add(*on[k], *on[(k + 1) % 3]);
                }
            }
            return;
        }
        const bool close[3] = {near.corner((*at)[0]), near.corner((*at)[1]), near.corner((*at)[2])};
        if (close[0] + close[1] + close[2] >= 2) {
            for (int k = 0; k < 3; ++k) {
                if (close[k] && close[(k + 1) % 3]) {
                    outline.add(corners.plans[(*at)[k]], corners.plans[(*at)[(k + 1) % 3]]);
                }
            }
        }
    });
    out.append(lineStart(writer, POINT_DEPTH - 1));
    out.flush();
    writer->writeEndElement();
    return outline.meetings();
}

/// Where the written faces lie over one another, from all their sides (`WrittenOutline`), for
/// a surface whose partial check or mend left a doubt: a neighbourhood left as written, turned
/// counter-clockwise, overlaps nothing when rounding turned a triangle that has no neighbour
/// to fold over. A surface of more faces than `WHOLE_CHECK_FACES` keeps the doubt (1).
std::size_t overlapsOf(const Corners& corners, const std::vector<WrittenFaceMend::Region>& regions,
                       const std::vector<PlanPosition>& plans)
{
    constexpr std::size_t WHOLE_CHECK_FACES = 1u << 20;
    std::size_t faces = 0;
    visitFaces(corners, regions, [&](const WrittenFaceMend::Face&, const std::array<std::uint32_t, 3>*) { ++faces; });
    if (faces > WHOLE_CHECK_FACES) {
        return 1;
    }
    WrittenOutline outline;
    visitFaces(corners, regions, [&](const WrittenFaceMend::Face& face, const std::array<std::uint32_t, 3>* at) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t l = (k + 1) % 3;
            outline.add(at ? corners.plans[(*at)[k]] : plans[face[k] - 1],
                        at ? corners.plans[(*at)[l]] : plans[face[l] - 1]);
        }
    });
    return outline.meetings();
}

/// The points and faces of a surface whose triangles are numbered (`numberCorners`): the
/// mends, the numbers by first use, `Pnts` and `Faces`; every corner then takes its number as
/// its id (0 for one no face uses).
LandXmlSurfaceWriter::Summary writePointsAndFaces(QXmlStreamWriter* writer, const Corners& corners,
                                                  const PointNumbering& numbering, const PointTexts& texts,
                                                  NearOutline* near)
{
    std::vector<PlanPosition> plans;
    const std::vector<WrittenFaceMend::Region> regions = mend(corners, numbering, &plans);
    near->byPosition(corners, regions);
    LandXmlSurfaceWriter::Summary summary;
    for (const WrittenFaceMend::Region& region : regions) {
        summary.replacedTriangles += region.replaced.size();
        summary.droppedPoints += region.droppedPoints;
        ++(region.unmended ? summary.unmended : summary.mended);
    }
    int count = 0;
    const std::vector<std::uint32_t> byUse = numbersByUse(corners, regions, numbering, &count);
    writePoints(writer, texts, byUse, count);
    visitFaces(corners, regions, [&](const WrittenFaceMend::Face&, const std::array<std::uint32_t, 3>*) {
        ++summary.faces;
    });
    summary.outlineMeetings = writeFaces(writer, corners, regions, plans, byUse, *near);
    summary.overlaps = summary.unmended + summary.outlineMeetings == 0 ? 0 : overlapsOf(corners, regions, plans);
    for (std::size_t k = 0; k < corners.points.size(); ++k) {
        corners.points[k]->setId(static_cast<int>(byUse[static_cast<std::size_t>(corners.numbers[k] - 1)]));
    }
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

LandXmlSurfaceWriter::Summary LandXmlSurfaceWriter::write(QXmlStreamWriter* writer, const tin::core::Tin& tin,
                                                           std::vector<int>* formerIds)
{
    // The schema asks for one face or more.
    if (!hasWrittenArea(tin)) {
        return {};
    }
    writer->writeStartElement(QStringLiteral("Definition"));
    writer->writeAttribute(QStringLiteral("surfType"), QStringLiteral("TIN"));
    PointNumbering numbering(static_cast<std::size_t>(tin.pointCount()));
    Corners corners;
    PointTexts texts;
    numberCorners(tin, &numbering, &corners, &texts, formerIds);
    NearOutline near(corners);
    const Summary summary = writePointsAndFaces(writer, corners, numbering, texts, &near);
    writer->writeEndElement();
    return summary;
}

void LandXmlSurfaceWriter::restoreIds(const tin::core::Tin& tin, const std::vector<int>& formerIds)
{
    if (formerIds.empty()) {
        return;
    }
    std::size_t next = 0;
    tin.forEachPoint([&](tin::core::Point& p) { p.setId(formerIds[next++]); });
}

} // namespace varnel
