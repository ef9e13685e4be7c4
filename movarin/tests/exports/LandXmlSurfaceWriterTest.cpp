// LandXmlSurfaceWriter on TINs with slivers that rounding to thousandths folds over their
// neighbours or lays flat, read back from the written bytes by a reader of its own
// (WrittenSurfaceCheck: exact integers on the written thousandths, no overlap, the faces the
// TIN's triangles but in mended neighbourhoods that run the outline of what they replace) and
// measured by GEOS: the union of the written faces has the sum of their areas.
#include "ExportsTestSupport.h"

#include "surfaces/WrittenSurfaceCheck.h"

#include "movarin/sections/LandXmlSurfaceWriter.h"

#include "orlin/core/Edge.h"
#include "orlin/core/Point.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/core/Triangle.h"
#include "orlin/io/TpoPointSetImporter.h"
#include "orlin/util/PointSetToTin.h"

#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LinearRing.h>
#include <geos/geom/Polygon.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace varnel::test {
namespace {

using PointPtr = std::shared_ptr<tin::core::Point>;

/// Where the crafted TINs stand: survey coordinates, where a double still holds a tenth of a
/// micrometre.
constexpr double EAST = 674500.0;
constexpr double NORTH = 1206700.0;

PointPtr at(double x, double y, double z = 5.0)
{
    return std::make_shared<tin::core::Point>(EAST + x, NORTH + y, z);
}

/// A TIN of the triangles, each given by its corners.
tin::core::Tin tinOf(const std::vector<std::array<PointPtr, 3>>& triangles)
{
    tin::core::Tin tin;
    for (const auto& t : triangles) {
        tin.addTriangle(t[0], t[1], t[2]);
    }
    return tin;
}

/// The area of the union of the written faces (m²) as GEOS computes it.
double unionArea(const WrittenSurfaceCheck& check)
{
    const auto* factory = geos::geom::GeometryFactory::getDefaultInstance();
    std::vector<std::unique_ptr<geos::geom::Geometry>> polygons;
    for (const auto& f : check.writtenFaces()) {
        auto ring = std::make_unique<geos::geom::CoordinateArraySequence>();
        for (int k = 0; k <= 3; ++k) {
            const auto& p = check.plans()[static_cast<std::size_t>(f[static_cast<std::size_t>(k % 3)] - 1)];
            ring->add(geos::geom::Coordinate(static_cast<double>(p[0]) / 1000.0, static_cast<double>(p[1]) / 1000.0));
        }
        polygons.push_back(factory->createPolygon(factory->createLinearRing(std::move(ring))));
    }
    return factory->createGeometryCollection(std::move(polygons))->Union()->getArea();
}

/// The TIN's plan area (m²) and the length of its outline (m), as `Written` takes them.
std::pair<double, double> areaAndOutline(const tin::core::Tin& tin)
{
    double area = 0.0;
    for (const auto& t : tin.allTriangles()) {
        area += std::fabs(t->area());
    }
    double outline = 0.0;
    for (const tin::core::Edge* e : tin.outerEdges()) {
        outline += e->length();
    }
    return {area, outline};
}

/// The surface as written, checked; `area` and `outline` are the TIN's (m², m).
struct Written {
    LandXmlSurfaceWriter::Summary summary;
    WrittenSurfaceCheck check;

    Written(const tin::core::Tin& tin, double area, double outline)
        : check(WrittenSurfaceCheck::ofWritten(tin, &summary))
    {
        EXPECT_EQ(check.faultsAgainst(area, outline), "");
        EXPECT_EQ(summary.unmended, 0u);
        EXPECT_EQ(summary.outlineMeetings, 0u);
        if (check.faces > 0) {
            EXPECT_NEAR(unionArea(check), check.area, 1e-9 * check.area);
        }
    }

    /// Whether a face has the point written at (x, y) (of the crafted frame) as a corner.
    bool uses(double x, double y) const
    {
        const WrittenSurfaceCheck::Plan p{std::llround((EAST + x) * 1000.0), std::llround((NORTH + y) * 1000.0)};
        for (const auto& f : check.writtenFaces()) {
            for (const int id : f) {
                if (check.plans()[static_cast<std::size_t>(id - 1)] == p) {
                    return true;
                }
            }
        }
        return false;
    }
};

// The corners of the folds below: the side from a = (20, 20) to c = (30, 27.001) rises 0.7001
// a metre, so that at x = 25 it passes 23.5005 as written; a vertex at (25.0004, 23.5006) lies
// 0.18 mm below it but is written (25.000, 23.501), half a millimetre above.
constexpr double FOLD_X = 25.0004;
constexpr double FOLD_Y = 23.5006;

// The sliver between the side and the vertex below it, turned counter-clockwise as written,
// lay over the triangle above the side, and its neighbours below reached up over it too.
TEST(LandXmlSurfaceWriterTest, AFoldedSliverIsMendedWithItsNeighbourNotTurnedOverIt)
{
    const PointPtr a = at(20, 20), b = at(30, 20), c = at(30, 27.001), d = at(20, 30);
    const PointPtr v = at(FOLD_X, FOLD_Y);
    const tin::core::Tin tin = tinOf({{a, b, v}, {b, c, v}, {a, v, c}, {a, c, d}});
    const Written written(tin, 85.005, 10 + 7.001 + 10 + 10 + std::hypot(10.0, 10.0));
    EXPECT_EQ(written.summary.mended, 1u);
    EXPECT_EQ(written.summary.replacedTriangles, 2u);
    EXPECT_EQ(written.check.faces, 4u);
    EXPECT_TRUE(written.uses(FOLD_X, FOLD_Y));
    EXPECT_EQ(written.check.newFaces, 2u);
}

// A vertex 0.2 mm off the side from (20, 20) to (30, 20) is written on it: its sliver, left
// out for having no written area, left the vertex on the side of the triangle across, a crack
// along the side that a reader takes for outline. Mended, the triangle across is split at it.
TEST(LandXmlSurfaceWriterTest, ASliverFlatAsWrittenLeavesNoCrackAlongItsSide)
{
    const PointPtr a = at(20, 20), b = at(30, 20), up = at(25, 30), down = at(25, 10);
    const PointPtr off = at(25, 20.0002);
    const tin::core::Tin tin = tinOf({{a, off, up}, {off, b, up}, {a, b, off}, {b, a, down}});
    const double outline = 4 * std::hypot(5.0, 10.0);
    const Written written(tin, 100.0, outline);
    EXPECT_EQ(written.check.faces, 4u);
    EXPECT_NEAR(written.check.outlineLength, outline, 1e-9);
    EXPECT_EQ(written.summary.mended, 1u);
}

// Two vertices 0.2 mm apart below the side are written as one point above it: the slivers
// between them vanish and the one along the side folds. The mend joins the faces around the
// one point.
TEST(LandXmlSurfaceWriterTest, NearVerticesWrittenAsOnePointAboveASideAreMendedThere)
{
    const PointPtr a = at(20, 20), b = at(30, 20), c = at(30, 27.001), d = at(20, 30);
    const PointPtr p = at(FOLD_X, FOLD_Y), q = at(25.0002, 23.50061);
    const tin::core::Tin tin = tinOf({{a, b, q}, {b, p, q}, {b, c, p}, {q, p, c}, {a, q, c}, {a, c, d}});
    const Written written(tin, 85.005, 10 + 7.001 + 10 + 10 + std::hypot(10.0, 10.0));
    EXPECT_EQ(written.check.points, 5u);
    EXPECT_EQ(written.check.faces, 4u);
    EXPECT_TRUE(written.uses(FOLD_X, FOLD_Y));
    EXPECT_EQ(p->id(), q->id());
}

// The folded sliver has copies of its own of the side's ends, 2 and 3 mm higher than those of
// its neighbours (an edit leaves such cracks): no neighbour shares two of its points. It is
// mended with the faces across the sides that only the plan positions share.
TEST(LandXmlSurfaceWriterTest, AFoldOnPointsOfItsOwnHeightsIsMendedAcrossTheCrack)
{
    const PointPtr a = at(20, 20), b = at(30, 20), c = at(30, 27.001), d = at(20, 30);
    const PointPtr ownA = at(20, 20, 5.002), ownC = at(30, 27.001, 5.003);
    const PointPtr v = at(FOLD_X, FOLD_Y);
    const tin::core::Tin tin = tinOf({{a, b, v}, {b, c, v}, {ownA, v, ownC}, {a, c, d}});
    const Written written(tin, 85.005, 10 + 7.001 + 10 + 10 + std::hypot(10.0, 10.0));
    EXPECT_EQ(written.summary.mended, 1u);
    EXPECT_EQ(written.check.faces, 4u);
    EXPECT_TRUE(written.uses(FOLD_X, FOLD_Y));
}

// A surface standing 2 m above the ground on the cell [10, 20] x [10, 17.001], with walls at
// its outline and a folded sliver inside: the mend stays on the raised side (its neighbours
// across the step have points of their own), and every face keeps to one side, ground or
// raised.
TEST(LandXmlSurfaceWriterTest, AFoldBesideAVerticalStepIsMendedOnItsOwnSideAndBothHeightsStay)
{
    const double xs[4] = {0, 10, 20, 30};
    const double ys[4] = {0, 10, 17.001, 30};
    PointPtr ground[4][4];
    PointPtr raised[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            ground[i][j] = at(xs[i], ys[j], 5.0);
            raised[i][j] = at(xs[i], ys[j], 7.0);
        }
    }
    std::vector<std::array<PointPtr, 3>> triangles;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) {
                continue;
            }
            triangles.push_back({ground[i][j], ground[i + 1][j], ground[i + 1][j + 1]});
            triangles.push_back({ground[i][j], ground[i + 1][j + 1], ground[i][j + 1]});
        }
    }
    // The raised cell, its lower triangle split by the vertex under the diagonal.
    const PointPtr v = at(10 + FOLD_X - 20, 10 + FOLD_Y - 20, 7.0);
    const PointPtr &a = raised[1][1], &b = raised[2][1], &c = raised[2][2], &d = raised[1][2];
    triangles.insert(triangles.end(), {{a, b, v}, {b, c, v}, {a, v, c}, {a, c, d}});
    // The walls: two triangles per side of the cell.
    const int corners[5][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        const auto [i0, j0] = corners[k];
        const auto [i1, j1] = corners[k + 1];
        triangles.push_back({ground[i0][j0], ground[i1][j1], raised[i1][j1]});
        triangles.push_back({ground[i0][j0], raised[i1][j1], raised[i0][j0]});
    }
    const tin::core::Tin tin = tinOf(triangles);
    const Written written(tin, 900.0, 120.0);
    EXPECT_EQ(written.summary.mended, 1u);
    // The raised cell's five points besides the four on the ground, all used.
    EXPECT_EQ(written.check.points, 16u + 5u);
    const auto& heights = written.check.heights();
    std::set<std::int64_t> used;
    for (const auto& f : written.check.writtenFaces()) {
        std::set<std::int64_t> zs;
        for (const int id : f) {
            zs.insert(heights[static_cast<std::size_t>(id - 1)]);
            used.insert(id);
        }
        EXPECT_EQ(zs.size(), 1u) << "a face from the ground to the raised surface";
    }
    EXPECT_EQ(used.size(), 16u + 5u);
}

// The triangle a, c, b with c exactly halfway from a to b (binary fractions: on the line in the
// doubles) has no orientation of its own, but c is written 0.5 mm below the line: turned
// counter-clockwise it lay over the triangle below. Its neighbours tell how it runs.
TEST(LandXmlSurfaceWriterTest, ATriangleOfNoAreaTakesItsNeighboursOrientation)
{
    const double u = 1.0 / 1024.0;
    const PointPtr a = at(0, 0), b = at(1 + u, u), c = at(0.5 + u / 2, u / 2);
    const PointPtr up = at(0.5, 1), down = at(0.5, -1);
    const tin::core::Tin tin = tinOf({{a, c, up}, {c, b, up}, {a, b, c}, {b, a, down}});
    const Written written(tin, 1 + u, 4 * std::hypot(0.5, 1.0));
    EXPECT_EQ(written.summary.mended, 1u);
    EXPECT_TRUE(written.uses(0.5 + u / 2, u / 2));
}

// The outline runs from (20, 20) through a vertex 0.18 mm outside the side to (30, 27.001);
// written, the vertex lies inside: the outline's sliver folds over the triangle inside. The
// mend lets the outline dent there (the written area a hair smaller, within the rounding).
TEST(LandXmlSurfaceWriterTest, AFoldOnTheOutlineDentsItAndOverlapsNothing)
{
    const PointPtr a = at(20, 20), c = at(30, 27.001), e = at(30, 30), d = at(20, 30);
    const PointPtr v = at(FOLD_X, FOLD_Y);
    const tin::core::Tin tin = tinOf({{a, v, c}, {a, c, d}, {c, e, d}});
    const double outline = std::hypot(FOLD_X - 20, FOLD_Y - 20) + std::hypot(30 - FOLD_X, 27.001 - FOLD_Y)
        + 2.999 + 10 + 10;
    const double area = 0.5 * 10 * (30 - 20 + 30 - 27.001) + 0.5 * 0.0018;
    const Written written(tin, area, outline);
    EXPECT_EQ(written.summary.mended, 1u);
    EXPECT_TRUE(written.uses(FOLD_X, FOLD_Y));
}

// A survey at real coordinates (`sliverSurvey`): slivers by the hundred along its breaklines,
// some folded as written, some flat.
TEST(LandXmlSurfaceWriterTest, ASurveyFullOfSliversIsWrittenAsAValidTin)
{
    const tin::core::Tin tin = sliverSurvey(EAST, NORTH, 100, 73);
    const Written written(tin, 160000.0, 1600.0);
    EXPECT_GT(written.summary.mended, 100u);
    // Each staked point stands by the middle of its segment, within a millimetre: its sliver,
    // folded or flat as written, is mended with the one triangle across the segment, the
    // fewest it can be mended with.
    EXPECT_EQ(written.summary.replacedTriangles, 2 * written.summary.mended);
    EXPECT_EQ(written.check.points, static_cast<std::size_t>(tin.pointCount()));
    std::cout << "survey of " << tin.pointCount() << " points: " << written.summary.mended
              << " neighbourhoods mended (" << written.summary.replacedTriangles << " triangles), "
              << written.summary.droppedPoints << " points left unused" << std::endl;
}

// Points in a strip a millimetre or a few wide (`stripTin`): rounding folds most of the
// strip's triangles and the long ones fanning out from it, so that only a neighbourhood of
// hundreds of faces, the whole TIN, has a simple outline as written. Every strip is written
// as a valid TIN, at the origin, at survey coordinates and far out.
TEST(LandXmlSurfaceWriterTest, AStripOfPointsAMillimetreWideIsWrittenAsAValidTin)
{
    for (const double offset : {0.0, 674500.0, 6e6}) {
        for (const double width : {0.001, 0.0015, 0.002, 0.004}) {
            for (unsigned seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE("offset " + std::to_string(offset) + ", width " + std::to_string(width) + ", seed "
                             + std::to_string(seed));
                const Written written(stripTin(offset, width, seed % 2 == 0, seed), 400.0, 80.0);
            }
        }
    }
}

// Twenty points within 6 mm of each node of a 2 m grid, triangulated as Create TIN does:
// rounding folds triangles inside the clusters, and some of their neighbourhoods hold points
// that are no corner of their outline, which go back into the new faces.
TEST(LandXmlSurfaceWriterTest, ClustersOfPointsAFewMillimetresApartAreWrittenAsAValidTin)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> near(-0.006, 0.006);
    tin::core::PointSet set;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{26.0, 0.0}, std::pair{26.0, 26.0}, std::pair{0.0, 26.0}}) {
        set.addPoint(tin::core::Point(x, y, 5.0));
    }
    for (int i = 1; i < 13; ++i) {
        for (int j = 1; j < 13; ++j) {
            for (int k = 0; k < 20; ++k) {
                set.addPoint(tin::core::Point(2.0 * i + near(rng), 2.0 * j + near(rng), 5.0));
            }
        }
    }
    const Written written(tin::util::PointSetToTin::convertCleanPointSet(set, false, false), 676.0, 104.0);
    EXPECT_GT(written.summary.mended, 100u);
}

// `narrowGapTin` of gaps 0.2 to 0.7 mm (0.19 to 0.65 mm across), at the origin and at survey
// coordinates: rounding lays the faces on either side of the gap over one another, which no
// mend within the outline undoes, and the surface is counted, so that the export says it is
// not valid. Sound and not counted: an outline 1.4 mm from itself, and a level gap, whose
// sides rounding lays along one line, the faces touching from either side.
TEST(LandXmlSurfaceWriterTest, AnOutlineWithinTheRoundingOfItselfIsWrittenValidOrCounted)
{
    std::size_t faulty = 0;
    for (const double offset : {0.0, EAST}) {
        for (const double gap : {0.0002, 0.0004, 0.0007, 0.0015, -0.0007}) {
            for (int closed = 0; closed <= 2; ++closed) {
                for (unsigned seed = 1; seed <= 3; ++seed) {
                    SCOPED_TRACE("offset " + std::to_string(offset) + ", gap " + std::to_string(gap) + ", closed "
                                 + std::to_string(closed) + ", seed " + std::to_string(seed));
                    const tin::core::Tin tin = narrowGapTin(offset, std::fabs(gap), closed, seed, gap < 0 ? 0.0 : 0.37);
                    const auto [area, outline] = areaAndOutline(tin);
                    LandXmlSurfaceWriter::Summary summary;
                    const std::string fault =
                        WrittenSurfaceCheck::ofWritten(tin, &summary).faultsAgainst(area, outline);
                    const bool warned = summary.overlaps > 0;
                    EXPECT_TRUE(fault.empty() || warned) << fault;
                    EXPECT_TRUE((gap > 0 && gap < 0.001) || (fault.empty() && !warned)) << fault;
                    faulty += fault.empty() ? 0 : 1;
                }
            }
        }
    }
    EXPECT_GT(faulty, 0u);
}

// The ground points of real surveys (testdata), triangulated as Create TIN does: sound as
// written, and no warning.
TEST(LandXmlSurfaceWriterTest, RealSurveysAreWrittenAsValidTinsWithoutAWarning)
{
    for (const char* name : {"warsaw_small-ground.tpo", "sample_c-ground.tpo", "autzen-bmx-2010-ground.tpo",
                             "autzen-bmx-2023-ground.tpo"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(MOVARIN_SHARED_DATA_DIR "/real/points/") + name;
        const tin::core::Tin tin = tin::util::PointSetToTin::convertCleanPointSet(
            tin::io::TpoPointSetImporter().importPointSet(path.c_str()), false, false);
        ASSERT_GT(tin.pointCount(), 500);
        const auto [area, outline] = areaAndOutline(tin);
        const Written written(tin, area, outline);
    }
}

// Points on a lattice of half a millimetre (every coordinate on a tie of the rounding, which
// joins, folds and flattens triangles) and within a tenth of a step of it, 3 to 15 of them over
// 4 mm, at heights that differ or not, at the origin and at survey coordinates: the writer's
// summary counts a fault exactly where its own reader finds the written surface no valid TIN.
TEST(LandXmlSurfaceWriterTest, LatticeTinsAreCountedFaultyExactlyWhenTheirWrittenSurfaceIsNoValidTin)
{
    std::size_t surfaces = 0;
    std::size_t faulty = 0;
    for (const double offset : {0.0, EAST}) {
        for (const bool jittered : {false, true}) {
            for (unsigned seed = 1; seed <= 150; ++seed) {
                std::mt19937 rng(seed);
                std::uniform_int_distribution<int> count(3, 15), cell(0, 8);
                std::uniform_real_distribution<double> height(0.0, seed % 2 == 0 ? 2.0 : 0.0), jitter(-5e-5, 5e-5);
                tin::core::PointSet set;
                for (int k = count(rng); k > 0; --k) {
                    const double x = offset + 0.0005 * cell(rng) + (jittered ? jitter(rng) : 0.0);
                    const double y = offset + 0.0005 * cell(rng) + (jittered ? jitter(rng) : 0.0);
                    set.addPoint(tin::core::Point(x, y, 5.0 + height(rng)));
                }
                const tin::core::Tin tin = tin::util::PointSetToTin::convertCleanPointSet(set, false, false);
                if (tin.empty()) {
                    continue;
                }
                SCOPED_TRACE("offset " + std::to_string(offset) + ", jittered " + std::to_string(jittered) + ", seed "
                             + std::to_string(seed));
                const auto [area, outline] = areaAndOutline(tin);
                LandXmlSurfaceWriter::Summary summary;
                const std::string fault = WrittenSurfaceCheck::ofWritten(tin, &summary).faultsAgainst(area, outline);
                EXPECT_EQ(summary.overlaps > 0, !fault.empty()) << fault;
                ++surfaces;
                faulty += fault.empty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(surfaces, 500u);
    EXPECT_GT(faulty, 0u);
}

// The reader's own teeth, on hand-written surfaces over the points 1 (0, 0), 2 (10, 0),
// 3 (10, 10), 4 (0, 10), 5 (5, 0), 6 (20, 0), 7 (5, 5) and 8 (5, -5): each fault found and
// named, and a vertex on another face's side (a T-junction) taken for no overlap.
TEST(LandXmlSurfaceWriterTest, TheReaderFindsEachFaultOfAWrittenSurface)
{
    const auto surface = [](const QString& faces) {
        QString xml = QStringLiteral("<Surface><Definition surfType=\"TIN\"><Pnts>");
        const double points[8][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0}, {20, 0}, {5, 5}, {5, -5}};
        for (int k = 0; k < 8; ++k) {
            xml += QStringLiteral("<P id=\"%1\">%2 %3 1.000</P>")
                       .arg(k + 1)
                       .arg(points[k][1], 0, 'f', 3)
                       .arg(points[k][0], 0, 'f', 3);
        }
        xml += QStringLiteral("</Pnts><Faces>");
        for (const QString& f : faces.split(QLatin1Char(','))) {
            xml += QStringLiteral("<F>%1</F>").arg(f);
        }
        return WrittenSurfaceCheck::of((xml + QStringLiteral("</Faces></Definition></Surface>")).toUtf8()).fault;
    };
    EXPECT_EQ(surface(QStringLiteral("1 2 3,1 3 4")), "");
    EXPECT_EQ(surface(QStringLiteral("1 5 4,5 2 3,5 3 4,2 6 3")), "");
    EXPECT_EQ(surface(QStringLiteral("1 2 3,1 3 4,1 8 5,5 8 2")), "");
    EXPECT_EQ(surface(QStringLiteral("1 3 2")), "F 1 3 2 runs clockwise in plan");
    EXPECT_EQ(surface(QStringLiteral("1 5 2")), "F 1 5 2 has zero written plan area");
    EXPECT_EQ(surface(QStringLiteral("1 2 3,2 3 1")).find("a side run twice the same way"), 0u);
    // A face inside another, and one across two others, none of whose sides another runs.
    EXPECT_EQ(surface(QStringLiteral("1 2 3,1 3 4,1 5 7")).find("faces overlap"), 0u);
    EXPECT_EQ(surface(QStringLiteral("1 2 3,1 3 4,5 6 3")).find("faces overlap"), 0u);
    EXPECT_EQ(surface(QStringLiteral("1 2 3,1 9 3")), "F 2 names no P");
}

} // namespace
} // namespace varnel::test
