// Edit-mode projects through the real main window: STL surfaces opened as new projects, a
// new project saved and reopened, the conversion of a create-mode project (with its
// coordinate system, read back by a new start), the bird's-eye command without a TIN, and
// the Mold Browser action.
#include "MainWindowTestSupport.h"
#include "ProjectTestSupport.h"
#include "StartupProbeRun.h"

#include "survey/SurveyTestSupport.h"

#include "brask/core/View.h"
#include "brask/window/ProjectMdiArea.h"
#include "mirvel/EllipseToPlaneProjectionPairBuilder.h"
#include "movarin/shell/CreateModeMainWindow.h"
#include "movarin/shell/CreateModeMainWindowModel.h"
#include "movarin/shell/EditModeMainWindow.h"
#include "movarin/shell/EditModeMainWindowModel.h"
#include "movarin/shell/EditModeMainWindowModelRootItem.h"
#include "movarin/shell/MainWindowActionManager.h"
#include "movarin/shell/Project.h"
#include "movarin/shell/ProjectFile.h"
#include "movarin/shell/ProjectProperty.h"
#include "movarin/shell/ProjectPropertyEditWidget.h"
#include "movarin/survey/BackgroundImageGroupItem.h"
#include "movarin/survey/BackgroundImageItem.h"
#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/survey/TinItem.h"
#include "orlin/io/StlTinImporter.h"
#include "pelkas/GdalImage.h"
#include "pelkas/GdalImageSetting.h"
#include "proj/ProjectionPair.h"

#include "support/QtPrinters.h"
#include "support/TerrainStl.h"

#include <guimisc/SettingsSupport.h>
#include <guimisc/LastIODirectory.h>
#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <vector>

namespace varnel::test {
namespace {

using Script = guimisc::UserDialogScript;

// Builds the path of a sample surface in the shared data's real STL folder, whose location is
// fixed at build time by MOVARIN_SHARED_DATA_DIR. The name is appended as it stands, so it must
// match a file there.
QString realStl(const char* name)
{
    return QStringLiteral(MOVARIN_SHARED_DATA_DIR "/real/stl/") + QLatin1String(name);
}

/// A facet as its three corners (x, y, elevation) in file order.
using Facet = std::array<Corner, 3>;

/// An ASCII STL of the facets, as a foreign writer makes it.
void writeAsciiStl(const QString& path, const std::vector<Facet>& facets)
{
    // Truncate means a path written a second time holds only the new facets. If the file cannot be
    // opened the helper throws, so a test never goes on to read an old or empty file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    QByteArray text("solid crafted\n");
    for (const Facet& facet : facets) {
        // Every facet gets the same normal 0 0 1 whatever its corners; the tests compare only
        // corners, so the normal is not derived from them.
        text += "facet normal 0 0 1\nouter loop\n";
        for (const Corner& c : facet) {
            // Each coordinate is written in 'g' form with 17 significant digits, enough for a
            // double to read back to the same value, so corners compared later as keys match
            // exactly. For example, 1e30 is written as 1e+30.
            text += QByteArray("vertex ") + QByteArray::number(c[0], 'g', 17) + ' '
                    + QByteArray::number(c[1], 'g', 17) + ' ' + QByteArray::number(c[2], 'g', 17)
                    + '\n';
        }
        text += "endloop\nendfacet\n";
    }
    file.write(text + "endsolid crafted\n");
}

/// Three by three cells of 1 m, two facets each, on a plane sloping in x and y.
std::vector<Facet> smallTerrain()
{
    std::vector<Facet> facets;
    // Elevation is x + 2y, so the plane rises 1 m per metre in x and 2 m per metre in y; the
    // corner (2, 1), for example, lies at 4.
    const auto corner = [](double x, double y) { return Corner{x, y, x + 2.0 * y}; };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Cell (i, j) is split along its diagonal from (i, j) to (i+1, j+1). This facet takes
            // one half and the next line the other, so 3 × 3 cells give 18 facets, each with area
            // in plan.
            facets.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1)});
            facets.push_back({corner(i, j), corner(i + 1, j + 1), corner(i, j + 1)});
        }
    }
    return facets;
}

// Fixture over the real main window that adds a lookup of the edit-mode window, the workspace
// folder's path, and a read of an archive's project.xml through an outside tool.
class EditModeLifecycleTest : public MainWindowTest {
protected:
    EditModeMainWindow* editModeWindow() const
    {
        // Null when no project is open or when its window is not an edit-mode one, such as after a
        // create-mode project opens, so a test can assert the mode through this alone.
        Project* project = m_window->project();
        return project ? qobject_cast<EditModeMainWindow*>(project->projectWindow()) : nullptr;
    }
    // The tests check this folder is empty after a refused open, meaning no work folder was made
    // or left.
    QString workspaceFolder() { return m_window->workspace()->workspace().absolutePath(); }

    /// "project.xml" of an archive, as a second reader sees it.
    XmlElement projectXmlOf(const QString& archive)
    {
        // unzip -p writes the named member to standard output; reading it through the system tool
        // rather than the program's own reader checks the archive as another reader sees it.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive,
                                              QStringLiteral("project.xml")});
        // Waits up to 10 s. A timeout or a nonzero exit, such as for a missing project.xml, throws
        // so the test stops here.
        if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0) {
            throw std::runtime_error("unzip -p failed on " + archive.toStdString());
        }
        // The bytes go to extracted.xml among the test's files because readXmlFile takes a path; a
        // second call overwrites the same file.
        const QString path = file(QStringLiteral("extracted.xml"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw std::runtime_error("cannot write " + path.toStdString());
        }
        out.write(unzip.readAllStandardOutput());
        out.close();
        return readXmlFile(path);
    }
};

TEST_F(EditModeLifecycleTest, StlSurfacesOpenAsUntitledEditModeProjects)
{
    // The last IO folder and the recent list are set before any open so that the checks below can
    // show an STL opened as a project changes neither.
    const QString ioFolder = file(QStringLiteral("io"));
    ASSERT_TRUE(QDir().mkpath(ioFolder));
    guimisc::LastIODirectory::set(ioFolder);
    const QStringList recent{file(QStringLiteral("a.cmvn"))};
    guimisc::SettingsSupport::setValue(QStringLiteral("general/recentprojects"), recent);

    // The program's own export of a TIN, in both forms.
    const struct {
        QString file;
        std::size_t facets;
    } cases[] = {{file(QStringLiteral("terrain.stl")), TerrainStl::write(file(QStringLiteral("terrain.stl")))},
                 {file(QStringLiteral("ascii.stl")),
                  TerrainStl::write(file(QStringLiteral("ascii.stl")), false, 20, 10)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        Script script;
        // The project made from the first surface has no file yet: it is not dropped unasked.
        const bool hadProject = window().project() != nullptr;
        if (hadProject) {
            script.answer(QMessageBox::No);
        }
        window().openProject(c.file);
        ASSERT_EQ(script.records().size(), hadProject ? 1u : 0u);
        if (hadProject) {
            EXPECT_EQ(script.records()[0].text, "This Project is modified. Do you want to save?");
        }
        EditModeMainWindow* edit = editModeWindow();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(window().actionManager()->mode(), MainWindowActionManager::EditMode);
        EXPECT_EQ(window().windowTitle(), "Untitled - Movarin");
        // An opened surface has no file name and starts modified, which is why the next pass is
        // asked about it.
        EXPECT_TRUE(window().project()->filename().isEmpty());
        EXPECT_TRUE(window().project()->projectFile()->isModified());
        EXPECT_EQ(recentProjects(), recent);
        EXPECT_EQ(guimisc::LastIODirectory::get(), ioFolder);

        // The base TIN item and the edited TIN item must hold two distinct Tin objects with the
        // same triangles, compared as key sets.
        tin::core::Tin* base = edit->model()->rootItem()->baseTinItem()->tin();
        tin::core::Tin* edited = edit->tinItem()->tin();
        ASSERT_NE(base, nullptr);
        ASSERT_NE(edited, nullptr);
        EXPECT_NE(base, edited);
        EXPECT_EQ(base->allTriangles().size(), c.facets);
        EXPECT_EQ(trianglesOf(*base), trianglesOf(*edited));
        QStandardItemModel* rows = edit->model()->standardItemModel();
        EXPECT_EQ(rows->item(0)->text(), "base TIN");
        EXPECT_EQ(rows->item(2)->text(), "TIN");
        // The view is fitted to the surface.
        const QPointF middle = edit->model()->boundingBox().center();
        EXPECT_NEAR(edit->view()->centerPoint().x(), middle.x(), 1e-6);
        EXPECT_NEAR(edit->view()->centerPoint().y(), middle.y(), 1e-6);

        // Each TIN is its own: a triangle leaves one only. The points are shared, so an
        // elevation edit reaches both.
        const std::shared_ptr<tin::core::Triangle> gone = *edited->allTriangles().begin();
        edited->removeTriangle(gone);
        EXPECT_EQ(edited->allTriangles().size(), c.facets - 1);
        EXPECT_EQ(base->allTriangles().size(), c.facets);
        EXPECT_TRUE(base->containsTriangle(gone));
        const std::shared_ptr<tin::core::Triangle> kept = *edited->allTriangles().begin();
        ASSERT_TRUE(base->containsTriangle(kept));
        // Raising point1 of a triangle both TINs hold by 1 m changes a point object they share. A
        // Tin of that triangle alone gives its key after the change, and finding that key once in
        // each set shows both see the new elevation.
        kept->point1()->setElevation(kept->point1()->elevation() + 1.0);
        tin::core::Tin raised;
        raised.addTriangle(kept);
        const TriangleKey key = *trianglesOf(raised).begin();
        EXPECT_EQ(trianglesOf(*base).count(key), 1u);
        EXPECT_EQ(trianglesOf(*edited).count(key), 1u);
    }
}

// The window of a surface opened as a project: the Mold Browser opens wide enough to read,
// and the surface is shown whole (with the fit's margin) in the view as laid out, and again
// when the user maximises the window.
TEST_F(EditModeLifecycleTest, SurfaceWindowOpensUsableAndStaysFittedWhenMaximised)
{
    TerrainStl::write(file(QStringLiteral("terrain.stl")));
    window().openProject(file(QStringLiteral("terrain.stl")));
    EditModeMainWindow* edit = editModeWindow();
    ASSERT_NE(edit, nullptr);
    // Pending events are processed so the window and its dock are laid out before their sizes are
    // read.
    QCoreApplication::processEvents();
    MoldsContainerBrowser* dock =
        static_cast<WindowWithMoldsContainerBrowserI*>(edit)->dockWidget();
    ASSERT_NE(dock, nullptr);
    // The dock must be at least MOLD_BROWSER_WIDTH wide and wider than one and a half times its
    // title measured in its own font.
    EXPECT_GE(dock->width(), EditModeMainWindow::MOLD_BROWSER_WIDTH);
    EXPECT_GT(dock->width(), 3 * dock->fontMetrics().horizontalAdvance(dock->windowTitle()) / 2);

    mvc::core::View* view = edit->view();
    const QRectF box = edit->model()->boundingBox();
    ASSERT_FALSE(box.isEmpty());
    // The surface's corners lie within the view, the margin free, and touch it on one axis.
    const auto expectFittedWhole = [&] {
        const QRectF shown = QRectF(view->conv(box.topLeft()), view->conv(box.bottomRight()))
                                 .normalized();
        const double margin = mvc::core::View::FIT_MARGIN;
        EXPECT_GE(shown.left(), margin - 1e-6);
        EXPECT_GE(shown.top(), margin - 1e-6);
        EXPECT_LE(shown.right(), view->width() - margin + 1e-6);
        EXPECT_LE(shown.bottom(), view->height() - margin + 1e-6);
        // Left or top equal to the margin means the surface fills the view on that axis, so the
        // fit is tight rather than merely inside.
        EXPECT_TRUE(std::abs(shown.left() - margin) < 1e-6 || std::abs(shown.top() - margin) < 1e-6);
    };
    {
        SCOPED_TRACE("as opened");
        expectFittedWhole();
    }
    // The size must change on maximising, else the second check would only repeat the first.
    const QSize before = view->size();
    ProjectSession::subWindowOf(edit)->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_NE(view->size(), before);
    view->updateView(); // the transform of the view's size, as the next update has it
    {
        SCOPED_TRACE("maximised");
        expectFittedWhole();
    }
}

TEST_F(EditModeLifecycleTest, TruncatedStlShowsTheReadersErrorAndLeavesNoProject)
{
    // The cut keeps the first 84 bytes, which in binary STL are the 80-byte header and the 4-byte
    // facet count. It then keeps 100 facets of 50 bytes each and 17 bytes of the next, so the
    // unchanged count names more facets than the file holds.
    QFile whole(realStl("hmstl_scene-thick_binary.stl"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = file(QStringLiteral("cut.stl"));
    QFile part(cut);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(whole.read(84 + 50 * 100 + 17));
    part.close();
    // The importer's own message is captured so the box text can be compared with the library's
    // words rather than a fixed string. An empty message means the importer took the cut file, and
    // the test stops.
    std::string readerMessage;
    try {
        tin::io::StlTinImporter().importTin(cut.toStdString().c_str());
    } catch (const std::exception& e) {
        readerMessage = e.what();
    }
    ASSERT_FALSE(readerMessage.empty()) << "the reader takes the truncated file";

    // A fresh create-mode project is open and unmodified, so no save question comes and the single
    // box is the error. The project is gone afterwards even though the open failed.
    window().newCreateProject();
    Script script;
    window().openProject(cut);
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].title, "Error");
    EXPECT_EQ(script.messageBoxes()[0].text.toStdString(), readerMessage);
    EXPECT_EQ(window().project(), nullptr);
    EXPECT_TRUE(window().mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(window().windowTitle(), "Movarin");
    EXPECT_TRUE(folderEntries(workspaceFolder()).isEmpty());
    EXPECT_TRUE(recentProjects().isEmpty());
}

// A closed solid (a terrain with walls and a flat base under it) read as a surface would
// give the edited TIN a base under its top: it is refused as a whole, with no project made,
// after the open project was given up as for any other open.
TEST_F(EditModeLifecycleTest, SolidStlIsRefusedAsNoSingleValuedSurfaceAndMakesNoProject)
{
    // The library reads every triangle of the solid, so the refusal below comes from the program's
    // own check of the surface, not from the reading.
    const QString solid = file(QStringLiteral("scene.stl"));
    ASSERT_TRUE(QFile::copy(realStl("hmstl_scene-thick_binary.stl"), solid));
    ASSERT_EQ(tin::io::StlTinImporter().importTin(solid.toStdString().c_str()).allTriangles().size(), 29184u)
        << "the library reads the solid as it stands";
    const QStringList recent{file(QStringLiteral("a.emvn"))};
    guimisc::SettingsSupport::setValue(QStringLiteral("general/recentprojects"), recent);

    // The new edit project is marked modified so that the open asks about it: the answers are the
    // solid for the file dialog, then No to the question.
    window().newEditProject();
    window().project()->projectFile()->setModified(true);
    Script script;
    script.answerFile(solid).answer(QMessageBox::No);
    // Through the Open action the file dialog is recorded too, which is why three records are
    // expected.
    window().actionManager()->action(QStringLiteral("Open"))->trigger();
    ASSERT_EQ(script.records().size(), 3u) << "the file dialog, the question, the refusal";
    EXPECT_EQ(script.records()[1].text, "This Project is modified. Do you want to save?");
    EXPECT_EQ(script.records()[2].title, "Error");
    EXPECT_EQ(script.records()[2].text,
              solid + " is no single-valued surface: its triangles overlap in plan.");
    EXPECT_EQ(window().project(), nullptr);
    EXPECT_TRUE(window().mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(window().windowTitle(), "Movarin");
    // Save is disabled because the open project was given up before the surface was refused.
    EXPECT_TRUE(folderEntries(workspaceFolder()).isEmpty()) << "no work folder made or left";
    EXPECT_EQ(recentProjects(), recent);
    EXPECT_FALSE(window().actionManager()->action(QStringLiteral("Save"))->isEnabled());

    // The same terrain without its walls and base opens.
    const QString terrain = file(QStringLiteral("terrain.stl"));
    TerrainStl::write(terrain);
    // The same script keeps its earlier records, so a count of exactly four shows that only the
    // file dialog came: with no project open there is nothing to ask about.
    script.answerFile(terrain);
    window().actionManager()->action(QStringLiteral("Open"))->trigger();
    EXPECT_NE(editModeWindow(), nullptr);
    EXPECT_EQ(script.records().size(), 4u) << "the file dialog only";
}

// Facets of no area in plan (corners equal or in a row, a vertical wall) give the project's
// tools nothing to stand on: they are left out and counted, and a file with nothing else is
// refused as no surface, as is one with a corner beyond any plane coordinate system.
TEST_F(EditModeLifecycleTest, StlFacetsOfNoPlanAreaAreLeftOutAndNoSurfaceMakesNoProject)
{
    // a, b and c step by 1 in both x and y, so they lie on one line in plan and any facet of them
    // has no plan area.
    const Corner a{10, 20, 1}, b{11, 21, 2}, c{12, 22, 3};
    const std::vector<Facet> terrain = smallTerrain();
    std::vector<Facet> withFlaws = terrain;
    withFlaws.push_back({a, b, c}); // corners in a row
    withFlaws.push_back({a, b, c}); // the same again
    // All three corners have x = 3 and two share (3, 1) in plan, so the wall projects to a line
    // however high it stands.
    withFlaws.push_back({Corner{3, 0, 3}, Corner{3, 1, 5}, Corner{3, 1, 9}}); // a wall
    const QString flawed = file(QStringLiteral("flawed.stl"));
    writeAsciiStl(flawed, withFlaws);

    // The file still opens. The warning counts the three flawed facets: the row, its repeat and
    // the wall.
    Script script;
    script.answerFile(flawed);
    window().actionManager()->action(QStringLiteral("Open"))->trigger();
    ASSERT_NE(editModeWindow(), nullptr);
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].title, "Warning");
    EXPECT_EQ(script.messageBoxes()[0].text,
              "Facets of " + flawed + " that have no area in plan were left out: 3.");
    // Each facet's corners are sorted before insertion, so the expected keys do not depend on the
    // order in which the file gave them.
    std::set<TriangleKey> expected;
    for (Facet facet : terrain) {
        std::sort(facet.begin(), facet.end());
        expected.insert(facet);
    }
    EXPECT_EQ(trianglesOf(*editModeWindow()->model()->rootItem()->baseTinItem()->tin()),
              expected);
    EXPECT_EQ(trianglesOf(*editModeWindow()->tinItem()->tin()), expected);
    // A save of the opened surface raises no box. The flag is then cleared so the new edit
    // projects in the loop replace this one without a question.
    const QString archive = saveAs(QStringLiteral("flawed"));
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(script.messageBoxes().size(), 1u) << "the save said nothing";
    window().project()->projectFile()->setModified(false);

    // A file in which every facet lacks plan area (equal corners, a row, or the same row twice)
    // gets this refusal instead of the warning above.
    const char* const noSurface = " holds no surface: none of its facets has an area in plan.";
    const char* const beyond =
        " holds a coordinate beyond 1e9 m, outside every plane coordinate system.";
    // far.stl reaches 1e30 in plan and high.stl holds an elevation of -1.5e9. Both are past the
    // 1e9 m the refusal names, so the limit is checked on elevations as well as on plane
    // coordinates.
    const struct {
        const char* name;
        std::vector<Facet> facets;
        const char* refusal;
    } refused[] = {
        {"equal.stl", {{a, a, a}}, noSurface},
        {"row.stl", {{a, b, c}}, noSurface},
        {"twice.stl", {{a, b, c}, {a, b, c}}, noSurface},
        {"far.stl", {{Corner{0, 0, 0}, Corner{1e30, 0, 0}, Corner{0, 1e30, 0}}}, beyond},
        {"high.stl", {{Corner{0, 0, 0}, Corner{1, 0, 0}, Corner{0, 1, -1.5e9}}}, beyond},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const QString path = file(QLatin1String(r.name));
        writeAsciiStl(path, r.facets);
        // Each case first opens a fresh, unmodified edit project, so the refusal is the only box.
        // The null project afterwards shows that project was given up.
        window().newEditProject();
        Script refusal;
        window().openProject(path);
        ASSERT_EQ(refusal.messageBoxes().size(), 1u);
        EXPECT_EQ(refusal.messageBoxes()[0].title, "Error");
        EXPECT_EQ(refusal.messageBoxes()[0].text, path + QLatin1String(r.refusal));
        EXPECT_EQ(window().project(), nullptr);
        EXPECT_TRUE(folderEntries(workspaceFolder()).isEmpty()) << "no work folder made or left";
    }
}

TEST_F(EditModeLifecycleTest, NewEditModeProjectIsSavedAndReopened)
{
    Script script;
    window().newEditProject();
    ASSERT_NE(editModeWindow(), nullptr);
    EXPECT_EQ(window().windowTitle(), "Untitled - Movarin");
    QStandardItemModel* rows = editModeWindow()->model()->standardItemModel();
    // Rows 1 and 3 are unchecked so that the reopened browser, compared with before, shows that
    // check states survive the save.
    rows->item(1)->setCheckState(Qt::Unchecked);
    rows->item(3)->setCheckState(Qt::Unchecked);
    const auto before = browserRows(editModeWindow());

    const QString archive = saveAs(QStringLiteral("x"));
    // The name typed is x, and the saved archive gets the edit-mode suffix .emvn.
    EXPECT_EQ(archive, file("x.emvn"));
    const XmlElement project = projectXmlOf(archive);
    // The window element must hold WindowGeometry, View and DataModel in that order, and the data
    // model its seven groups in the order written.
    const XmlElement& windowElement = project.child("Windows").child("Window");
    EXPECT_EQ(windowElement.attributes.value("name"), "editMainWindow");
    EXPECT_EQ(windowElement.childNames(), QStringList({"WindowGeometry", "View", "DataModel"}));
    const XmlElement& dataModel = windowElement.child("DataModel");
    EXPECT_EQ(dataModel.childNames(),
              QStringList({"BaseTin", "Tin", "BackgroundImageGroup", "GeoEditSurfaceGroup",
                           "CrossSectionTop", "GeoDataTop", "ZindralExportSetting"}));
    const XmlElement& crossSectionTop = dataModel.child("CrossSectionTop");
    ASSERT_EQ(crossSectionTop.childNames(), QStringList({"CrossSectionGroup"}));
    // The default cross-section group is written with checkState 0, the value of Qt::Unchecked.
    EXPECT_EQ(crossSectionTop.children[0].attributes.value("name"), "cross sections 1");
    EXPECT_EQ(crossSectionTop.children[0].attributes.value("checkState"), "0");
    EXPECT_EQ(unzipListing(archive), QStringList({"project.xml"}) + defaultMoldFiles())
        << "no TIN: the molds' files only";

    // Closing the saved, unmodified project needs no answer. The reopened archive must give back
    // edit mode, the file's name in the title and the same browser rows.
    ASSERT_TRUE(window().closeProject());
    window().openProject(archive);
    ASSERT_NE(editModeWindow(), nullptr);
    EXPECT_EQ(window().actionManager()->mode(), MainWindowActionManager::EditMode);
    EXPECT_EQ(window().windowTitle(), "x.emvn - Movarin");
    EXPECT_EQ(browserRows(editModeWindow()), before);
    EXPECT_TRUE(script.messageBoxes().empty());
}

// Counts the paint events that views of the model receive, anywhere in the program.
class ViewPaintCounter : public QObject {
public:
    // The filter is installed on the application, so paint events of any View in any window pass
    // through it. The destructor removes it so later tests are not counted.
    ViewPaintCounter() { qApp->installEventFilter(this); }
    ~ViewPaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only paints aimed at a View count; returning false lets every event go on to its target.
        if (event->type() == QEvent::Paint && qobject_cast<mvc::core::View*>(watched)) {
            ++count;
        }
        return false;
    }
};

// A project of many items takes as long to draw as a part of its reading: "Open" draws the
// view once, before it returns, and the event loop does not draw it again.
TEST_F(EditModeLifecycleTest, OpenDrawsTheViewOnce)
{
    Script script;
    // An empty edit project is saved and closed first. Processing events after the close delivers
    // any paint left from it before the counter starts.
    window().newEditProject();
    const QString archive = saveAs(QStringLiteral("once"));
    ASSERT_TRUE(window().closeProject());
    QCoreApplication::processEvents();

    ViewPaintCounter paints;
    script.answerFile(archive);
    window().actionManager()->action(QStringLiteral("Open"))->trigger();
    ASSERT_NE(editModeWindow(), nullptr);
    EXPECT_EQ(paints.count, 1) << "drawn before the cursor goes";
    // Five rounds of the event loop give any update left queued by the open its chance to paint
    // again.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(paints.count, 1) << "not drawn again by updates left queued";
    EXPECT_TRUE(script.messageBoxes().empty());
}

QImage picture(int width, int height, QRgb colour)
{
    // Format_ARGB32 is also the format the reopened images are converted to before comparison, so
    // equal pixels compare equal.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The conversion keeps the created TIN and the images; and it makes the edit-mode window
// before the create-mode project goes, so that nothing of the user's is lost on the way.
TEST_F(EditModeLifecycleTest, CreateModeProjectBecomesASavedEditModeProject)
{
    window().newCreateProject();
    CreateModeMainWindow* create = createModeWindow();
    ASSERT_NE(create, nullptr);
    // The created TIN is kept as a value so that both TINs can be compared with it after
    // conversion and reopening; the item gets its own copy.
    const tin::core::Tin created = gridTin(6, 100000.0, -35000.0, 12.5);
    create->tinItem()->setTin(new tin::core::Tin(created));
    BackgroundImageGroupItem* group = create->backgroundImageGroupItem();
    const struct {
        QString name;
        QImage image;
        gdalimg::GdalImageSetting setting;
    } images[] = {{"north.jpg", picture(6, 4, qRgb(200, 10, 10)),
                   imagePlacement(100000.5, -34990.0, 0.25, 15)},
                  {"south.png", picture(3, 5, qRgb(10, 10, 200)),
                   imagePlacement(99990.0, -35010.0, 2.0, 0)}};
    // Each item's browser row is taken from the group's row and the item is attached at the back.
    // The order of images becomes the children's order, checked by index after reopening.
    for (const auto& image : images) {
        auto item = new BackgroundImageItem(
            image.name, new gdalimg::GdalImage(image.image, image.setting), group);
        group->browserItem()->takeRow(item->browserItem()->row());
        group->attachChildAtBack(item);
    }
    // Marked modified so the conversion asks first; No answers it below.
    window().project()->projectFile()->setModified(true);
    // Where the user left the create-mode window.
    QMdiSubWindow* createSub = ProjectSession::subWindowOf(create);
    ASSERT_NE(createSub, nullptr);
    createSub->setGeometry(12, 9, 700, 500);
    const QRect place = createSub->geometry();

    // When the create-mode project is destroyed, the handler looks among the sub-windows for an
    // edit-mode window that already holds a TIN. True shows the new window with the data stood
    // before the old project went.
    bool editWindowStoodFirst = false;
    QObject::connect(window().project(), &QObject::destroyed, [this, &editWindowStoodFirst] {
        for (mvc::window::ProjectWindow* w : window().mdiArea()->allSubWindows()) {
            auto edit = qobject_cast<EditModeMainWindow*>(w);
            editWindowStoodFirst = editWindowStoodFirst || (edit && !edit->isTinEmpty());
        }
    });
    Script script;
    // No declines saving the create-mode project first; e is the name for the save dialog, to
    // which .emvn is added.
    script.answer(QMessageBox::No).answerFile(file("e"));
    EXPECT_TRUE(window().saveProjectAsEdit());
    EXPECT_TRUE(editWindowStoodFirst);
    ASSERT_EQ(script.records().size(), 2u) << "the question and the save dialog, nothing more";
    EXPECT_EQ(script.records()[1].filter, "project file (*.emvn)");

    const QString archive = file("e.emvn");
    ASSERT_NE(editModeWindow(), nullptr);
    EXPECT_EQ(window().actionManager()->mode(), MainWindowActionManager::EditMode);
    EXPECT_EQ(window().windowTitle(), "e.emvn - Movarin");
    EXPECT_EQ(window().project()->filename(), archive);
    EXPECT_FALSE(window().project()->projectFile()->isModified());
    // The converted archive heads the recent list, and the create-mode work folder was removed,
    // leaving one workspace entry.
    EXPECT_EQ(recentProjects().value(0), archive);
    EXPECT_EQ(folderEntries(workspaceFolder()).size(), 1u) << "the create-mode work folder went";
    EXPECT_EQ(window().mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(ProjectSession::subWindowOf(editModeWindow())->geometry(), place)
        << "the edit-mode window takes the create-mode window's place";
    // The archive holds project.xml, the default mold files, both TINs, and the images stored as
    // background1.png and background2.png whatever their captions and suffixes.
    EXPECT_EQ(unzipListing(archive),
              QStringList({"project.xml"}) + defaultMoldFiles()
                  + QStringList({"readOnlyTin.tin", "tin.tin",
                                 "backgroundImageGroup/background1.png",
                                 "backgroundImageGroup/background2.png"}));

    ASSERT_TRUE(window().closeProject());
    window().openProject(archive);
    EditModeMainWindow* edit = editModeWindow();
    ASSERT_NE(edit, nullptr);
    EditModeMainWindowModelRootItem* root = edit->model()->rootItem();
    ASSERT_NE(root->baseTinItem()->tin(), nullptr);
    ASSERT_NE(edit->tinItem()->tin(), nullptr);
    EXPECT_EQ(trianglesOf(*root->baseTinItem()->tin()), trianglesOf(created));
    EXPECT_EQ(trianglesOf(*edit->tinItem()->tin()), trianglesOf(created));
    const std::vector<mvc::core::ModelItem*>& reopened =
        root->backgroundImageGroupItem()->childItems();
    ASSERT_EQ(reopened.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto item = qobject_cast<BackgroundImageItem*>(reopened[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->caption(), images[i].name);
        // The image is converted to ARGB32 so that pixels, not pixel formats, are compared; the
        // placement is compared field by field.
        EXPECT_EQ(item->image()->image().convertToFormat(QImage::Format_ARGB32), images[i].image);
        EXPECT_EQ(item->image()->setting().topLeft(), images[i].setting.topLeft());
        EXPECT_EQ(item->image()->setting().scale(), images[i].setting.scale());
        EXPECT_EQ(item->image()->setting().angle(), images[i].setting.angle());
    }
    // The count covers the whole test, and its one box is the question asked at the conversion.
    EXPECT_EQ(script.messageBoxes().size(), 1u) << "only the question";
}

// The coordinate system chosen under File > Property stays with the surface when the
// create-mode project becomes an edit-mode project: a system of the catalogue, and a name the
// catalogue lacks (a project of another edition of the EPSG list), which is kept as it was
// read. A new start of the program reads it from the archive written.
TEST_F(EditModeLifecycleTest, SaveAsEditModeProjectKeepsTheCoordinateSystem)
{
    // The builder's pair for this name gives the caption the property dialog must show for it.
    proj::ProjectionPair* japan = window().projectionPairBuilder()->projectionPair("EPSG:2451");
    ASSERT_NE(japan, nullptr);
    const QString caption = QString::fromLatin1(japan->caption().c_str());

    window().newCreateProject();
    // A TIN is set because the conversion refuses a project without one.
    createModeWindow()->tinItem()->setTin(new tin::core::Tin(gridTin(4, 30000.0, -40000.0)));
    window().project()->projectFile()->property()->setProjectionPair(japan);
    window().project()->projectFile()->setModified(true);
    const QString known = saveAs(QStringLiteral("known.cmvn"));
    const QString unknown = file(QStringLiteral("unknown.cmvn"));
    // The copy is the same archive with the CSR name replaced by one the catalogue lacks. The
    // assertion first makes sure the name was written where expected.
    repackArchive(known, unknown, [](const QDir& folder) {
        QFile xml(folder.filePath(QStringLiteral("project.xml")));
        ASSERT_TRUE(xml.open(QIODevice::ReadWrite));
        QByteArray text = xml.readAll();
        ASSERT_TRUE(text.contains("CSR=\"EPSG:2451\""));
        text.replace("EPSG:2451", "EPSG:99999");
        // resize(0) empties the file after the read so the shorter or longer new text leaves no
        // old bytes behind.
        xml.resize(0);
        xml.write(text);
    });

    const struct {
        QString archive;
        QString name;  // written as "CSR"
        QString shown; // by the property dialog
    } cases[] = {{known, "EPSG:2451", caption}, {unknown, "EPSG:99999", "(Not specified)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Script script;
        script.answerFile(c.archive);
        window().actionManager()->action(QStringLiteral("Open"))->trigger();
        ASSERT_NE(createModeWindow(), nullptr);
        ASSERT_EQ(window().project()->projectFile()->property()->projectionPairName(), c.name);

        // For example, known.cmvn becomes known.emvn in the test's folder.
        const QString target = QFileInfo(c.archive).completeBaseName() + QStringLiteral(".emvn");
        script.answerFile(file(target));
        window().actionManager()->action(QStringLiteral("Save as Edit mode project"))->trigger();
        EXPECT_TRUE(script.messageBoxes().empty());
        ASSERT_NE(editModeWindow(), nullptr);
        ASSERT_EQ(window().project()->filename(), file(target));
        ProjectProperty* property = window().project()->projectFile()->property();
        EXPECT_EQ(property->projectionPairName(), c.name);
        // A known name resolves to the builder's very pair object; the unknown name has no pair,
        // but its text stays.
        EXPECT_EQ(property->projectionPair(), c.name == "EPSG:2451" ? japan : nullptr);
        const std::unique_ptr<ProjectPropertyEditWidget> form(property->buildEditWidget());
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("csTextLabel"))->text(), c.shown);
        EXPECT_FALSE(window().project()->projectFile()->isModified());

        // The archive as a second reader sees it, and a new start that opens it.
        const XmlElement xml = projectXmlOf(file(target));
        const auto found = std::find_if(xml.children.begin(), xml.children.end(),
                                        [](const XmlElement& e) { return e.name == "Property"; });
        ASSERT_NE(found, xml.children.end());
        EXPECT_EQ(found->attributes.value(QStringLiteral("CSR")), c.name);
        // startProbe runs a new start of the program on the written archive. It reports the
        // project path, the system as name and shown text joined by a tab, and the count of boxes,
        // which must be 0.
        const QMultiMap<QString, QString> started =
            startProbe(m_scratch, m_files.path(), {file(target)});
        EXPECT_EQ(started.value("project"), file(target));
        EXPECT_EQ(started.value("system"), c.name + '\t' + c.shown);
        EXPECT_EQ(started.value("boxes"), "0");
    }
}

TEST_F(EditModeLifecycleTest, BirdEyeWindowNeedsATinInEitherMode)
{
    // Each pass replaces the previous unmodified project without a question. The command must warn
    // instead of opening a window while the TIN is empty.
    for (bool editMode : {false, true}) {
        SCOPED_TRACE(editMode ? "edit mode" : "create mode");
        if (editMode) {
            window().newEditProject();
        } else {
            window().newCreateProject();
        }
        Script script;
        window().focusBirdEyeWindow();
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].title, "Warning");
        EXPECT_EQ(script.messageBoxes()[0].text, "No TIN data.");
        // Only the project's main window remains, so no bird's-eye window was added.
        EXPECT_EQ(window().mdiArea()->subWindowList().size(), 1);
    }
}

TEST_F(EditModeLifecycleTest, MoldBrowserActionFollowsTheEditModeWindow)
{
    window().newEditProject();
    EditModeMainWindow* edit = editModeWindow();
    ASSERT_NE(edit, nullptr);
    QMdiSubWindow* editSubWindow = ProjectSession::subWindowOf(edit);
    MoldsContainerBrowser* dock = qobject_cast<WindowWithMoldsContainerBrowserI*>(
                                      static_cast<QWidget*>(edit))
                                      ->dockWidget();
    QAction* action = window().actionManager()->action(QStringLiteral("Mold Browser"));
    ASSERT_NE(action, nullptr);
    // A new edit project starts with the dock shown and the action enabled and checked.
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(action->isChecked());

    // The spy counts visibility changes so that later triggers can be shown to toggle the dock
    // once each.
    QSignalSpy visibility(dock, &QDockWidget::visibilityChanged);
    action->trigger();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(action->isChecked());

    // Another sub-window takes the action away; coming back binds it once again.
    QMdiSubWindow* other = window().mdiArea()->addSubWindow(new QWidget);
    other->show();
    window().mdiArea()->setActiveSubWindow(other);
    EXPECT_FALSE(action->isEnabled());
    window().mdiArea()->setActiveSubWindow(editSubWindow);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->isChecked());
    // Cleared so that only signals after the rebinding count; each trigger must change visibility
    // exactly once.
    visibility.clear();
    action->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(visibility.count(), 1) << "one click, one toggle";
    action->trigger();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(visibility.count(), 2);
}

} // namespace
} // namespace varnel::test
