// The LandXML export as the user runs it (Export > LandXML, the dialog, the boxes), its file
// checked by the schema and by check_landxml.py against the saved project, and what a failed
// write leaves behind.
#include "ExportsTestSupport.h"

#include "geodata/GeoDataTestSupport.h"
#include "support/ModalAnswerer.h"
#include "support/QtPrinters.h"

#include "movarin/sections/CrossSectionItem.h"
#include "movarin/sections/ExportNumberFormat.h"
#include "movarin/sections/GeoDataGroupItem.h"
#include "movarin/shell/EditModeMainWindowModelRootItem.h"
#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/survey/TinItem.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace varnel::test {
namespace {

const QString SCHEMA = QStringLiteral(MOVARIN_SHARED_DATA_DIR "/landxml/LandXML-1.2.xsd");

/// What an edited TIN may hold that a LandXML reader would stumble on, or that must survive.
enum class Flaw {
    /// Every other triangle runs clockwise.
    Clockwise,
    /// The node at (50, 50) split into two vertices 0.2 mm apart on one written text, with
    /// the two slivers between them.
    NearVertices,
    /// A vertex 0.2 mm off the edge from (20, 20) to (30, 20), so that the sliver between
    /// them has three written corners on a line.
    Sliver,
    /// The square from (60, 60) to (90, 90) raised by 2 m, its outline a vertical step with
    /// walls of two triangles per grid edge.
    Step,
    /// The node (30, 30) moved to (30, 27.001) and a vertex 0.18 mm below the diagonal from
    /// (20, 20) to it, that rounding lifts 0.5 mm above it: its sliver folds over the diagonal.
    Fold,
    /// The node (30, 20) moved to (30 + u, 20 + u), u = 1/1024, and a vertex exactly halfway
    /// from (20, 20) to it (binary fractions: on the line in the doubles) splitting the cell's
    /// lower triangle, with the triangle of no area between them; the vertex is written 0.5 mm
    /// below the line.
    Collinear,
};

/// A TIN over [0, 100]² as `planeTin` makes it, with the flaw. Its plan area is 10,000 m² and
/// its outline 400 m long whatever the flaw; `near` (when given) gets the two vertices of
/// `Flaw::NearVertices`.
tin::core::Tin flawedTin(const Plane& plane, Flaw flaw,
                         std::vector<std::shared_ptr<tin::core::Point>>* near = nullptr)
{
    using PointPtr = std::shared_ptr<tin::core::Point>;
    constexpr int CELLS = 10;
    const auto make = [&](double x, double y, double z) {
        return std::make_shared<tin::core::Point>(x, y, z);
    };
    std::vector<PointPtr> nodes;
    for (int j = 0; j <= CELLS; ++j) {
        for (int i = 0; i <= CELLS; ++i) {
            nodes.push_back(make(10.0 * i, 10.0 * j, plane.at(10.0 * i, 10.0 * j)));
        }
    }
    const auto node = [&](int i, int j) { return nodes[static_cast<std::size_t>(j * 11 + i)]; };
    // The step's raised copies of the nodes of the square's cells, its border included.
    const auto raised = [](int i, int j) { return i >= 6 && i <= 9 && j >= 6 && j <= 9; };
    std::map<std::pair<int, int>, PointPtr> high;
    for (int j = 6; j <= 9 && flaw == Flaw::Step; ++j) {
        for (int i = 6; i <= 9; ++i) {
            high[{i, j}] = make(10.0 * i, 10.0 * j, node(i, j)->elevation() + 2.0);
        }
    }
    const PointPtr west = make(50.0001, 50.0, plane.at(50.0, 50.0));
    const PointPtr east = make(50.0003, 50.0, plane.at(50.0, 50.0));
    const PointPtr off = make(25.0, 20.0002, plane.at(25.0, 20.0));
    const PointPtr under = make(25.0004, 23.5006, plane.at(25.0, 23.5));
    if (flaw == Flaw::Fold) {
        nodes[3 * 11 + 3] = make(30.0, 27.001, plane.at(30.0, 27.001));
    }
    constexpr double U = 1.0 / 1024.0;
    const PointPtr half = make(25.0 + U / 2, 20.0 + U / 2, plane.at(25.0, 20.0));
    if (flaw == Flaw::Collinear) {
        nodes[2 * 11 + 3] = make(30.0 + U, 20.0 + U, plane.at(30.0, 20.0));
    }
    if (near && flaw == Flaw::NearVertices) {
        *near = {west, east};
    }

    std::vector<std::array<PointPtr, 3>> triangles;
    const auto corner = [&](int i, int j, int ci, int cj) {
        // The cell's corner (i, j) as the cell (ci, cj) sees it.
        if (flaw == Flaw::Step && raised(ci, cj) && raised(ci + 1, cj + 1)) {
            return high[{i, j}];
        }
        if (flaw == Flaw::NearVertices && i == 5 && j == 5) {
            // West of x = 50 the cells (4, 4) and (4, 5) meet the node, east the cell (5, 5)
            // and the lower triangle of (5, 4).
            return ci < 5 ? west : east;
        }
        return node(i, j);
    };
    for (int j = 0; j < CELLS; ++j) {
        for (int i = 0; i < CELLS; ++i) {
            std::array<PointPtr, 3> lower{corner(i, j, i, j), corner(i + 1, j, i, j),
                                          corner(i + 1, j + 1, i, j)};
            std::array<PointPtr, 3> upper{corner(i, j, i, j), corner(i + 1, j + 1, i, j),
                                          corner(i, j + 1, i, j)};
            if (flaw == Flaw::Sliver && i == 2 && j == 2) {
                triangles.push_back({node(2, 2), off, node(3, 3)});
                triangles.push_back({off, node(3, 2), node(3, 3)});
                triangles.push_back({node(2, 2), node(3, 2), off});
                lower = {};
            }
            if (flaw == Flaw::Collinear && i == 2 && j == 2) {
                triangles.push_back({node(2, 2), half, node(3, 3)});
                triangles.push_back({half, node(3, 2), node(3, 3)});
                triangles.push_back({node(2, 2), node(3, 2), half});
                lower = {};
            }
            if (flaw == Flaw::Fold && i == 2 && j == 2) {
                triangles.push_back({node(2, 2), node(3, 2), under});
                triangles.push_back({node(3, 2), node(3, 3), under});
                triangles.push_back({node(2, 2), under, node(3, 3)});
                lower = {};
            }
            if (flaw == Flaw::Clockwise && (i + j) % 2 == 0) {
                std::swap(lower[1], lower[2]);
                std::swap(upper[1], upper[2]);
            }
            for (const auto& t : {lower, upper}) {
                if (t[0]) {
                    triangles.push_back(t);
                }
            }
        }
    }
    if (flaw == Flaw::NearVertices) {
        triangles.push_back({node(5, 4), east, west});
        triangles.push_back({node(5, 6), west, east});
    }
    if (flaw == Flaw::Step) {
        // Each border edge of the square, ground and raised, as two walls.
        using Node = std::pair<int, int>;
        for (int k = 6; k < 9; ++k) {
            const std::array<std::pair<Node, Node>, 4> edges{{{{k, 6}, {k + 1, 6}},
                                                              {{9, k}, {9, k + 1}},
                                                              {{k + 1, 9}, {k, 9}},
                                                              {{6, k + 1}, {6, k}}}};
            for (const auto& [a, b] : edges) {
                const PointPtr ga = node(a.first, a.second);
                const PointPtr gb = node(b.first, b.second);
                triangles.push_back({ga, gb, high[b]});
                triangles.push_back({ga, high[b], high[a]});
            }
        }
    }
    tin::core::Tin tin;
    for (const auto& t : triangles) {
        tin.addTriangle(t[0], t[1], t[2]);
    }
    return tin;
}

/// The designed surface of an exported file (the last one): its text from its `Surface` on.
QString designedSurface(const QString& file)
{
    const QString xml = QString::fromUtf8(fileBytes(file));
    return xml.mid(xml.lastIndexOf(QStringLiteral("<Surface ")));
}

/// The id of the `P` written "y x z" for (x, y, z) in a surface's text; 0 when there is none.
int writtenId(const QString& surface, double x, double y, double z)
{
    const QString text = ExportNumberFormat::fixed(y) + QLatin1Char(' ')
        + ExportNumberFormat::fixed(x) + QLatin1Char(' ') + ExportNumberFormat::fixed(z);
    const QRegularExpression p(QStringLiteral("<P id=\"(\\d+)\">")
                               + QRegularExpression::escape(text) + QStringLiteral("</P>"));
    return p.match(surface).captured(1).toInt();
}

class LandXmlExportTest : public ExportsTest {
protected:
    /// Export > LandXML, the file chosen through the dialog's browse button, the dialog's
    /// other fields as `fill` leaves them, then OK.
    void exportTo(const QString& file, const std::function<void(QWidget*)>& fill = {})
    {
        ModalAnswerer answerer([&](QWidget* dialog) {
            m_script.answerFile(file);
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
            if (fill) {
                fill(dialog);
            }
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        exportAction(QStringLiteral("LandXML"))->trigger();
        EXPECT_TRUE(answerer.answered());
    }

    /// Exports to `name`, saves the project and hands both to the checker with the schema
    /// and the texts the file must carry (`--setting` arguments), and `more` arguments.
    void exportAndCheck(const QString& name, const std::function<void(QWidget*)>& fill = {},
                        const QStringList& settings = {}, const QStringList& more = {})
    {
        m_script.clearRecords();
        exportTo(scratch(name), fill);
        const auto boxes = m_script.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Information");
        EXPECT_EQ(boxes[0].text, QStringLiteral("LandXML successfully exported to %1.")
                                     .arg(QDir::toNativeSeparators(scratch(name))));
        QStringList arguments{scratch(name), saveProject(), QStringLiteral("--schema"), SCHEMA};
        for (const QString& setting : settings) {
            arguments << QStringLiteral("--setting") << setting;
        }
        arguments << more;
        const CheckerRun run = runChecker(QStringLiteral("check_landxml.py"), arguments);
        EXPECT_EQ(run.exitCode, 0) << name.toStdString() << '\n' << run.output.toStdString();
        EXPECT_TRUE(run.output.endsWith(QLatin1String("OK"))) << run.output.toStdString();
    }
};

// The cases grow one project: no sections or banks; an empty base TIN with a section whose
// lengthened cut misses the TINs and a bank of one vertex; both TINs, two sections across them
// (one starting off the edited TIN) and both banks, the right one along TIN edges and leaving
// the TIN.
TEST_F(LandXmlExportTest, EveryStageOfAProjectGivesAValidFileTrueToItsTins)
{
    const Plane ground{10.0, 0.02, 0.01};
    const Plane designed{8.0, -0.015, 0.03};
    const tin::core::Tin base = planeTin(ground);
    const tin::core::Tin edited = planeTin(designed);
    setTins(&base, &edited);
    exportAndCheck(QStringLiteral("bare.xml"));
    EXPECT_EQ(readXmlFile(scratch(QStringLiteral("bare.xml"))).childNames(),
              (QStringList{"Project", "Application", "CoordinateSystem", "Units", "Surfaces"}));

    setTins(nullptr, &edited);
    addSection(QStringLiteral("far"), QPointF(300.0, 300.0), QPointF(310.0, 320.0));
    GeoDataGroupItem* reference = geoGroup("referenceinformation");
    attachPolyline(reference, QStringLiteral("1"), {{40.0, 40.0}});
    exportAndCheck(QStringLiteral("sparse.xml"));

    setTins(&base, &edited);
    addSection(QStringLiteral("No.1"), QPointF(20.0, 10.0), QPointF(30.0, 90.0));
    addSection(QStringLiteral("No.2"), QPointF(-15.0, 45.0), QPointF(75.0, 55.5));
    attachPolyline(reference, QStringLiteral("1"), {{5.0, 5.0}, {12.5, 50.0}, {7.0, 95.0}});
    // The right bank runs along TIN edges first (no crossing to find there), then leaves.
    attachPolyline(reference, QStringLiteral("4"),
                   {{90.0, 5.0}, {90.0, 40.0}, {95.0, 50.0}, {120.0, 95.0}});
    // The dialog's texts land where they belong: a name, a typed horizontal datum, the last
    // listed vertical one with its offset.
    exportAndCheck(
        QStringLiteral("full.xml"),
        [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("projectNameEdit")->setText(QStringLiteral("鬼怒川 改修"));
            dialog->findChild<QRadioButton*>("horizontalTextButton")->click();
            dialog->findChild<QLineEdit*>("horizontalDatumEdit")->setText(QStringLiteral("ITRF94"));
            dialog->findChild<QComboBox*>("verticalDatumList")->setCurrentIndex(8);
            dialog->findChild<QLineEdit*>("coordinateSystemEdit")->setText(QStringLiteral("9(X,Y)"));
        },
        {QStringLiteral("projectName=鬼怒川 改修"), QStringLiteral("horizontalDatum=ITRF94"),
         QStringLiteral("verticalDatum=B.S.L"),
         QStringLiteral("horizontalCoordinateSystemName=9(X,Y)"),
         QStringLiteral("differTp=+84.371")});
}

// Banks through vertices of a TIN at survey coordinates: the crossings computed from the
// edges at a vertex differ in their last bits (a ten-billionth of a metre there), yet stand
// at one station as written. The checker takes each station as written once, strictly
// increasing.
TEST_F(LandXmlExportTest, ABankThroughTinVerticesHasEachStationOnce)
{
    constexpr double EAST = 674500.0;
    constexpr double NORTH = 1206700.0;
    // A grid of 10.37 by 9.61 m cells from (0.123, 0.457), each cut by a diagonal: six
    // edges meet at an inner node.
    const auto x = [&](int i) { return EAST + 0.123 + 10.37 * i; };
    const auto y = [&](int j) { return NORTH + 0.457 + 9.61 * j; };
    std::vector<std::shared_ptr<tin::core::Point>> nodes;
    for (int j = 0; j <= 4; ++j) {
        for (int i = 0; i <= 4; ++i) {
            nodes.push_back(std::make_shared<tin::core::Point>(x(i), y(j), 5.0 + 0.1 * i + 0.03 * j));
        }
    }
    tin::core::Tin tin;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const auto node = [&](int di, int dj) { return nodes[static_cast<std::size_t>((j + dj) * 5 + i + di)]; };
            tin.addTriangle(node(0, 0), node(1, 0), node(1, 1));
            tin.addTriangle(node(0, 0), node(1, 1), node(0, 1));
        }
    }
    setTins(&tin, &tin);
    GeoDataGroupItem* reference = geoGroup("referenceinformation");
    // The left bank has a vertex at each of the nodes (1, 2), (2, 2) and (3, 1); the right
    // bank runs along the cells' diagonals through the nodes (1, 1), (2, 2) and (3, 3).
    attachPolyline(reference, QStringLiteral("1"),
                   {{x(0) + 1.3, y(2) + 3.1}, {x(1), y(2)}, {x(2), y(2)}, {x(3), y(1)}, {x(4) - 0.7, y(3)}});
    const double rise = 9.61 / 10.37;
    attachPolyline(reference, QStringLiteral("4"), {{x(0) + 1.0, y(0) + rise}, {x(4) - 1.0, y(4) - rise}});
    exportAndCheck(QStringLiteral("banks.xml"));
}

// Edited TINs hold what a reader that builds a triangulation from the file stumbles on:
// clockwise triangles, vertices that fall together at millimetre precision, slivers of no
// written area or folded over their neighbours, and vertical walls. Each surface is written as
// a TIN at its written precision, as the checker sees it (no overlap, its area handed on from
// the construction: 10,000 m² within an outline of 400 m), and a vertical step keeps both its
// heights; a TIN of walls alone has no definition.
TEST_F(LandXmlExportTest, FlawedTinsAreWrittenAsValidTinsAndAStepStays)
{
    const Plane ground{10.0, 0.02, 0.01};
    const Plane designed{8.0, -0.015, 0.03};
    const tin::core::Tin base = flawedTin(ground, Flaw::Clockwise);
    const QStringList areas{QStringLiteral("--area"), QStringLiteral("original=10000,400"),
                            QStringLiteral("--area"), QStringLiteral("designed=10000,400")};
    // Points and faces written, from the construction: the grid's 121 nodes and 200
    // triangles; the near vertices one point, their slivers left out; the vertex off the
    // edge one more point, its sliver flat as written and mended with the triangle across
    // the edge (two for two: the vertex a corner of both, no crack along the edge), so three
    // triangles for two; the step's 16 raised corners for the 4 ground nodes under it, its
    // walls left out; the folded sliver mended with the triangle across the diagonal into
    // two faces that have the vertex as a corner, so four for the cell's four triangles; the
    // triangle of no area, run as its neighbours tell, mended with the triangle below the
    // same way.
    const std::map<Flaw, std::pair<int, int>> expected{{Flaw::Clockwise, {121, 200}},
                                                       {Flaw::NearVertices, {121, 200}},
                                                       {Flaw::Sliver, {122, 202}},
                                                       {Flaw::Step, {133, 200}},
                                                       {Flaw::Fold, {122, 202}},
                                                       {Flaw::Collinear, {122, 202}}};
    for (const auto& [flaw, counts] : expected) {
        const QString name = QStringLiteral("flaw%1.xml").arg(static_cast<int>(flaw));
        std::vector<std::shared_ptr<tin::core::Point>> near;
        const tin::core::Tin edited = flawedTin(designed, flaw, &near);
        setTins(&base, &edited);
        exportTo(scratch(name));
        const QString surface = designedSurface(scratch(name));
        EXPECT_EQ(surface.count(QStringLiteral("<P ")), counts.first) << name.toStdString();
        EXPECT_EQ(surface.count(QStringLiteral("<F>")), counts.second) << name.toStdString();
        if (!near.empty()) {
            // Both vertices took the number of the one point they are written as (before a
            // save numbers them its own way).
            EXPECT_EQ(near[0]->id(), near[1]->id());
            EXPECT_EQ(near[0]->id(), writtenId(surface, 50.0, 50.0, designed.at(50.0, 50.0)));
        }
        exportAndCheck(name, {}, {}, areas);
    }

    // A TIN of a wall alone has nothing to write but its name.
    tin::core::Tin wall;
    wall.addTriangle(std::make_shared<tin::core::Point>(0.0, 0.0, 1.0),
                     std::make_shared<tin::core::Point>(10.0, 0.0, 1.0),
                     std::make_shared<tin::core::Point>(10.0, 0.0, 3.0));
    setTins(&base, &wall);
    exportAndCheck(QStringLiteral("wall.xml"));
    EXPECT_FALSE(designedSurface(scratch(QStringLiteral("wall.xml")))
                     .contains(QStringLiteral("<Definition")));
}

// A base and an edited TIN from a survey at real coordinates whose breaklines have points
// staked a fraction of a millimetre beside them: hundreds of slivers, some folding over their
// neighbours as written, some laid flat. Both surfaces are written as TINs at the written
// precision, as the checker sees them: no overlap, the area kept, the faces the TIN's triangles
// but in the mended neighbourhoods.
TEST_F(LandXmlExportTest, ASurveyWhoseSliversFoldAsWrittenIsExportedAsAValidTin)
{
    const tin::core::Tin base = sliverSurvey(674500.0, 1206700.0, 40, 7);
    const tin::core::Tin edited = sliverSurvey(674500.0, 1206700.0, 40, 8);
    setTins(&base, &edited);
    exportAndCheck(QStringLiteral("survey.xml"), {}, {},
                   {QStringLiteral("--area"), QStringLiteral("original=25600,640"), QStringLiteral("--area"),
                    QStringLiteral("designed=25600,640")});
}

// Strips of points a millimetre or so wide (`stripTin`), whose folds only the whole TIN
// mends, with even and with varied heights, at survey coordinates and far out: valid TINs
// as the checker sees them.
TEST_F(LandXmlExportTest, StripsOfPointsAMillimetreWideAreExportedAsValidTins)
{
    const tin::core::Tin base = stripTin(674500.0, 0.0015, false, 3);
    const tin::core::Tin edited = stripTin(6e6, 0.004, true, 2);
    setTins(&base, &edited);
    exportAndCheck(QStringLiteral("strips.xml"), {}, {},
                   {QStringLiteral("--area"), QStringLiteral("original=400,80"), QStringLiteral("--area"),
                    QStringLiteral("designed=400,80")});
}

// A TIN a millimetre and a half across whose sliver on the outline is written on a line, which
// no neighbourhood mends: left as written, the sliver has no area and is left out, the other
// triangle stands alone. That is a valid TIN of one face over three points: the export says
// it succeeded, the checker finds the file sound, and the sliver's own corner, which no face
// uses, is not written.
TEST_F(LandXmlExportTest, ASliverWrittenOnALineThatNothingMendsIsLeftOutWithoutAWarning)
{
    const tin::core::Tin base = planeTin(Plane{1.0, 0.0, 0.0});
    // Written (100.002, 100.002), (100.002, 100.003), (100.002, 100.001), (100.003, 100.001):
    // the first triangle's corners on the line x = 100.002.
    const auto at = [](double x, double y) { return std::make_shared<tin::core::Point>(100.0 + x, 100.0 + y, 5.0); };
    const auto p1 = at(0.0022, 0.0022), p2 = at(0.0016, 0.0028), p3 = at(0.0020, 0.0014), p4 = at(0.0028, 0.0008);
    tin::core::Tin tiny;
    tiny.addTriangle(p1, p2, p3);
    tiny.addTriangle(p1, p3, p4);
    setTins(&base, &tiny);
    const QString file = scratch(QStringLiteral("folded.xml"));
    m_script.clearRecords();
    exportTo(file);
    EXPECT_EQ(p2->id(), 0);
    const QString surface = designedSurface(file);
    EXPECT_EQ(surface.count(QStringLiteral("<P ")), 3);
    EXPECT_EQ(surface.count(QStringLiteral("<F>")), 1);
    exportAndCheck(QStringLiteral("folded.xml"));
}

// Two lobes whose outlines run 0.3 mm apart, far out (`narrowGapTin`): rounding lays faces of
// one over the other, which the file keeps, and the export says the surface is not valid, as
// the checker finds. The base, a hole 1.5 mm wide, is written sound.
TEST_F(LandXmlExportTest, ASurfaceWhoseOutlineMeetsItselfAsWrittenIsExportedWithAWarning)
{
    const tin::core::Tin base = narrowGapTin(0.0, 0.0015, 2, 1);
    const tin::core::Tin edited = narrowGapTin(674500.0, 0.0003, 0, 2);
    setTins(&base, &edited);
    const QString file = scratch(QStringLiteral("lobes.xml"));
    m_script.clearRecords();
    exportTo(file);
    const auto boxes = m_script.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("LandXML exported to %1, but its surface \"designed\" is not a "
                                                        "valid TIN: ")
                                             .arg(QDir::toNativeSeparators(file))))
        << boxes[0].text.toStdString();
    const CheckerRun run = runChecker(QStringLiteral("check_landxml.py"), {file, saveProject()});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("FAIL surface designed"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QRegularExpression(QStringLiteral("\\bsurface original: \\d+ points"))))
        << run.output.toStdString();
}

// TINs of a few points within 4 mm (`millimetreTin`), 200 at the origin as the base and 200
// at survey coordinates as the edited TIN: rounding folds and flattens their triangles in
// every way, and some no neighbourhood mends. Every file is handed to the checker, which
// checks both surfaces, and the export warns of a surface exactly when the checker finds it
// no valid TIN: a lone triangle that rounding turns over, written counter-clockwise over its
// corners, overlaps nothing and is no cause for a warning.
TEST_F(LandXmlExportTest, AWarningComesExactlyWhereTheWrittenSurfaceIsNoValidTin)
{
    const QString file = scratch(QStringLiteral("millimetres.xml"));
    int warnings = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seeds " + std::to_string(seed) + " and " + std::to_string(seed + 200));
        const tin::core::Tin base = millimetreTin(0.0, seed);
        const tin::core::Tin edited = millimetreTin(674500.0, seed + 200);
        setTins(&base, &edited);
        m_script.clearRecords();
        exportTo(file);
        const auto boxes = m_script.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        const QString& text = boxes[0].text;
        const bool both = text.contains(QStringLiteral("neither of its surfaces"));
        const CheckerRun run = runChecker(QStringLiteral("check_landxml.py"), {file, saveProject()});
        for (const QString name : {QStringLiteral("original"), QStringLiteral("designed")}) {
            const bool warned = both || text.contains(QStringLiteral("surface \"%1\"").arg(name));
            const bool invalid = run.output.contains(QStringLiteral("FAIL surface ") + name);
            EXPECT_EQ(warned, invalid) << name.toStdString() << '\n' << text.toStdString() << '\n'
                                       << run.output.toStdString();
            warnings += warned ? 1 : 0;
        }
        EXPECT_EQ(run.passed(), boxes[0].title == QLatin1String("Information")) << run.output.toStdString();
    }
    // Both answers are exercised.
    EXPECT_GT(warnings, 0);
    EXPECT_LT(warnings, 100);
}

// TINs of a few points within 4 mm (`millimetreTin`) whose folds are mended, leaving points
// out: each file holds only the points its faces use, numbered in order of first use (the
// checker's rules), every TIN vertex written has its point's number as its id, and the ones
// left out have none.
TEST_F(LandXmlExportTest, PointsAMendLeavesOutAreNotWrittenAndTheRestAreInOrderOfUse)
{
    const tin::core::Tin base = planeTin(Plane{1.0, 0.0, 0.0});
    int leftOut = 0;
    int valid = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const tin::core::Tin edited = millimetreTin(674500.0, seed);
        setTins(&base, &edited);
        const QString name = QStringLiteral("mended%1.xml").arg(seed);
        // The ids as the export leaves them (a save numbers the points its own way).
        m_script.clearRecords();
        exportTo(scratch(name));
        if (m_script.messageBoxes().at(0).title == QLatin1String("Warning")) {
            continue; // no valid TIN as written: the test above
        }
        ++valid;
        const QString surface = designedSurface(scratch(name));
        std::set<int> numbers;
        root()->tinItem()->tin()->forEachPoint([&](tin::core::Point& p) {
            if (p.id() == 0) {
                ++leftOut;
                EXPECT_EQ(writtenId(surface, p.x(), p.y(), p.elevation()), 0);
            } else {
                EXPECT_EQ(p.id(), writtenId(surface, p.x(), p.y(), p.elevation()));
                numbers.insert(p.id());
            }
        });
        EXPECT_EQ(static_cast<int>(numbers.size()), surface.count(QStringLiteral("<P ")));
        exportAndCheck(name);
    }
    EXPECT_GT(valid, 8);
    EXPECT_GT(leftOut, 2);
}

// The checker's own teeth: a file spoilt in one way each (a face turned clockwise, a point
// written twice, a face of three points on a line, a face laid over others, a face written
// twice) fails, naming what is wrong.
TEST_F(LandXmlExportTest, TheCheckerRefusesEachFlawOfAWrittenSurface)
{
    const Plane designed{8.0, -0.015, 0.03};
    const tin::core::Tin edited = planeTin(designed);
    setTins(&edited, &edited);
    exportAndCheck(QStringLiteral("good.xml"));
    const QString project = saveProject();
    const QString good = QString::fromUtf8(fileBytes(scratch(QStringLiteral("good.xml"))));
    const QString surface = designedSurface(scratch(QStringLiteral("good.xml")));
    const auto refused = [&](QString spoilt, const QString& reason) {
        ASSERT_NE(spoilt, good) << reason.toStdString();
        const QString file = scratch(QStringLiteral("spoilt.xml"));
        ASSERT_TRUE(writeFileBytes(file, spoilt.toUtf8()));
        const CheckerRun run = runChecker(QStringLiteral("check_landxml.py"), {file, project});
        EXPECT_EQ(run.exitCode, 1) << reason.toStdString() << '\n' << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(reason)) << run.output.toStdString();
    };
    const int faces = good.lastIndexOf(QStringLiteral("<F>"));
    const QStringList ids = QRegularExpression(QStringLiteral("<F>(\\d+) (\\d+) (\\d+)</F>"))
                                .match(good, faces)
                                .capturedTexts();
    refused(QString(good).replace(faces, ids[0].size(),
                                  QStringLiteral("<F>%1 %2 %3</F>").arg(ids[1], ids[3], ids[2])),
            QStringLiteral("runs clockwise in plan"));
    const QString first = QRegularExpression(QStringLiteral("<P id=\"1\">([^<]*)</P>"))
                              .match(surface)
                              .captured(1);
    refused(QString(good).insert(good.lastIndexOf(QStringLiteral("</Pnts>")),
                                 QStringLiteral("<P id=\"%1\">%2</P>")
                                     .arg(surface.count(QStringLiteral("<P ")) + 1)
                                     .arg(first)),
            QStringLiteral("one point written twice"));
    QStringList line;
    for (const double x : {0.0, 10.0, 20.0}) {
        line << QString::number(writtenId(surface, x, 0.0, designed.at(x, 0.0)));
    }
    refused(QString(good).insert(good.lastIndexOf(QStringLiteral("</Faces>")),
                                 QStringLiteral("<F>%1</F>").arg(line.join(QLatin1Char(' ')))),
            QStringLiteral("has zero written plan area"));
    // A face over four cells, none of whose sides another face runs.
    QStringList over;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{20.0, 0.0}, std::pair{0.0, 20.0}}) {
        over << QString::number(writtenId(surface, x, y, designed.at(x, y)));
    }
    refused(QString(good).insert(good.lastIndexOf(QStringLiteral("</Faces>")),
                                 QStringLiteral("<F>%1</F>").arg(over.join(QLatin1Char(' ')))),
            QStringLiteral("faces overlap"));
    refused(QString(good).insert(good.lastIndexOf(QStringLiteral("</Faces>")),
                                 QStringLiteral("<F>%1 %2 %3</F>").arg(ids[2], ids[3], ids[1])),
            QStringLiteral("a side is run twice the same way"));
}

// A text the file would carry, from the dialog or a section's name, holding a control
// character: a warning naming it, and no file.
TEST_F(LandXmlExportTest, AControlCharacterInAnyTextIsRefusedAndNothingIsWritten)
{
    const tin::core::Tin tin = planeTin(Plane{1.0, 0.0, 0.0});
    setTins(&tin, &tin);
    CrossSectionItem* section =
        addSection(QStringLiteral("No.1"), QPointF(20.0, 10.0), QPointF(30.0, 90.0));
    const QString target = scratch(QStringLiteral("river.xml"));
    const auto refused = [&](const QString& text, const std::function<void(QWidget*)>& fill) {
        m_script.clearRecords();
        exportTo(target, fill);
        const auto boxes = m_script.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << text.toStdString();
        EXPECT_EQ(boxes[0].title, "Warning");
        EXPECT_EQ(boxes[0].text, QStringLiteral("%1 holds a control character.").arg(text));
        EXPECT_TRUE(QDir(m_dir.path()).isEmpty()) << text.toStdString();
    };
    const auto typed = [](const char* edit, const QString& text) {
        return [=](QWidget* dialog) { dialog->findChild<QLineEdit*>(edit)->setText(text); };
    };
    refused(QStringLiteral("Kinu\u0001"), typed("projectNameEdit", QStringLiteral("Kinu\u0001")));
    refused(QStringLiteral("9(X,\u001fY)"),
            typed("coordinateSystemEdit", QStringLiteral("9(X,\u001fY)")));
    refused(QStringLiteral("+84\t371"), typed("differTpEdit", QStringLiteral("+84\t371")));
    refused(QStringLiteral("T.P\u007f"), [](QWidget* dialog) {
        dialog->findChild<QRadioButton*>("verticalTextButton")->click();
        dialog->findChild<QLineEdit*>("verticalDatumEdit")->setText(QStringLiteral("T.P\u007f"));
    });
    const QString nul = QStringLiteral("No.1") + QChar(0);
    section->setName(nul);
    refused(nul, {});
    section->setName(QStringLiteral("No.1\nleft"));
    refused(QStringLiteral("No.1\nleft"), {});
}

// The L and H of a profile keep 6 significant digits, however small or large: an L of a few
// metres keeps its fourth and fifth decimals and an elevation of a million is written with
// an exponent, not cut to 3 decimals or spelt out. The oracle is the section's own profile:
// each written number has at most 6 significant digits and lies within half a unit of its
// sixth digit of the value it stands for.
TEST_F(LandXmlExportTest, ProfilesKeepSixSignificantDigits)
{
    const tin::core::Tin base = planeTin(Plane{10.0, 0.0123, 0.0077});
    const tin::core::Tin edited = planeTin(Plane{1234567.0, 0.5, 0.25});
    setTins(&base, &edited);
    CrossSectionItem* section =
        addSection(QStringLiteral("No.1"), QPointF(20.123, 10.456), QPointF(31.789, 88.901));
    const QString file = scratch(QStringLiteral("digits.xml"));
    exportTo(file);

    QFile input(file);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&input));
    const auto written = [&](const QString& name) {
        const QDomNodeList sects = document.elementsByTagName(QStringLiteral("CrossSect"));
        for (int i = 0; i < sects.count(); ++i) {
            const QDomElement sect = sects.at(i).toElement();
            if (sect.attribute(QStringLiteral("name")) == name) {
                return sect.elementsByTagName(QStringLiteral("PntList2D"))
                    .at(0)
                    .toElement()
                    .text()
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            }
        }
        return QStringList();
    };
    const auto significantDigits = [](QString token) {
        token = token.section(QLatin1Char('e'), 0, 0).remove(QLatin1Char('-'));
        token.remove(QLatin1Char('.'));
        while (token.startsWith(QLatin1Char('0'))) {
            token.remove(0, 1);
        }
        return token.size();
    };
    const auto check = [&](const QString& name, const std::vector<CrossSectionLhTableRow>& rows) {
        const QStringList tokens = written(name);
        ASSERT_EQ(tokens.size(), static_cast<int>(2 * rows.size())) << name.toStdString();
        ASSERT_FALSE(rows.empty()) << name.toStdString();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double values[2] = {rows[i].L, rows[i].H};
            for (int k = 0; k < 2; ++k) {
                const QString& token = tokens[static_cast<int>(2 * i) + k];
                bool number = false;
                const double read = token.toDouble(&number);
                ASSERT_TRUE(number) << token.toStdString();
                EXPECT_LE(significantDigits(token), 6) << name.toStdString() << ": " << token.toStdString();
                EXPECT_LE(std::abs(read - values[k]), 5e-6 * std::abs(values[k]))
                    << name.toStdString() << " row " << i << ": " << token.toStdString()
                    << " for " << values[k];
            }
        }
    };
    check(QStringLiteral("No.1 original"), section->baseLhTable(true));
    check(QStringLiteral("No.1 designed"), section->currentLhTable(true));
}

// Not by permissions (the tests may run as root): a folder that does not exist, a device that
// takes no byte, a surface point too far out to be written exactly, and a number that cannot
// be written half way through the document. The points keep their ids.
TEST_F(LandXmlExportTest, AFailedWriteSaysSoAndLeavesTheEarlierFile)
{
    const tin::core::Tin tin = planeTin(Plane{1.0, 0.0, 0.0});
    setTins(&tin, &tin);
    addSection(QStringLiteral("No.1"), QPointF(20.0, 10.0), QPointF(30.0, 90.0));
    const QString good = scratch(QStringLiteral("river.xml"));
    exportTo(good);
    const QByteArray earlier = fileBytes(good);
    ASSERT_FALSE(earlier.isEmpty());

    const auto failsWith = [&](const QString& target) {
        m_script.clearRecords();
        exportTo(target);
        const auto boxes = m_script.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << target.toStdString();
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].text, "LandXML export failed.");
    };
    failsWith(scratch(QStringLiteral("missing/river.xml")));
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        failsWith(QStringLiteral("/dev/full"));
    }
    // A surface point 2·10^15 m out, where thousandths are no longer exact in a double: the
    // ids of both TINs' points as they were, though the base TIN is written first.
    tin::core::Tin far;
    far.addTriangle(std::make_shared<tin::core::Point>(0.0, 0.0, 1.0),
                    std::make_shared<tin::core::Point>(2e15, 0.0, 1.0),
                    std::make_shared<tin::core::Point>(0.0, 1.0, 1.0));
    setTins(&tin, &far);
    const std::vector<const tin::core::Tin*> tins{root()->baseTinItem()->tin(), root()->tinItem()->tin()};
    std::vector<int> ids;
    for (const tin::core::Tin* t : tins) {
        t->forEachPoint([&](tin::core::Point& p) {
            p.setId(5000 + 3 * static_cast<int>(ids.size()));
            ids.push_back(p.id());
        });
    }
    failsWith(good);
    std::vector<int> after;
    for (const tin::core::Tin* t : tins) {
        t->forEachPoint([&](tin::core::Point& p) { after.push_back(p.id()); });
    }
    EXPECT_EQ(after, ids);
    setTins(&tin, &tin);
    addSection(QStringLiteral("broken"), QPointF(0.0, 0.0),
               QPointF(std::numeric_limits<double>::infinity(), 5.0));
    failsWith(good);
    EXPECT_EQ(fileBytes(good), earlier);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("river.xml")});
}

} // namespace
} // namespace varnel::test
