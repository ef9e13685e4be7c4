// STL surfaces: the binary layout and facet orientation checked by an independent parse,
// round trips in both forms, a foreign ASCII file, keyword errors and form detection, and
// what the binary form's floats do to facets far from the origin.

#include "IoTestSupport.h"

#include "common/exception/InvalidFileFormatException.h"
#include "orlin/core/Point.h"
#include "orlin/io/StlNarrowing.h"
#include "orlin/io/StlTinExporter.h"
#include "orlin/io/StlTinImporter.h"
#include "orlin/support/LaneThreads.h"
#include "orlin/testsupport/CornersAcrossBreakline.h"
#include "orlin/util/PlanOverlapCheck.h"

#include <geos/geom/Coordinate.h>
#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LinearRing.h>
#include <geos/geom/Polygon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <tuple>
#include <unordered_set>

using common::exception::InvalidFileFormatException;
using tin::core::Point;
using tin::core::Tin;
using tin::io::StlTinExporter;
using tin::io::StlTinImporter;

namespace {

// Grid triangles with every other cell added clockwise; coordinates exact in float.
Tin mixedOrientationTin() {
    Tin tin;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            auto z = [](double x, double y) { return 0.125 * x * y - 0.5 * x + 2.0; };
            const Point a(i, j, z(i, j)), b(i + 1, j, z(i + 1, j)), c(i + 1, j + 1, z(i + 1, j + 1)),
                d(i, j + 1, z(i, j + 1));
            if ((i + j) % 2 == 0) {
                tin.addTriangle(a, b, c);
                tin.addTriangle(a, c, d);
            } else {
                tin.addTriangle(a, c, b);
                tin.addTriangle(a, d, c);
            }
        }
    }
    return tin;
}

// The triangles by their vertex sets, orientation ignored.
std::vector<iotest::TriangleKey> unorientedKeys(const Tin& tin) {
    auto keys = iotest::triangleKeys(tin);
    for (auto& key : keys) {
        std::sort(key.begin(), key.end());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

struct ParsedFacet {
    float normal[3];
    float vertex[3][3];
};

std::vector<ParsedFacet> parseBinary(const std::string& bytes) {
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    std::vector<ParsedFacet> facets(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::memcpy(&facets[k], bytes.data() + 84 + 50 * k, 48);
    }
    return facets;
}

Tin readStl(const std::string& name, const std::string& text) {
    const std::string path = iotest::scratchFile(name);
    iotest::writeFile(path, text);
    return StlTinImporter().importTin(path.c_str());
}

// Forced ASCII: detection would take some of these for binary.
void expectStlError(const std::string& name, const std::string& text, const std::string& message, int line) {
    const std::string path = iotest::scratchFile(name);
    iotest::writeFile(path, text);
    try {
        StlTinImporter(tin::io::STL_ASCII).importTin(path.c_str());
        ADD_FAILURE() << "no exception for " << name;
    } catch (const InvalidFileFormatException& e) {
        EXPECT_EQ(std::string(e.what()), message + ": " + path + " (line " + std::to_string(line) + ")");
    }
}

const std::string kFacet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n";

} // namespace

TEST(StlTinExporterTest, BinaryLayoutAndUpwardCounterClockwiseFacets) {
    const Tin tin = mixedOrientationTin();
    const std::string path = iotest::scratchFile("mixed.stl");
    StlTinExporter().exportTin(path.c_str(), tin);
    const std::string bytes = iotest::readFile(path);
    ASSERT_EQ(bytes.size(), 84u + 50u * 40u);
    const std::string title = "TIN exported by tin::io::StlTinExporter";
    EXPECT_EQ(bytes.substr(0, 80), title + std::string(80 - title.size(), '\0'));

    Tin facetsAsTin;
    for (const ParsedFacet& f : parseBinary(bytes)) {
        EXPECT_GE(f.normal[2], 0.0f);
        const double ax = f.vertex[1][0] - f.vertex[0][0], ay = f.vertex[1][1] - f.vertex[0][1];
        const double az = f.vertex[1][2] - f.vertex[0][2];
        const double bx = f.vertex[2][0] - f.vertex[0][0], by = f.vertex[2][1] - f.vertex[0][1];
        const double bz = f.vertex[2][2] - f.vertex[0][2];
        const double c[3] = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
        const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        EXPECT_GT(c[2], 0.0); // counter-clockwise seen from above
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(f.normal[i], c[i] / length, 1e-6);
        }
        facetsAsTin.addTriangle(Point(f.vertex[0][0], f.vertex[0][1], f.vertex[0][2]),
                                Point(f.vertex[1][0], f.vertex[1][1], f.vertex[1][2]),
                                Point(f.vertex[2][0], f.vertex[2][1], f.vertex[2][2]));
    }
    EXPECT_EQ(unorientedKeys(facetsAsTin), unorientedKeys(tin));
}

TEST(StlTinExporterTest, BinaryCoordinatesComeBackAsTheirFloats) {
    const std::string path = iotest::scratchFile("roundtrip.stl");
    Tin small;
    small.addTriangle(Point(1.1, 0, 0), Point(2, 0, 0), Point(2, 1, 0));
    StlTinExporter().exportTin(path.c_str(), small);
    const Tin floats = StlTinImporter(tin::io::STL_BINARY).importTin(path.c_str());
    bool found = false;
    for (const auto& t : floats.allTriangles()) {
        for (int i = 0; i < 3; ++i) {
            if (t->point(i)->x() < 1.5) {
                EXPECT_NEAR(t->point(i)->x(), 1.100000023841858, 1e-15);
                found = true;
            }
        }
    }
    EXPECT_TRUE(found);
}

// 674 km east and 1,207 km north the floats lie 0.0625 m and 0.125 m apart: y = 1206770.05
// becomes 1206770 and 1206770.07 becomes 1206770.125.
TEST(StlNarrowingTest, FacetsFarFromTheOriginTurnOverOrFlattenOnTheFloatsWritten) {
    const double x = 674522.0, y = 1206770.0;
    Tin tin;
    // Clockwise as given (the file turns it), and counter-clockwise once narrowed.
    tin.addTriangle(Point(x, y, 1.0), Point(x + 0.5, y + 0.05, 1.0), Point(x + 1.0, y + 0.07, 1.0));
    // All three corners on one float row.
    tin.addTriangle(Point(x, y + 10, 1.0), Point(x + 0.5, y + 10.04, 1.0), Point(x + 1.0, y + 10.03, 1.0));
    // Moved, but the same way round.
    tin.addTriangle(Point(x, y + 20, 1.0), Point(x + 8.0, y + 20.01, 1.0), Point(x + 4.0, y + 25.33, 1.0));
    // Without plan area already: the file does not make it worse.
    tin.addTriangle(Point(0.0, 0.0, 0.0), Point(1.0, 1.0, 1.0), Point(2.0, 2.0, 0.0));

    const tin::io::StlNarrowing::Report report = tin::io::StlNarrowing::measure(tin);
    EXPECT_EQ(report.facets, 4u);
    EXPECT_EQ(report.turned, 1u);
    EXPECT_EQ(report.flattened, 1u);
    EXPECT_TRUE(report.spoilsSurface());
    EXPECT_NEAR(report.largestShift, 0.055, 1e-6);

    // The floats as written: one facet runs clockwise, one has no area seen from above.
    const std::string path = iotest::scratchFile("narrowed.stl");
    StlTinExporter().exportTin(path.c_str(), tin);
    int clockwise = 0, flat = 0;
    for (const ParsedFacet& f : parseBinary(iotest::readFile(path))) {
        // Exact: the differences are multiples of 2^-4 below 2^4, their products exact.
        const double area = (double(f.vertex[1][0]) - f.vertex[0][0]) * (double(f.vertex[2][1]) - f.vertex[0][1]) -
                            (double(f.vertex[1][1]) - f.vertex[0][1]) * (double(f.vertex[2][0]) - f.vertex[0][0]);
        clockwise += area < 0.0;
        flat += area == 0.0;
    }
    EXPECT_EQ(clockwise, 1);
    EXPECT_EQ(flat, 2);
}

TEST(StlNarrowingTest, NearTheOriginOnlyTheShiftIsReported) {
    const tin::io::StlNarrowing::Report report = tin::io::StlNarrowing::measure(mixedOrientationTin());
    EXPECT_EQ(report.facets, 40u);
    EXPECT_FALSE(report.spoilsSurface());
    EXPECT_EQ(report.largestShift, 0.0); // the grid's coordinates are floats already

    Tin tin;
    tin.addTriangle(Point(0.1, 0.2, 0.3), Point(1.1, 0.2, 0.3), Point(0.1, 1.3, 0.3));
    const tin::io::StlNarrowing::Report shifted = tin::io::StlNarrowing::measure(tin);
    EXPECT_FALSE(shifted.spoilsSurface());
    EXPECT_GT(shifted.largestShift, 0.0);
    EXPECT_LT(shifted.largestShift, 1e-7);
}

namespace {

// Twice the plan area of a facet's corners as written, in the file's order. Exact where the
// differences are multiples of a power of two and few enough digits long, as in the cases here.
double writtenPlan(const ParsedFacet& f, double x0, double y0) {
    const double ax = f.vertex[0][0] - x0, ay = f.vertex[0][1] - y0;
    const double bx = f.vertex[1][0] - x0, by = f.vertex[1][1] - y0;
    const double cx = f.vertex[2][0] - x0, cy = f.vertex[2][1] - y0;
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Twice the area in space of a facet as written.
double writtenSpace(const ParsedFacet& f) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = double(f.vertex[1][k]) - f.vertex[0][k];
        v[k] = double(f.vertex[2][k]) - f.vertex[0][k];
    }
    return std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
}

std::vector<ParsedFacet> writtenFacets(const Tin& tin, const std::string& name) {
    const std::string path = iotest::scratchFile(name);
    StlTinExporter().exportTin(path.c_str(), tin);
    return parseBinary(iotest::readFile(path));
}

// The plan of a facet as written, shifted by (x0, y0) (exact on these floats) for GEOS.
std::unique_ptr<geos::geom::Polygon> writtenPolygon(const ParsedFacet& f, double x0, double y0) {
    const auto* factory = geos::geom::GeometryFactory::getDefaultInstance();
    auto ring = std::make_unique<geos::geom::CoordinateArraySequence>();
    for (int k = 0; k <= 3; ++k) {
        ring->add(geos::geom::Coordinate(f.vertex[k % 3][0] - x0, f.vertex[k % 3][1] - y0));
    }
    return factory->createPolygon(factory->createLinearRing(std::move(ring)));
}

} // namespace

// 1,100 km out the floats lie 0.125 m apart. A corner 5 cm above the upper side of a facet it
// shares no corner with is written 5.8 cm lower, inside that facet: no facet turns over
// or flattens, yet the file is refused on open.
TEST(StlNarrowingTest, CornerRoundedIntoAFacetNotItsNeighbourMakesTheOpenRefuseTheFile) {
    const double x = 1100000.0, y = 1100000.0;
    Tin tin;
    // Corners on floats already; the upper side rises 0.125 m over 4 m.
    tin.addTriangle(Point(x, y, 1.0), Point(x + 2.0, y - 2.0, 1.0), Point(x + 4.0, y + 0.125, 1.0));
    tin.addTriangle(Point(x + 0.25, y + 0.058, 2.0), Point(x + 1.5, y + 1.0, 2.0), Point(x - 1.0, y + 1.0, 2.0));

    const tin::io::StlNarrowing::Report report = tin::io::StlNarrowing::measure(tin);
    EXPECT_EQ(report.turned, 0u);
    EXPECT_EQ(report.flattened, 0u);
    EXPECT_TRUE(report.refusedOnOpen);
    EXPECT_TRUE(report.spoilsSurface());

    // Oracle: the written corner lies strictly inside the other written facet, by exact
    // orientations; and the file read back fails the open's check.
    const std::vector<ParsedFacet> facets = writtenFacets(tin, "rounded-into.stl");
    ASSERT_EQ(facets.size(), 2u);
    const bool firstIsLower = facets[0].vertex[0][2] == 1.0f;
    const ParsedFacet& lower = facets[firstIsLower ? 0 : 1];
    const ParsedFacet& upper = facets[firstIsLower ? 1 : 0];
    const auto lowest = std::min_element(std::begin(upper.vertex), std::end(upper.vertex),
                                         [](const float* a, const float* b) { return a[1] < b[1]; });
    for (int k = 0; k < 3; ++k) {
        ParsedFacet part = lower;
        std::copy(*lowest, *lowest + 3, part.vertex[k]);
        EXPECT_GT(writtenPlan(part, x, y), 0.0) << k;
    }
    const Tin back = StlTinImporter().importTin(iotest::scratchFile("rounded-into.stl").c_str());
    EXPECT_EQ(tin::util::PlanOverlapCheck::find(back).fault, tin::util::PlanOverlapCheck::Fault::Overlap);
}

// A grid of 80,000 facets 1,100 km out, its corners floats already, and beside it the two facets
// above, last in the TIN: the triangles and the plan check's cells are taken in blocks, side by
// side where there are threads, and every block counts.
TEST(StlNarrowingTest, LargeTinGivesTheSameReportOnOneThreadAndOnThree) {
    const double x = 1100000.0, y = 1100000.0;
    Tin tin;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            const auto at = [&](int u, int v) { return Point(x + u, y + v, 0.5 * ((u + v) % 3)); };
            tin.addTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            tin.addTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    const std::size_t gridFacets = tin.allTriangles().size();
    tin.addTriangle(Point(x, y - 10.0, 1.0), Point(x + 2.0, y - 12.0, 1.0), Point(x + 4.0, y - 9.875, 1.0));
    tin.addTriangle(Point(x + 0.25, y - 9.942, 2.0), Point(x + 1.5, y - 9.0, 2.0), Point(x - 1.0, y - 9.0, 2.0));
    for (const int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        tin::support::LaneThreads::setForTests(threads);
        const tin::io::StlNarrowing::Report report = tin::io::StlNarrowing::measure(tin);
        tin::support::LaneThreads::setForTests(-1);
        EXPECT_EQ(report.facets, gridFacets + 2);
        EXPECT_EQ(report.turned + report.flattened, 0u);
        EXPECT_TRUE(report.refusedOnOpen);
        EXPECT_NEAR(report.largestShift, 0.058, 1e-6);
    }
}

// A steep sliver 1,100 km east: 1.4 m long, its middle corner 0.1 um off the line of the
// others, its far corner 10 m up. The floats move two corners east and west so that the
// facet written keeps an area in plan and its orientation but stands vertical.
TEST(StlNarrowingTest, SliverWrittenVerticalIsFlattened) {
    const double x = 1100000.0;
    // y on steps of 2^-40, floats as they are.
    const double h = 2348557 * 0x1p-40, middle = 1284230 * 0x1p-40;
    Tin tin;
    tin.addTriangle(Point(x, 0.0, 0.0), Point(x + 1.4, h, 10.0), Point(x + 0.7, middle, 0.0));

    const tin::io::StlNarrowing::Report report = tin::io::StlNarrowing::measure(tin);
    EXPECT_EQ(report.turned, 0u);
    EXPECT_EQ(report.flattened, 1u);
    EXPECT_TRUE(report.refusedOnOpen);

    // The TIN's triangle: 1e-7 m off the line, far from vertical (1e-9 of its area).
    const double plan = 1.4 * middle - 0.7 * h;
    EXPECT_NEAR(plan / 1.4, 1e-7, 1e-10);
    EXPECT_GT(plan, 1e-8 * 7.0);
    // As written: counter-clockwise still, with under 1e-9 of its area in space in plan.
    const std::vector<ParsedFacet> facets = writtenFacets(tin, "sliver.stl");
    ASSERT_EQ(facets.size(), 1u);
    const double written = writtenPlan(facets[0], x, 0.0);
    EXPECT_GT(written, 0.0);
    EXPECT_LT(written, 0.6e-9 * writtenSpace(facets[0]));
}

// Two jittered patches 1,100 km out, side by side across a slanting gap of 1 mm to 6 cm, on
// steps of 2^-10 m, so that plain arithmetic on the TIN's corners and on the floats written is
// exact. The check finds a file spoilt exactly when the facets written lose one (no area in
// plan), turn one over, or are refused on open: one vertical, or two overlapping by more
// than the open's tolerance in GEOS's intersection of every pair.
TEST(StlNarrowingTest, FileIsFoundSpoiltExactlyWhenItsFacetsAreNotTheSurface) {
    const double x0 = 1100000.0, y0 = 1100000.0;
    std::mt19937 random(77);
    // In steps of 2^-10 m: corners moved by up to 4 cm, the gap's sides only along it.
    const int n = 4;
    std::uniform_int_distribution<int> jitter(-40, 40), gap(1, 60), height(0, 3072), slant(-6, 6);
    const auto at = [](double origin, int steps) { return origin + steps * 0x1p-10; };
    int clean = 0, turnedOrFlat = 0, overlapOnly = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Cells of 0.25 m, every third round 0.16 m, which the floats fold more often.
        const int cell = round % 3 == 0 ? 160 : 256;
        const int right = (n - 1) * cell + gap(random), shear = slant(random);
        std::vector<std::vector<Point>> nodes(2 * n);
        for (int i = 0; i < 2 * n; ++i) {
            for (int j = 0; j < n; ++j) {
                const int dx = i == n - 1 || i == n ? 0 : jitter(random);
                // The right patch's rows halfway between the left one's.
                const int yj = j * cell + (i < n ? 0 : cell / 2) + jitter(random);
                const int xi = (i < n ? i * cell : right + (i - n) * cell) + dx + shear * yj / 8;
                nodes[i].emplace_back(at(x0, xi), at(y0, yj), at(0.0, height(random)));
            }
        }
        Tin tin;
        for (int i = 0; i + 1 < 2 * n; ++i) {
            for (int j = 0; i != n - 1 && j + 1 < n; ++j) {
                tin.addTriangle(nodes[i][j], nodes[i + 1][j], nodes[i + 1][j + 1]);
                tin.addTriangle(nodes[i][j], nodes[i + 1][j + 1], nodes[i][j + 1]);
            }
        }
        const tin::io::StlNarrowing::Report report = tin::io::StlNarrowing::measure(tin);

        const std::vector<ParsedFacet> facets = writtenFacets(tin, "patches.stl");
        ASSERT_EQ(facets.size(), tin.allTriangles().size());
        bool spoilt = false;
        std::vector<std::unique_ptr<geos::geom::Polygon>> plans;
        for (const ParsedFacet& f : facets) {
            const double plan = writtenPlan(f, x0, y0);
            // Written counter-clockwise unless turned over; vertical by the open's measure.
            spoilt = spoilt || plan <= 0.0 || plan < 1e-9 * writtenSpace(f);
            plans.push_back(writtenPolygon(f, x0, y0));
        }
        for (std::size_t a = 0; a < plans.size() && !spoilt; ++a) {
            for (std::size_t b = a + 1; b < plans.size() && !spoilt; ++b) {
                const double smaller = std::min(plans[a]->getArea(), plans[b]->getArea());
                spoilt = plans[a]->intersection(plans[b].get())->getArea() > 1e-6 * smaller;
            }
        }
        EXPECT_EQ(report.spoilsSurface(), spoilt);
        clean += !spoilt;
        turnedOrFlat += report.turned + report.flattened > 0;
        overlapOnly += spoilt && report.turned + report.flattened == 0;
    }
    // Each answer is exercised.
    EXPECT_GT(clean, 5);
    EXPECT_GT(turnedOrFlat, 5);
    EXPECT_GT(overlapOnly, 5);
}

// Corners 1.095e-8 m apart across a breakline near the origin are two points in the TIN; as
// floats they are 7.45e-9 m apart, which the reader takes for one point. No facet turns or
// flattens on the floats alone (the written facets, read exactly, all run counter-clockwise),
// yet the file read back puts two facets over one plan and the open refuses it: the report
// counts the join and the turned facet. Corners two floats apart are not joined, and that file
// opens.
TEST(StlNarrowingTest, CornersTheReaderJoinsAreCountedAsTheOpenTakesThem) {
    for (const bool joined : {true, false}) {
        SCOPED_TRACE(joined);
        const float f = 0.1f;
        const double ulp = double(std::nextafter(f, 1.0f)) - f;
        const double above = joined ? 2e-9 : ulp;
        const std::string name = joined ? "joined.stl" : "apart.stl";
        {
            const Tin tin = stltest::acrossBreakline(1.5e-9, above);
            ASSERT_EQ(tin.allTriangles().size(), 6u);
            ASSERT_EQ(tin.pointCount(), 6);
            const tin::io::StlNarrowing::Report report = tin::io::StlNarrowing::measure(tin);
            // The floats alone: every facet keeps its orientation and an area (exact: the
            // differences are multiples of 2^-27 below 2).
            const std::vector<ParsedFacet> facets = writtenFacets(tin, name);
            ASSERT_EQ(facets.size(), 6u);
            for (const ParsedFacet& facet : facets) {
                EXPECT_GT(writtenPlan(facet, 0.0, 0.0), 0.0);
            }
            EXPECT_EQ(report.joined, joined ? 1u : 0u);
            EXPECT_EQ(report.turned, joined ? 1u : 0u);
            EXPECT_EQ(report.flattened, 0u);
            EXPECT_EQ(report.spoilsSurface(), joined);
        }
        // Read back with none of the TIN's points alive, as another session opens it.
        const Tin back = StlTinImporter().importTin(iotest::scratchFile(name).c_str());
        EXPECT_EQ(back.pointCount(), joined ? 5 : 6);
        EXPECT_EQ(tin::util::PlanOverlapCheck::find(back).fault == tin::util::PlanOverlapCheck::Fault::None,
                  !joined);
    }
}

// Two corners at one plan position, in the TIN 1.2e-8 apart in height (a step of a few
// nanometres), written 7.45e-9 apart: the reader joins them too (heights within 1e-8). Here
// the join harms nothing (the facets on either side keep their areas and turn), so the report
// counts it and the file is not spoilt; read back, the two are one point.
TEST(StlNarrowingTest, HeightsTheReaderJoinsAreCountedAndHarmNothingHere) {
    const float z = 0.1f, next = std::nextafter(z, 1.0f);
    {
        Tin tin;
        const Point a(0.0, 0.0, 1.0), b(1.0, 0.0, double(z) - 2e-9), c(1.0, 1.0, 1.0), d(0.0, 1.0, 1.0);
        tin.addTriangle(a, b, c);
        tin.addTriangle(a, c, d);
        tin.addTriangle(Point(2.0, 0.0, 1.0), c, Point(1.0, 0.0, double(next) + 2.5e-9));
        ASSERT_EQ(tin.pointCount(), 6);
        const tin::io::StlNarrowing::Report report = tin::io::StlNarrowing::measure(tin);
        EXPECT_EQ(report.joined, 1u);
        EXPECT_EQ(report.turned + report.flattened, 0u);
        EXPECT_FALSE(report.spoilsSurface());
        writtenFacets(tin, "step.stl");
    }
    const Tin back = StlTinImporter().importTin(iotest::scratchFile("step.stl").c_str());
    EXPECT_EQ(back.allTriangles().size(), 3u);
    EXPECT_EQ(back.pointCount(), 5);
    EXPECT_EQ(tin::util::PlanOverlapCheck::find(back).fault, tin::util::PlanOverlapCheck::Fault::None);
}

TEST(StlTinExporterTest, EmptyTinGivesHeaderOnly) {
    const std::string path = iotest::scratchFile("empty.stl");
    StlTinExporter().exportTin(path.c_str(), Tin());
    EXPECT_EQ(std::filesystem::file_size(path), 84u);
    EXPECT_TRUE(StlTinImporter().importTin(path.c_str()).empty());
}

TEST(StlTinExporterTest, AsciiRoundTripAndClosingLine) {
    const Tin tin = mixedOrientationTin();
    const std::string path = iotest::scratchFile("ascii.stl");
    StlTinExporter(tin::io::STL_ASCII).exportTin(path.c_str(), tin);
    const std::string text = iotest::readFile(path);
    EXPECT_EQ(text.substr(0, 46), "solid TIN exported by tin::io::StlTinExporter\n");
    const std::string closing = "endfacet\nendsolid TIN exported by tin::io::StlTinExporter\n";
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
    const Tin back = StlTinImporter().importTin(path.c_str());
    EXPECT_EQ(unorientedKeys(back), unorientedKeys(tin));
    EXPECT_EQ(back.pointCount(), 30);
}

TEST(StlTinExporterTest, DegenerateTriangleGetsZeroNormal) {
    Tin tin;
    tin.addTriangle(Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2));
    const std::string binary = iotest::scratchFile("degenerate.stl");
    StlTinExporter().exportTin(binary.c_str(), tin);
    const auto facets = parseBinary(iotest::readFile(binary));
    ASSERT_EQ(facets.size(), 1u);
    for (float component : facets[0].normal) {
        EXPECT_EQ(component, 0.0f);
    }
    const std::string ascii = iotest::scratchFile("degenerate-ascii.stl");
    StlTinExporter(tin::io::STL_ASCII).exportTin(ascii.c_str(), tin);
    EXPECT_NE(iotest::readFile(ascii).find("\nfacet normal 0 0 0\n"), std::string::npos);
}

TEST(StlTinImporterTest, ForeignAsciiWithIndentationTabsAndEndsolidReads) {
    const Tin tin = readStl("foreign.stl",
                            "solid corner\r\n"
                            "  facet normal 0.0e+00 0.0e+00 1.0e+00\r\n"
                            "    outer loop\r\n"
                            "      vertex\t0.0\t0.0\t0.0\r\n"
                            "      vertex 1.0e+00 0.0 0.0\r\n"
                            "      vertex   0.0 1.0 0.0\r\n"
                            "    endloop\r\n"
                            "  endfacet\r\n"
                            "\r\n"
                            "  facet normal 0 0 1\r\n"
                            "    outer loop\r\n"
                            "      vertex 1 0 0\r\n"
                            "      vertex 1 1 0.5\r\n"
                            "      vertex 0 1 0\r\n"
                            "    endloop\r\n"
                            "  endfacet\r\n"
                            "endsolid corner\r\n");
    EXPECT_EQ(tin.allTriangles().size(), 2u);
    EXPECT_EQ(tin.pointCount(), 4);
    EXPECT_EQ(readStl("noend.stl", "solid x\n" + kFacet).allTriangles().size(), 1u);
    EXPECT_TRUE(readStl("emptysolid.stl", "solid x\nendsolid x\n").empty());
}

// A byte-order mark before "solid" keeps an ASCII file ASCII, detected or named.
TEST(StlTinImporterTest, ByteOrderMarkBeforeSolidIsSkipped) {
    const std::string text = "\xEF\xBB\xBFsolid x\n" + kFacet + "endsolid x\n";
    EXPECT_EQ(readStl("bom.stl", text).allTriangles().size(), 1u);
    const std::string path = iotest::scratchFile("bomascii.stl");
    iotest::writeFile(path, text);
    EXPECT_EQ(StlTinImporter(tin::io::STL_ASCII).importTin(path.c_str()).allTriangles().size(), 1u);
    expectStlError("bomonly.stl", "\xEF\xBB\xBF\n" + kFacet, "solid not found", 1);
}

TEST(StlTinImporterTest, KeywordErrorsNameTheLine) {
    const std::string head = "solid x\nfacet normal 0 0 1\nouter loop\n";
    const std::string v3 = "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
    const std::tuple<std::string, std::string, int> cases[] = {
        {"sold x\n" + kFacet, "solid not found", 1},
        {"solid x\nfacet normal 0 0 1\nouterloop\n", "outer loop not found", 3},
        {head + "vertex 0 0 0\nvertex 1 0\n", "Wrong vertex definition", 5},
        {head + "vertex 0 0 0\nvertx 1 0 0\nvertex 0 1 0\n", "vertex not found", 5},
        {head + v3, "endloop not found", 7},
        {head + v3 + "endloop\nend\n", "endfacet not found", 8},
        {"solid x\n" + kFacet + "facet\n", "facet normal not found", 9},
        {head + "vertex 0 0 0\nvertex 1 0 zero\nvertex 0 1 0\n", "Wrong vertex definition", 5},
    };
    int k = 0;
    for (const auto& [text, message, line] : cases) {
        expectStlError("broken" + std::to_string(k++) + ".stl", text, message, line);
    }
}

TEST(StlTinImporterTest, DetectionAndBinarySizeRule) {
    // A binary file whose header begins with "solid" is binary by its exact size.
    Tin tin;
    tin.addTriangle(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 1));
    const std::string path = iotest::scratchFile("solidheader.stl");
    StlTinExporter().exportTin(path.c_str(), tin);
    std::string bytes = iotest::readFile(path);
    bytes.replace(0, 11, "solid fake\n");
    iotest::writeFile(path, bytes);
    EXPECT_EQ(StlTinImporter().importTin(path.c_str()).allTriangles().size(), 1u);

    const std::string extra = iotest::scratchFile("extra.stl");
    iotest::writeFile(extra, bytes + std::string(50, 'x'));
    try {
        StlTinImporter().importTin(extra.c_str());
        FAIL() << "no exception";
    } catch (const InvalidFileFormatException& e) {
        EXPECT_STREQ(e.what(), ("Invalid file size: " + extra).c_str());
    }
    // Only the "solid" line: taken for binary, and too short for it.
    EXPECT_THROW(readStl("onlysolid.stl", "solid x\n"), InvalidFileFormatException);
    EXPECT_THROW(readStl("short.stl", std::string(50, '\0')), InvalidFileFormatException);
}

// Thousands of vertices, so that the reader's vertex table grows several times while the
// facets refer back to vertices filed before each growth; and a corner written as -0.0
// must be the vertex written as 0.0.
TEST(StlTinImporterTest, EveryGridNodeIsOneSharedPointAcrossTableGrowth) {
    const Tin tin = iotest::gridTin(60, 50, -30.0, -25.0); // (0, 0) is an inner node
    const std::string path = iotest::scratchFile("grid.stl");
    StlTinExporter().exportTin(path.c_str(), tin);
    std::string bytes = iotest::readFile(path);
    // Flip the sign of every zero coordinate: 0.0f and -0.0f differ only in the top bit.
    std::size_t flipped = 0;
    for (std::size_t at = 84 + 12; at + 36 <= bytes.size(); at += 50) {
        for (int k = 0; k < 9; ++k) {
            float v = 0;
            std::memcpy(&v, bytes.data() + at + 4 * k, 4);
            if (v == 0.0f && k % 3 != 2) {
                v = -0.0f;
                std::memcpy(&bytes[at + 4 * k], &v, 4);
                ++flipped;
            }
        }
    }
    ASSERT_GT(flipped, 0u);
    iotest::writeFile(path, bytes);
    const Tin back = StlTinImporter(tin::io::STL_BINARY).importTin(path.c_str());
    EXPECT_EQ(back.pointCount(), 61 * 51);
    EXPECT_EQ(unorientedKeys(back), unorientedKeys(tin));
}

namespace {

using Facet = std::array<float, 9>;

std::string binaryStl(const std::vector<Facet>& facets) {
    std::string bytes(80, ' ');
    const auto count = static_cast<std::uint32_t>(facets.size());
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (const Facet& f : facets) {
        const float normal[3] = {0, 0, 1};
        bytes.append(reinterpret_cast<const char*>(normal), sizeof normal);
        bytes.append(reinterpret_cast<const char*>(f.data()), sizeof(float) * 9);
        bytes.append(2, '\0');
    }
    return bytes;
}

// The same facets as ASCII, each float written as the shortest text of its double value,
// which reads back as exactly that double.
std::string asciiStl(const std::vector<Facet>& facets) {
    std::string text = "solid oracle\n";
    for (const Facet& f : facets) {
        text += "facet normal 0 0 1\nouter loop\n";
        for (int i = 0; i < 3; ++i) {
            text += "vertex";
            for (int k = 0; k < 3; ++k) {
                char number[64];
                const auto r = std::to_chars(number, number + sizeof number, double(f[3 * i + k]));
                text += ' ' + std::string(number, r.ptr);
            }
            text += '\n';
        }
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid oracle\n";
}

} // namespace

TEST(StlTinImporterTest, BinaryCornersNumberedByBitsMatchTheAsciiReading) {
    // Binary corners are numbered by their float bits, ASCII corners by their double
    // values: over signed zeros, corners within the factory's tolerance and two heights at
    // one position, both readings must give the same points and triangles.
    std::vector<Facet> facets;
    auto node = [](int i, int j, bool flip) {
        float x = 0.5f * static_cast<float>(i) - 1.0f;
        float y = 0.5f * static_cast<float>(j) - 1.5f;
        if (flip) {
            x = x == 0.0f ? -0.0f : x;
            y = y == 0.0f ? -0.0f : y;
        }
        return std::array<float, 3>{x, y, 0.25f * x - 0.125f * y};
    };
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 6; ++j) {
            const bool flip = (i + j) % 2 == 1;
            const auto a = node(i, j, flip), b = node(i + 1, j, !flip), c = node(i + 1, j + 1, flip),
                       d = node(i, j + 1, !flip);
            facets.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
            facets.push_back({a[0], a[1], a[2], c[0], c[1], c[2], d[0], d[1], d[2]});
        }
    }
    // Corners a few 1e-9 off a node (other floats, one point for the factory), and a
    // facet above the grid sharing a node's position at another height.
    facets.push_back({3e-9f, 4e-9f, 0.0f, 20.0f, 0.0f, 0.0f, 20.0f, 1.0f, 0.0f});
    facets.push_back({-2e-9f, 0.0f, 0.0f, 20.0f, 1.0f, 0.0f, 19.0f, 1.0f, 0.0f});
    facets.push_back({0.5f, 0.5f, 7.0f, 21.0f, 0.5f, 7.0f, 21.0f, 1.5f, 7.0f});

    const Tin binary = readStl("bits.stl", binaryStl(facets));
    const std::string path = iotest::scratchFile("values.stl");
    iotest::writeFile(path, asciiStl(facets));
    const Tin ascii = StlTinImporter(tin::io::STL_ASCII).importTin(path.c_str());

    EXPECT_EQ(binary.pointCount(), ascii.pointCount());
    EXPECT_EQ(binary.allTriangles().size(), facets.size());
    EXPECT_EQ(unorientedKeys(binary), unorientedKeys(ascii));
    // 8 x 7 grid nodes (the corners near (0, 0) are the node there), three corners at
    // x = 19 and 20, one more height at (0.5, 0.5) and two corners at x = 21.
    EXPECT_EQ(binary.pointCount(), 8 * 7 + 3 + 1 + 2);
}

// A file of separate facets has six times the vertices a TIN of as many facets has: the
// vertex table, sized for a TIN, grows while earlier corners must still be found.
TEST(StlTinImporterTest, SeparateFacetsBeyondTheExpectedVertexCountKeepTheirCorners) {
    std::vector<Facet> facets;
    for (int k = 0; k < 3000; ++k) {
        const float x = 3.0f * static_cast<float>(k % 60), y = 3.0f * static_cast<float>(k / 60);
        facets.push_back({x, y, 1.0f, x + 1.0f, y, 2.0f, x, y + 1.0f, 3.0f});
    }
    // Repeats of facets far apart in the file share their corners with the first ones.
    for (int k = 0; k < 3000; k += 7) {
        facets.push_back(facets[static_cast<std::size_t>(k)]);
    }
    const Tin binary = readStl("soup.stl", binaryStl(facets));
    const std::string path = iotest::scratchFile("soup-ascii.stl");
    iotest::writeFile(path, asciiStl(facets));
    const Tin ascii = StlTinImporter(tin::io::STL_ASCII).importTin(path.c_str());
    EXPECT_EQ(binary.pointCount(), 3 * 3000);
    EXPECT_EQ(binary.allTriangles().size(), ascii.allTriangles().size());
    EXPECT_EQ(unorientedKeys(binary), unorientedKeys(ascii));
}

// A file large enough to be read on a second thread, a piece at a time: every piece must
// arrive once and in order, the last one short.
TEST(StlTinImporterTest, LargeBinaryFileReadAheadGivesEveryFacetInOrder) {
    const Tin tin = iotest::gridTin(151, 120, 1000.0, 2000.0); // 36240 facets: 8 pieces and a short one
    const std::string path = iotest::scratchFile("large.stl");
    StlTinExporter().exportTin(path.c_str(), tin);
    const Tin back = StlTinImporter().importTin(path.c_str());
    EXPECT_EQ(back.pointCount(), 152 * 121);
    EXPECT_EQ(unorientedKeys(back), unorientedKeys(tin));

    // A corner without a number in the last piece fails the read after all pieces came in.
    std::string bytes = iotest::readFile(path);
    const float nan = std::nanf("");
    std::memcpy(&bytes[bytes.size() - 50 + 12 + 4], &nan, sizeof nan);
    iotest::writeFile(path, bytes);
    EXPECT_THROW(StlTinImporter().importTin(path.c_str()), common::exception::InvalidFileFormatException);
}

// The read-ahead path interns its vertices a piece at a time. The points of a TIN dropped
// before it must be swept out before the new ones are made: left in the factory, they keep the
// pool from starting afresh, and the new vertices land scattered in what the old TIN freed
// instead of one after the other in the order the file first uses them.
TEST(StlTinImporterTest, ReadingAgainMakesItsPointsInFileOrderAfterTheDroppedRead) {
    // More vertices than four times one piece of interning, so that the first piece alone is
    // too small a request for the factory to sweep on its own.
    const std::string path = iotest::scratchFile("again.stl");
    StlTinExporter().exportTin(path.c_str(), iotest::gridTin(600, 500, 1000.0, 2000.0));
    StlTinImporter().importTin(path.c_str()); // dropped at once
    const Tin kept = StlTinImporter().importTin(path.c_str());
    ASSERT_EQ(kept.pointCount(), 601 * 501);
    // A fresh TIN's triangles iterate in the order they were added, the file's.
    std::unordered_set<const tin::core::Point*> seen;
    std::uintptr_t last = 0;
    int outOfOrder = 0;
    for (const auto& triangle : kept.allTriangles()) {
        for (int i = 0; i < 3; ++i) {
            const tin::core::Point* p = triangle->point(i).get();
            if (seen.insert(p).second) {
                const auto address = reinterpret_cast<std::uintptr_t>(p);
                outOfOrder += address < last ? 1 : 0;
                last = address;
            }
        }
    }
    EXPECT_EQ(outOfOrder, 0);
}
