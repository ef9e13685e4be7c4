/*
 * Builds the TINs and the window fixture that the export tests share. The TINs come from a plane
 * grid, from a jittered survey with breaklines triangulated by a `TriangleRun`, from random point
 * sets triangulated by `PointSetToTin`, and from triangles laid by hand on each side of a narrow
 * gap. `ExportsTest` opens a shown main window with a new edit-mode project and reaches through it
 * to the model's root item, sections, geographic-data groups, both TIN items, the Export actions
 * and the project's save. Its constructor throws when the scratch folder or the edit-mode window
 * is missing, so a test body only runs on a complete fixture.
 */
#include "ExportsTestSupport.h"

#include "movarin/sections/CrossSectionGroupItem.h"
#include "movarin/sections/CrossSectionItem.h"
#include "movarin/sections/GeoDataTopForEditItem.h"
#include "movarin/shell/EditModeMainWindow.h"
#include "movarin/shell/EditModeMainWindowModel.h"
#include "movarin/shell/EditModeMainWindowModelRootItem.h"
#include "movarin/shell/MainWindow.h"
#include "movarin/shell/MainWindowActionManager.h"
#include "movarin/shell/Project.h"
#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/survey/TinItem.h"

#include "orlin/core/Point.h"
#include "orlin/core/PointSet.h"
#include "orlin/util/PointSetToTin.h"
#include "orlin/util/TriangleRun.h"

#include <QAction>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace varnel::test {

QString Plane::argument() const
{
    // Seventeen significant digits let each double pass through the text to the checker and back
    // unchanged.
    return QStringLiteral("%1,%2,%3").arg(a, 0, 'g', 17).arg(b, 0, 'g', 17).arg(c, 0, 'g', 17);
}

tin::core::Tin planeTin(const Plane& plane)
{
    return gridTin([plane](double x, double y) { return plane.at(x, y); });
}

tin::core::Tin sliverSurvey(double east, double north, int cells, unsigned seed)
{
    // The seed fixes the whole survey, because every jittered coordinate and offset is drawn from
    // this one generator in loop order.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    const double side = 4.0 * cells;
    std::vector<double> flat;
    const auto add = [&](double x, double y) {
        flat.push_back(east + x);
        flat.push_back(north + y);
        // `flat` holds x, y pairs, so the new point's index is half the size less one: after the
        // first point the size is 2 and the index is 0.
        return static_cast<int>(flat.size() / 2 - 1);
    };
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) {
            // Points on the square's sides get no jitter, so the sides stay straight and the
            // outline is exactly 16·cells long.
            const bool edge = i == 0 || j == 0 || i == cells || j == cells;
            add(4.0 * i + (edge ? 0.0 : jitter(rng)), 4.0 * j + (edge ? 0.0 : jitter(rng)));
        }
    }
    // The square's sides are kept, so that nothing outside the breaklines is taken away.
    std::vector<int> segments;
    // Point (i, j) has index i·row + j. The four pairs per k run the sides i = 0, i = cells, j = 0
    // and j = cells; for cells = 2, row is 3 and the side i = 0 is 0–1 and 1–2.
    const int row = cells + 1;
    for (int k = 0; k < cells; ++k) {
        for (const auto& [from, to] : {std::pair{k, k + 1}, std::pair{cells * row + k, cells * row + k + 1},
                                       std::pair{k * row, (k + 1) * row}, std::pair{k * row + cells, (k + 1) * row + cells}}) {
            segments.insert(segments.end(), {from, to});
        }
    }
    const double dx = std::cos(0.35), dy = std::sin(0.35);
    // Breaklines start 12.5 m apart in y and stop while their start is still 1 m inside the
    // square. Each one runs at 0.35 rad, with its points 2.5 m apart and jittered only along x.
    for (int line = 0; 2 + 12.5 * line < side - 1; ++line) {
        int last = -1;
        double lastX = 0, lastY = 0;
        for (int k = 0;; ++k) {
            const double x = 10 + (2.5 * k + 0.3 * jitter(rng)) * dx, y = 2 + 12.5 * line + 2.5 * k * dy;
            // A breakline ends at its first point that falls within 1 m of the square's sides or
            // beyond them.
            if (x < 1 || x > side - 1 || y < 1 || y > side - 1) {
                break;
            }
            const int point = add(x, y);
            if (last >= 0) {
                segments.insert(segments.end(), {last, point});
                // The extra point sits beside the segment's midpoint, up to 0.6 mm along the
                // segment's unit normal. It is not on the breakline, so the triangulation makes a
                // sliver against the segment.
                const double off = 0.0006 * jitter(rng);
                const double length = std::hypot(x - lastX, y - lastY);
                add((x + lastX) / 2 - off * (y - lastY) / length, (y + lastY) / 2 + off * (x - lastX) / length);
            }
            last = point;
            lastX = x;
            lastY = y;
        }
    }
    // Triangle's switches: a planar straight-line graph, zero-based indices, quiet. Every segment
    // carries the marker 1.
    const tin::util::TriangleRun run("pzQ", flat, segments, std::vector<int>(segments.size() / 2, 1));
    std::vector<std::shared_ptr<tin::core::Point>> points;
    for (int i = 0; i < run.pointCount(); ++i) {
        // The height comes from local coordinates, so the surface has the same shape at any
        // placement: at local (0, 0) it is 12 m.
        const double x = run.x(i) - east, y = run.y(i) - north;
        points.push_back(
            std::make_shared<tin::core::Point>(run.x(i), run.y(i), 12.0 + 0.01 * x + 0.5 * std::sin(y / 17.0)));
    }
    tin::core::Tin tin;
    for (int t = 0; t < run.triangleCount(); ++t) {
        // Corners are shared pointers from one list, so neighbouring triangles share their vertex
        // objects.
        tin.addTriangle(points[static_cast<std::size_t>(run.corner(t, 0))],
                        points[static_cast<std::size_t>(run.corner(t, 1))],
                        points[static_cast<std::size_t>(run.corner(t, 2))]);
    }
    return tin;
}

tin::core::Tin millimetreTin(double offset, unsigned seed)
{
    std::mt19937 rng(seed);
    // The distribution is inclusive, so each TIN draws between 3 and 12 points.
    std::uniform_int_distribution<int> count(3, 12);
    std::uniform_real_distribution<double> plan(0.0, 0.004);
    std::uniform_real_distribution<double> height(5.0, 7.0);
    tin::core::PointSet set;
    for (int k = count(rng); k > 0; --k) {
        const double x = plan(rng);
        const double y = plan(rng);
        set.addPoint(tin::core::Point(offset + x, offset + y, height(rng)));
    }
    return tin::util::PointSetToTin::convertCleanPointSet(set, false, false);
}

tin::core::Tin stripTin(double offset, double width, bool varied, unsigned seed)
{
    std::mt19937 rng(seed);
    // The strip is centred on x = 10 and is 0.15 m long. Across, it runs from y = 10 up to 10 +
    // width.
    std::uniform_real_distribution<double> along(9.925, 10.075);
    std::uniform_real_distribution<double> across(10.0, 10.0 + width);
    std::uniform_real_distribution<double> height(4.0, 6.0);
    tin::core::PointSet set;
    // The frame's four corners fix the hull at 20 × 20 m, whatever the random points do.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{20.0, 0.0}, std::pair{20.0, 20.0}, std::pair{0.0, 20.0}}) {
        set.addPoint(tin::core::Point(offset + x, offset + y, 5.0));
    }
    for (int k = 0; k < 300; ++k) {
        const double x = along(rng);
        const double y = across(rng);
        set.addPoint(tin::core::Point(offset + x, offset + y, varied ? height(rng) : 5.0));
    }
    return tin::util::PointSetToTin::convertCleanPointSet(set, false, false);
}

tin::core::Tin narrowGapTin(double offset, double gap, int closed, unsigned seed, double slope)
{
    constexpr double LENGTH = 10.0;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(0.03, 0.07);
    const auto at = [&](double x, double y) {
        return std::make_shared<tin::core::Point>(offset + x, offset + y, 5.0);
    };
    const auto side = [&](double shift) {
        std::vector<std::shared_ptr<tin::core::Point>> chain{at(0.0, shift)};
        // Stopping 3 cm short of x = 10 keeps the last gap, to the fixed end vertex, longer than 3
        // cm.
        for (double x = step(rng); x < LENGTH - 0.03; x += step(rng)) {
            chain.push_back(at(x, slope * x + shift));
        }
        chain.push_back(at(LENGTH, slope * LENGTH + shift));
        return chain;
    };
    // Both sides draw from one generator in turn, so their vertices do not line up across the gap.
    const auto above = side(gap / 2);
    const auto below = side(-gap / 2);
    const auto top = at(LENGTH / 2, slope * LENGTH / 2 + 4.0);
    const auto bottom = at(LENGTH / 2, slope * LENGTH / 2 - 4.0);
    tin::core::Tin tin;
    // Both fans run counter-clockwise in plan: along the upper chain towards the point above, and
    // back along the lower chain towards the point below.
    for (std::size_t k = 0; k + 1 < above.size(); ++k) {
        tin.addTriangle(above[k], above[k + 1], top);
    }
    for (std::size_t k = 0; k + 1 < below.size(); ++k) {
        tin.addTriangle(below[k + 1], below[k], bottom);
    }
    // Closing an end adds one point a metre beyond it and three triangles joining both chains' end
    // vertices. closed = 1 closes the east end only; closed = 2 closes the west end as well.
    if (closed >= 1) {
        const auto east = at(LENGTH + 1.0, slope * LENGTH);
        tin.addTriangle(above.back(), east, top);
        tin.addTriangle(below.back(), east, above.back());
        tin.addTriangle(below.back(), bottom, east);
    }
    if (closed >= 2) {
        const auto west = at(-1.0, 0.0);
        tin.addTriangle(above.front(), top, west);
        tin.addTriangle(above.front(), west, below.front());
        tin.addTriangle(below.front(), west, bottom);
    }
    return tin;
}

CheckerRun runChecker(const QString& script, const QStringList& arguments)
{
    return runPython(QStringLiteral(MOVARIN_SOURCE_DIR "/movarin/tests/exports/") + script,
                     arguments);
}

ExportsTest::ExportsTest()
{
    // `QTemporaryDir` is invalid when it could not create its folder.
    if (!m_dir.isValid()) {
        throw std::runtime_error("No scratch folder");
    }
    // The start-up defaults are written before the window exists.
    ScratchSettings::writeStartupDefaults();
    m_window = std::make_unique<MainWindow>();
    m_window->resize(1000, 700);
    m_window->show();
    m_window->newEditProject();
    // The cast yields null if there is no project or if its window is not the edit-mode kind.
    // Either case throws below.
    m_projectWindow = m_window->project()
                          ? qobject_cast<EditModeMainWindow*>(m_window->project()->projectWindow())
                          : nullptr;
    if (!m_projectWindow) {
        throw std::runtime_error("No edit-mode window");
    }
}

ExportsTest::~ExportsTest()
{
    // The window and its project go while the script still answers their boxes.
    m_window.reset();
}

EditModeMainWindowModelRootItem* ExportsTest::root() const
{
    return m_projectWindow->model()->rootItem();
}

CrossSectionItem* ExportsTest::addSection(const QString& name, const QPointF& start,
                                          const QPointF& end) const
{
    CrossSectionGroupItem* group = root()->crossSectionGroupItem();
    CrossSectionItem* section = group->buildCrossSection(
        name, tin::core::Point(start.x(), start.y()), tin::core::Point(end.x(), end.y()));
    group->attachChildAtBack(section);
    return section;
}

GeoDataGroupItem* ExportsTest::geoGroup(const char* name) const
{
    return root()->geoDataTopItem()->groupItem(QString::fromLatin1(name));
}

void ExportsTest::setTins(const tin::core::Tin* base, const tin::core::Tin* edited) const
{
    // Each item receives a fresh heap copy, or null when no TIN is given. The caller's TIN is
    // never the one the project holds.
    root()->baseTinItem()->setTin(base ? new tin::core::Tin(*base) : nullptr);
    root()->tinItem()->setTin(edited ? new tin::core::Tin(*edited) : nullptr);
}

QAction* ExportsTest::exportAction(const QString& text) const
{
    // Actions are looked up by their shown text, and a missing one throws instead of handing null
    // to `trigger()`.
    QAction* action = m_window->actionManager()->action(text);
    if (!action) {
        throw std::runtime_error("No export action " + text.toStdString());
    }
    return action;
}

QString ExportsTest::saveProject() const
{
    Project* project = m_window->project();
    // Without a project, save is never called. A failed save throws, so no work folder comes back
    // from an unsaved project.
    if (!project || !project->save()) {
        throw std::runtime_error("The project was not saved");
    }
    return project->workFolder();
}

} // namespace varnel::test
