#pragma once

// Test support of the exports: an edit-mode project whose TINs are planes over the grid of
// the section tests, the main window's export actions, and the Python checkers beside the
// tests.

#include "sections/SectionsTestSupport.h"
#include "support/PythonScript.h"

#include "orlin/core/Tin.h"

#include <guimisc/UserDialogScript.h>

#include <QString>
#include <QStringList>
#include <QPointF>
#include <QTemporaryDir>

#include <memory>

class QAction;

namespace varnel {
class CrossSectionItem;
class EditModeMainWindow;
class EditModeMainWindowModelRootItem;
class GeoDataGroupItem;
class MainWindow;
} // namespace varnel

namespace varnel::test {

/// The plane z = a + b·x + c·y.
struct Plane {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;

    double at(double x, double y) const { return a + b * x + c * y; }
    /// "a,b,c", as the checkers take it.
    QString argument() const;
};

/// The grid TIN of the section tests (over [0, 100]², nodes 10 apart) on the plane.
tin::core::Tin planeTin(const Plane& plane);

/// A survey over the square of `cells` times 4 m from (east, north): points 4 m apart,
/// jittered by up to a metre inside, and parallel breaklines 12.5 m apart of points 2.5 m
/// apart, each segment with a point staked beside its middle up to 0.6 mm off, triangulated
/// with the breaklines and the square's sides kept (constrained Delaunay): slivers by the
/// hundred along the breaklines, of heights down to a micrometre. Its plan area is
/// (4 cells)², its outline 16 cells long; `seed` fixes the jitter.
tin::core::Tin sliverSurvey(double east, double north, int cells, unsigned seed);

/// 300 points at random in a strip 0.15 m long and `width` wide, lengthwise in the middle of
/// a square frame of 20 m from (offset, offset), at the height 5 or, `varied`, between 4 and
/// 6, triangulated with the frame's corners as Create TIN does (Delaunay, the frame its
/// outline): plan area 400 m², outline 80 m. Rounding to millimetres folds most of the
/// strip's triangles and the long ones fanning out from it; `seed` fixes the points.
tin::core::Tin stripTin(double offset, double width, bool varied, unsigned seed);

/// Two lobes of a TIN whose outlines run `gap` apart in y along the line y = `slope` x, from
/// x = 0 to 10 (offset by `offset` in both x and y), each side of the gap a chain of vertices
/// 3 to 7 cm apart at random (`seed`), fanned to a point 4 m away. `closed` ends of the gap
/// (0, 1 or 2) are closed by a point a metre beyond, joined to both lobes: two lobes, a slit
/// into one TIN, or a thin hole inside it. Flat at the height 5.
tin::core::Tin narrowGapTin(double offset, double gap, int closed, unsigned seed, double slope = 0.37);

/// 3 to 12 points at random (`seed`) in a square of 4 mm from (offset, offset), at heights
/// between 5 and 7, triangulated as Create TIN does: rounding to millimetres folds, flattens
/// and joins its triangles in every way, and some of them no neighbourhood mends.
tin::core::Tin millimetreTin(double offset, unsigned seed);

using CheckerRun = ScriptRun;

/// Runs `python3` on the script of this folder with the arguments.
CheckerRun runChecker(const QString& script, const QStringList& arguments);

/// A shown main window with a new edit-mode project (so that the Export menu reaches it), in
/// an empty settings store with the start-up defaults, every message box and file dialog
/// answered by `m_script` (its fallback accepts), and a scratch folder for the exported files.
class ExportsTest : public ScratchSettingsTest {
protected:
    ExportsTest();
    ~ExportsTest() override;

    MainWindow& mainWindow() const { return *m_window; }
    EditModeMainWindowModelRootItem* root() const;
    /// A section attached at the back of the group, not through the undo stack.
    CrossSectionItem* addSection(const QString& name, const QPointF& start,
                                 const QPointF& end) const;
    /// The geographic-data group of that internal name.
    GeoDataGroupItem* geoGroup(const char* name) const;
    /// Gives the base and the edited TIN item a copy of the TIN (null: none).
    void setTins(const tin::core::Tin* base, const tin::core::Tin* edited) const;
    /// The main window's action of the Export menu named `text`.
    QAction* exportAction(const QString& text) const;
    /// Saves the project into its work folder and returns the folder.
    QString saveProject() const;
    /// A path in the scratch folder.
    QString scratch(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    guimisc::UserDialogScript m_script;

private:
    std::unique_ptr<MainWindow> m_window;
    EditModeMainWindow* m_projectWindow = nullptr;
};

} // namespace varnel::test
