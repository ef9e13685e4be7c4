#pragma once

// A TIN as a LandXML reader gets it back: the `Definition` that LandXmlSurfaceWriter writes,
// read from the bytes and checked in exact integers on the written thousandths (nothing of the
// writer is trusted). A sound surface has:
// - `P` ids 1..n, no "y x z" twice, every number fixed with 3 decimals;
// - as the writer numbers them (`ofWritten`): every point used by a face, the points numbered
//   in order of first use over the faces;
// - every `F` three points of non-zero plan area running counter-clockwise (x the easting, the
//   second number of a `P`);
// - no side (told by the plan positions of its ends) run twice the same way;
// - no two faces overlapping, so that their areas add up to the area of their union. Method:
//   with every face counter-clockwise, the number of faces over a point of the plan is the
//   winding number of the sides that no face runs back (the outline); it changes only across
//   them. So if it were 2 or more somewhere, some outline side would have, beside a point of
//   it, one face on its left and another face reaching there too. The check: for each
//   outline side, no face but its own meets the side's inside (the segment without its ends)
//   and has a corner strictly left of it. A face touching a side from the right (a vertex on a
//   side, a T-junction) is no overlap and passes;
// - with the TIN, the faces are its triangles (in their own orientation, as written) except in
//   mended neighbourhoods, where the new faces run, side for side, the outline of the
//   triangles they replace, and so cover the same plan.
// The plan area rule (the TIN's area within 1e-6 of it plus 0.71 mm times the outline's length)
// comes with `faultsAgainst`.

#include "movarin/sections/LandXmlSurfaceWriter.h"

#include "orlin/core/Point.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace varnel::test {

struct WrittenSurfaceCheck {
    using Plan = std::array<std::int64_t, 2>;
    using Wide = __int128;
    using Face = std::array<int, 3>;

    /// How far rounding each of y and x by half a thousandth moves a side: the outline's share
    /// of the area tolerance, per metre of outline.
    static constexpr double OUTLINE_SHIFT = 0.00071;

    std::size_t points = 0;
    std::size_t faces = 0;
    /// The faces' plan area (m²), exactly their union's when `fault` is empty, and the length
    /// of the outline (m): the sides that no face runs back.
    double area = 0.0;
    double outlineLength = 0.0;
    /// Faces that are none of the TIN's triangles, and the TIN's triangles (of three written
    /// positions) that are no face: the mended neighbourhoods.
    std::size_t newFaces = 0;
    std::size_t replacedTriangles = 0;
    /// The first fault found; empty when the surface is sound.
    std::string fault;

    /// Writes `tin` through LandXmlSurfaceWriter into memory and checks what was written, the
    /// faces against the TIN's triangles too; `summary` (when given) gets the writer's. The
    /// TIN's point ids are left as they were.
    static WrittenSurfaceCheck ofWritten(const tin::core::Tin& tin, LandXmlSurfaceWriter::Summary* summary = nullptr)
    {
        std::vector<std::pair<tin::core::Point*, int>> ids;
        tin.forEachPoint([&](tin::core::Point& p) { ids.emplace_back(&p, p.id()); });
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("Surface"));
        const LandXmlSurfaceWriter::Summary written = LandXmlSurfaceWriter::write(&writer, tin);
        writer.writeEndElement();
        writer.writeEndDocument();
        if (summary) {
            *summary = written;
        }
        WrittenSurfaceCheck check = of(buffer.data());
        // Without a `Definition` there is nothing to compare.
        if (check.fault.empty() && check.points > 0) {
            check.checkNumbering();
        }
        if (check.fault.empty() && check.points > 0) {
            check.compareWith(tin);
        }
        for (const auto& [p, id] : ids) {
            p->setId(id);
        }
        return check;
    }

    /// Reads and checks the `Definition` inside the XML `bytes` (no `Definition`: no faces).
    static WrittenSurfaceCheck of(const QByteArray& bytes)
    {
        WrittenSurfaceCheck check;
        check.read(bytes);
        if (check.fault.empty()) {
            check.checkFaces();
        }
        if (check.fault.empty()) {
            check.checkOverlap();
        }
        return check;
    }

    /// The fault, or the plan area off the TIN's (`tinArea`, m²) by more than 1e-6 of it plus
    /// `OUTLINE_SHIFT` times the outline (`tinOutline`, m); empty when sound.
    std::string faultsAgainst(double tinArea, double tinOutline) const
    {
        if (!fault.empty()) {
            return fault;
        }
        const double tolerance = 1e-6 * tinArea + OUTLINE_SHIFT * tinOutline;
        if (std::fabs(area - tinArea) > tolerance) {
            std::ostringstream out;
            out.precision(12);
            out << "written plan area " << area << ", the TIN's " << tinArea << " (tolerance " << tolerance << ")";
            return out.str();
        }
        return {};
    }

    /// What was read: the points' plan positions and heights in thousandths (point n at
    /// n - 1), and the faces by point numbers.
    const std::vector<Plan>& plans() const { return m_plans; }
    const std::vector<std::int64_t>& heights() const { return m_heights; }
    const std::vector<Face>& writtenFaces() const { return m_faces; }

private:
    /// A side as a face runs it: the numbers of the plan positions of its ends, high word the
    /// start; the face and the corner it starts at.
    struct Side {
        std::uint64_t key;
        std::uint32_t face;
        int corner;
        bool operator<(const Side& other) const { return key < other.key; }
    };
    /// An outline side: its ends and its face.
    struct Edge {
        Plan from, to;
        std::size_t face;
    };

    std::vector<Plan> m_plans; // by id - 1
    std::vector<std::int64_t> m_heights; // by id - 1
    std::vector<Face> m_faces; // ids
    std::vector<Side> m_sides; // sorted
    std::vector<Edge> m_outline; // the sides no face runs back

    void failWith(const std::string& what)
    {
        if (fault.empty()) {
            fault = what;
        }
    }

    /// The numbers of the text [at, end): numbers separated by single blanks, each a fixed
    /// number with 3 decimals (as thousandths) or, for `decimals` 0, an integer; false when it
    /// is not so.
    static bool numbersOf(const char* at, const char* end, int decimals, std::int64_t* values, int count)
    {
        for (int k = 0; k < count; ++k) {
            if (k > 0 && (at == end || *at++ != ' ')) {
                return false;
            }
            const bool negative = at != end && *at == '-';
            at += negative ? 1 : 0;
            std::int64_t v = 0;
            int digits = 0;
            int after = -1;
            for (; at != end && *at != ' '; ++at) {
                if (*at == '.' && after < 0 && digits > 0) {
                    after = 0;
                    continue;
                }
                if (*at < '0' || *at > '9' || digits > 18) {
                    return false;
                }
                v = 10 * v + (*at - '0');
                ++digits;
                after += after >= 0 ? 1 : 0;
            }
            if (digits == 0 || (decimals == 0 ? after >= 0 : after != decimals) || (negative && v == 0)) {
                return false;
            }
            values[k] = negative ? -v : v;
        }
        return at == end;
    }

    /// The `P` and `F` elements of the bytes, read as the writer's own XML writer spells them
    /// (`<P id="n">y x z</P>`, `<F>a b c</F>`; the schema and an XML parser see the whole file
    /// in the export tests).
    void read(const QByteArray& bytes)
    {
        std::vector<std::pair<std::array<std::int64_t, 3>, int>> texts;
        std::vector<bool> given;
        const char* at = bytes.constData();
        const char* const end = at + bytes.size();
        const auto startsWith = [&](const char* p, const char* literal) {
            const std::size_t n = std::strlen(literal);
            return static_cast<std::size_t>(end - p) >= n && std::equal(literal, literal + n, p);
        };
        // The text of an element from `from` to its end tag `close`; null when it has none.
        const auto textUpTo = [&](const char* from, const char* close, const char** textEnd) -> const char* {
            const char* stop = std::find(from, end, '<');
            if (!startsWith(stop, close)) {
                return nullptr;
            }
            *textEnd = stop;
            return stop + std::strlen(close);
        };
        while (fault.empty() && (at = std::find(at, end, '<')) != end) {
            if (startsWith(at, "<P id=\"")) {
                const char* idStart = at + 7;
                const char* idEnd = std::find(idStart, end, '"');
                std::int64_t id = 0;
                std::array<std::int64_t, 3> yxz{};
                const char* textEnd = nullptr;
                const char* after = nullptr;
                if (idEnd == end || !numbersOf(idStart, idEnd, 0, &id, 1) || id < 1 || id > INT32_MAX
                    || !startsWith(idEnd, "\">") || !(after = textUpTo(idEnd + 2, "</P>", &textEnd))
                    || !numbersOf(idEnd + 2, textEnd, 3, yxz.data(), 3)) {
                    failWith("a P that is not an id and \"y x z\" with 3 decimals, at byte "
                             + std::to_string(at - bytes.constData()));
                    break;
                }
                const auto index = static_cast<std::size_t>(id - 1);
                if (index >= m_plans.size()) {
                    m_plans.resize(index + 1);
                    m_heights.resize(index + 1);
                    given.resize(index + 1, false);
                }
                if (given[index]) {
                    failWith("P id " + std::to_string(id) + " twice");
                }
                given[index] = true;
                m_plans[index] = Plan{yxz[1], yxz[0]};
                m_heights[index] = yxz[2];
                texts.emplace_back(yxz, static_cast<int>(id));
                at = after;
            } else if (startsWith(at, "<F>")) {
                std::int64_t ids[3];
                const char* textEnd = nullptr;
                const char* after = textUpTo(at + 3, "</F>", &textEnd);
                if (!after || !numbersOf(at + 3, textEnd, 0, ids, 3)
                    || std::any_of(ids, ids + 3, [](std::int64_t i) { return i < 1 || i > INT32_MAX; })) {
                    failWith("an F that is not three ids, at byte " + std::to_string(at - bytes.constData()));
                    break;
                }
                m_faces.push_back({static_cast<int>(ids[0]), static_cast<int>(ids[1]), static_cast<int>(ids[2])});
                at = after;
            } else {
                ++at;
            }
        }
        if (std::find(given.begin(), given.end(), false) != given.end()) {
            failWith("P ids are not 1..n");
        }

        std::sort(texts.begin(), texts.end());
        for (std::size_t i = 1; i < texts.size(); ++i) {
            if (texts[i].first == texts[i - 1].first) {
                failWith("one point written twice: P " + std::to_string(texts[i - 1].second) + " and P "
                         + std::to_string(texts[i].second));
            }
        }
        points = m_plans.size();
        faces = m_faces.size();
    }

    const Plan& plan(int id) const { return m_plans[static_cast<std::size_t>(id - 1)]; }

    static Wide area2(const Plan& a, const Plan& b, const Plan& c)
    {
        return static_cast<Wide>(b[0] - a[0]) * (c[1] - a[1]) - static_cast<Wide>(b[1] - a[1]) * (c[0] - a[0]);
    }

    /// Orientation, area, sides run twice, the outline. Sides are told by the plan positions
    /// of their ends, numbered first (points at one position, of two heights, share one).
    void checkFaces()
    {
        std::vector<std::pair<Plan, std::uint32_t>> byPlan;
        byPlan.reserve(m_plans.size());
        for (std::size_t i = 0; i < m_plans.size(); ++i) {
            byPlan.emplace_back(m_plans[i], static_cast<std::uint32_t>(i));
        }
        std::sort(byPlan.begin(), byPlan.end());
        std::vector<std::uint32_t> position(m_plans.size());
        std::uint32_t count = 0;
        for (std::size_t i = 0; i < byPlan.size(); ++i) {
            count += i > 0 && byPlan[i].first != byPlan[i - 1].first ? 1 : 0;
            position[byPlan[i].second] = count;
        }
        const auto key = [&](int from, int to) {
            return (std::uint64_t{position[static_cast<std::size_t>(from - 1)]} << 32)
                | position[static_cast<std::size_t>(to - 1)];
        };
        Wide total = 0;
        m_sides.reserve(3 * m_faces.size());
        for (std::size_t t = 0; t < m_faces.size(); ++t) {
            const Face& f = m_faces[t];
            for (const int id : f) {
                if (id < 1 || id > static_cast<int>(m_plans.size())) {
                    failWith("F " + std::to_string(t + 1) + " names no P");
                    return;
                }
            }
            const Wide a = area2(plan(f[0]), plan(f[1]), plan(f[2]));
            if (a <= 0) {
                failWith("F " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2])
                         + (a == 0 ? " has zero written plan area" : " runs clockwise in plan"));
                return;
            }
            total += a;
            for (int k = 0; k < 3; ++k) {
                m_sides.push_back({key(f[k], f[(k + 1) % 3]), static_cast<std::uint32_t>(t), k});
            }
        }
        std::sort(m_sides.begin(), m_sides.end());
        for (std::size_t i = 1; i < m_sides.size(); ++i) {
            if (m_sides[i].key == m_sides[i - 1].key) {
                const Face& f = m_faces[m_sides[i].face];
                failWith("a side run twice the same way, by F " + std::to_string(f[0]) + " " + std::to_string(f[1])
                         + " " + std::to_string(f[2]));
                return;
            }
        }
        area = static_cast<double>(total) / 2e6;
        for (const Side& side : m_sides) {
            const std::uint64_t back = (side.key << 32) | (side.key >> 32);
            const auto found = std::lower_bound(m_sides.begin(), m_sides.end(), Side{back, 0, 0});
            if (found == m_sides.end() || found->key != back) {
                const Face& f = m_faces[side.face];
                const Plan& from = plan(f[side.corner]);
                const Plan& to = plan(f[(side.corner + 1) % 3]);
                m_outline.push_back({from, to, side.face});
                outlineLength += std::hypot(static_cast<double>(to[0] - from[0]), static_cast<double>(to[1] - from[1]))
                    / 1000.0;
            }
        }
    }

    /// Whether face g meets the inside of side p -> q and has a corner strictly left of it.
    bool reachesLeftOf(const Face& g, const Plan& p, const Plan& q) const
    {
        const Plan* c[3] = {&plan(g[0]), &plan(g[1]), &plan(g[2])};
        if (std::none_of(c, c + 3, [&](const Plan* v) { return area2(p, q, *v) > 0; })) {
            return false;
        }
        // The parameters t in (0, 1) of p + t (q - p) inside g: a fraction num / den per
        // bound, den > 0; an open bound at 0 and 1.
        Wide loNum = 0, loDen = 1, hiNum = 1, hiDen = 1;
        bool loOpen = true, hiOpen = true;
        for (int k = 0; k < 3; ++k) {
            const Wide f0 = area2(*c[k], *c[(k + 1) % 3], p);
            const Wide f1 = area2(*c[k], *c[(k + 1) % 3], q);
            if (f0 == f1) {
                if (f0 < 0) {
                    return false;
                }
            } else if (f1 > f0) {
                // t >= -f0 / (f1 - f0)
                const Wide num = -f0, den = f1 - f0;
                if (num * loDen > loNum * den) {
                    loNum = num, loDen = den, loOpen = false;
                }
            } else {
                // t <= f0 / (f0 - f1)
                const Wide num = f0, den = f0 - f1;
                if (num * hiDen < hiNum * den) {
                    hiNum = num, hiDen = den, hiOpen = false;
                }
            }
        }
        const Wide lo = loNum * hiDen;
        const Wide hi = hiNum * loDen;
        return lo < hi || (lo == hi && !loOpen && !hiOpen);
    }

    /// No face beside an outline side but its own: the outline sides filed in a grid of
    /// cells about a face wide, each face tested against the sides in the cells of its box.
    void checkOverlap()
    {
        if (m_faces.empty() || m_outline.empty()) {
            return;
        }
        std::int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        for (const Plan& p : m_plans) {
            x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
        }
        const double extent = static_cast<double>(std::max(x1 - x0, y1 - y0)) + 1.0;
        const auto across = static_cast<std::int64_t>(std::sqrt(static_cast<double>(m_faces.size()))) + 1;
        const std::int64_t cell = std::max<std::int64_t>(1, static_cast<std::int64_t>(extent / static_cast<double>(across)) + 1);
        const std::int64_t columns = (x1 - x0) / cell + 1;
        const std::int64_t rows = (y1 - y0) / cell + 1;
        const auto forCells = [&](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, auto&& visit) {
            for (std::int64_t i = (ax - x0) / cell; i <= (bx - x0) / cell; ++i) {
                for (std::int64_t j = (ay - y0) / cell; j <= (by - y0) / cell; ++j) {
                    visit(static_cast<std::size_t>(j * columns + i));
                }
            }
        };
        std::vector<std::vector<std::size_t>> grid(static_cast<std::size_t>(columns * rows));
        for (std::size_t k = 0; k < m_outline.size(); ++k) {
            const Edge& e = m_outline[k];
            forCells(std::min(e.from[0], e.to[0]), std::min(e.from[1], e.to[1]), std::max(e.from[0], e.to[0]),
                     std::max(e.from[1], e.to[1]), [&](std::size_t c) { grid[c].push_back(k); });
        }
        std::vector<std::size_t> near;
        for (std::size_t t = 0; t < m_faces.size(); ++t) {
            const Plan& a = plan(m_faces[t][0]);
            const Plan& b = plan(m_faces[t][1]);
            const Plan& c = plan(m_faces[t][2]);
            near.clear();
            forCells(std::min({a[0], b[0], c[0]}), std::min({a[1], b[1], c[1]}), std::max({a[0], b[0], c[0]}),
                     std::max({a[1], b[1], c[1]}),
                     [&](std::size_t cellIndex) { near.insert(near.end(), grid[cellIndex].begin(), grid[cellIndex].end()); });
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            for (const std::size_t k : near) {
                const Edge& e = m_outline[k];
                if (e.face != t && reachesLeftOf(m_faces[t], e.from, e.to)) {
                    const Face& f = m_faces[t];
                    failWith("faces overlap: F " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " "
                             + std::to_string(f[2]) + " reaches over the outline side from (" + std::to_string(e.from[0])
                             + ", " + std::to_string(e.from[1]) + ") to (" + std::to_string(e.to[0]) + ", "
                             + std::to_string(e.to[1]) + ") (thousandths)");
                    return;
                }
            }
        }
    }

    /// The writer's numbering: every point used by a face, numbered in order of first use.
    void checkNumbering()
    {
        int used = 0;
        for (const Face& f : m_faces) {
            for (const int id : f) {
                if (id > used + 1) {
                    failWith("P " + std::to_string(id) + " is used before P " + std::to_string(used + 1));
                    return;
                }
                used = std::max(used, id);
            }
        }
        if (static_cast<std::size_t>(used) != m_plans.size()) {
            failWith(std::to_string(m_plans.size() - static_cast<std::size_t>(used)) + " points that no face uses");
        }
    }

    /// The faces against the TIN's triangles, whose corners' ids are the written numbers. A
    /// corner without a `P` (no face uses it, its id 0) gets a number past them here, and its
    /// plan position from its doubles.
    void compareWith(const tin::core::Tin& tin)
    {
        // Its thousandths as "%.3f" writes them, exact from the decimal expansion.
        const auto asWritten = [](double value) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", value);
            std::int64_t thousandths = 0;
            numbersOf(text, text + std::strlen(text), 3, &thousandths, 1);
            return thousandths;
        };
        tin.forEachPoint([&](tin::core::Point& p) {
            if (p.id() <= 0) {
                m_plans.push_back({asWritten(p.x()), asWritten(p.y())});
                m_heights.push_back(asWritten(p.elevation()));
                p.setId(static_cast<int>(m_plans.size()));
            }
        });
        using Sides = std::map<std::pair<Plan, Plan>, int>;
        const auto canonical = [](Face f) {
            std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
            return f;
        };
        std::vector<Face> written;
        written.reserve(m_faces.size());
        for (const Face& f : m_faces) {
            written.push_back(canonical(f));
        }
        std::vector<Face> own;
        own.reserve(tin.allTriangles().size());
        for (const auto& t : tin.allTriangles()) {
            Face f{t->point(0)->id(), t->point(1)->id(), t->point(2)->id()};
            const Plan &a = plan(f[0]), &b = plan(f[1]), &c = plan(f[2]);
            if (a == b || b == c || c == a) {
                continue;
            }
            const long double det = (static_cast<long double>(t->point(1)->x()) - t->point(0)->x())
                    * (static_cast<long double>(t->point(2)->y()) - t->point(0)->y())
                - (static_cast<long double>(t->point(1)->y()) - t->point(0)->y())
                    * (static_cast<long double>(t->point(2)->x()) - t->point(0)->x());
            if (det == 0) {
                // Its orientation is its neighbours': no rule for the mend around it here.
                return;
            }
            if (det < 0) {
                std::swap(f[1], f[2]);
            }
            own.push_back(canonical(f));
        }
        std::sort(written.begin(), written.end());
        std::sort(own.begin(), own.end());
        std::vector<Face> replaced;
        std::vector<Face> added;
        std::set_difference(own.begin(), own.end(), written.begin(), written.end(), std::back_inserter(replaced));
        std::set_difference(written.begin(), written.end(), own.begin(), own.end(), std::back_inserter(added));
        // Or, where a neighbourhood was left as written: a triangle that rounding turned over,
        // written counter-clockwise over the same corners, covers the same plan (that it
        // overlaps nothing is checked apart), and one whose corners stand on one line as written
        // covers nothing.
        std::vector<Face> leftReplaced = replaced;
        std::vector<Face> leftAdded;
        for (const Face& f : added) {
            const auto back = std::find(leftReplaced.begin(), leftReplaced.end(), canonical(Face{f[0], f[2], f[1]}));
            if (back != leftReplaced.end()) {
                leftReplaced.erase(back);
            } else {
                leftAdded.push_back(f);
            }
        }
        leftReplaced.erase(std::remove_if(leftReplaced.begin(), leftReplaced.end(),
                                          [&](const Face& f) { return area2(plan(f[0]), plan(f[1]), plan(f[2])) == 0; }),
                           leftReplaced.end());
        replacedTriangles = replaced.size();
        newFaces = added.size();
        const auto outlineOf = [&](const auto& faces) {
            Sides sides;
            for (const Face& f : faces) {
                for (int k = 0; k < 3; ++k) {
                    const Plan &a = plan(f[k]), &b = plan(f[(k + 1) % 3]);
                    const auto back = sides.find({b, a});
                    if (back != sides.end()) {
                        if (--back->second == 0) {
                            sides.erase(back);
                        }
                    } else {
                        ++sides[{a, b}];
                    }
                }
            }
            return sides;
        };
        if (outlineOf(replaced) != outlineOf(added) && outlineOf(leftReplaced) != outlineOf(leftAdded)) {
            failWith("the new faces (" + std::to_string(newFaces) + ") do not run the outline of the "
                     + std::to_string(replacedTriangles) + " triangles they replace");
        }
    }
};

/// The LandXML surfaces of a run of TINs (the edited TIN after each step of a sequence): how
/// many needed a mend, how many neighbourhoods, how many could not be mended.
struct WrittenSurfaceTally {
    std::size_t surfaces = 0;
    std::size_t mendedSurfaces = 0;
    std::size_t neighbourhoods = 0;
    std::size_t replacedTriangles = 0;
    std::size_t unmended = 0;

    /// Writes and checks `tin`, whose plan area (m²) and outline length (m) are given: the
    /// fault, empty when the written surface is sound.
    std::string add(const tin::core::Tin& tin, double area, double outline)
    {
        LandXmlSurfaceWriter::Summary summary;
        const std::string fault = WrittenSurfaceCheck::ofWritten(tin, &summary).faultsAgainst(area, outline);
        ++surfaces;
        mendedSurfaces += summary.mended > 0 ? 1 : 0;
        neighbourhoods += summary.mended;
        replacedTriangles += summary.replacedTriangles;
        unmended += summary.unmended;
        if (!fault.empty()) {
            return "LandXML surface: " + fault;
        }
        if (summary.outlineMeetings > 0) {
            return "LandXML surface: its outline meets itself in " + std::to_string(summary.outlineMeetings)
                + " places";
        }
        return summary.unmended > 0 ? "LandXML surface: " + std::to_string(summary.unmended) + " neighbourhoods not mended"
                                    : std::string();
    }

    WrittenSurfaceTally& operator+=(const WrittenSurfaceTally& other)
    {
        surfaces += other.surfaces;
        mendedSurfaces += other.mendedSurfaces;
        neighbourhoods += other.neighbourhoods;
        replacedTriangles += other.replacedTriangles;
        unmended += other.unmended;
        return *this;
    }

    std::string describe() const
    {
        return std::to_string(mendedSurfaces) + " of " + std::to_string(surfaces) + " LandXML surfaces mended ("
            + std::to_string(neighbourhoods) + " neighbourhoods, " + std::to_string(replacedTriangles)
            + " triangles)";
    }
};

} // namespace varnel::test
