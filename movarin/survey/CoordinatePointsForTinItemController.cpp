/*
 * Runs the user commands of the points-for-TIN item: the context-menu actions, two clicking tools
 * that add new points or draw a breakline, and "Create TIN". The tools are SelectionHelper
 * subclasses; each event handler returns the helper that handles the next event. Return or a
 * double click commits through addNewPoints or addBreakline and hands back a VoidSelectionHelper,
 * while Escape resets and leaves without committing. createTin asks for the kind, triangulates
 * through the item and pushes the result as a set-TIN command on the create-mode root's TIN item.
 * It then warns about collinear points, an all-sliver result or points left out. Every slot turns
 * a std::exception into an error box.
 */
#include "movarin/survey/CoordinatePointsForTinItemController.h"

#include "movarin/shell/CreateModeMainWindowModelRootItem.h"
#include "movarin/shell/PointsMainViewHelper.h"
#include "movarin/shell/PolylineMainViewHelper.h"
#include "movarin/survey/BreaklineItem.h"
#include "movarin/survey/CoordinatePointsBaseItemEditElevationDialog.h"
#include "movarin/survey/PickNearest.h"
#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/survey/ReadOnlyTinItemController.h"

#include "brask/core/Model.h"
#include "brask/core/View.h"
#include "brask/util/AutoFitter.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/util/PointSetToTin.h"

#include <guimisc/UserDialogs.h>
#include <guimisc/WindowSupport.h>
#include <guimisc/restorer/WaitCursor.h>

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

namespace varnel {

// Shorthand inside the bodies; each definition names the class in full, since the
// translation tools do not see through an alias to find a text's class.
using Controller = CoordinatePointsForTinItemController;

namespace {

/// The largest coordinate magnitude of the set's points, which widens the join distance far
/// from the origin.
double magnitudeOf(const tin::core::PointSet& set)
{
    // Reached only when some points were left out, so the set holds points. For a box x in [-5,
    // 300], y in [-1000, 2] the result is 1000.
    const tin::core::Rect box = set.boundingRect();
    return std::max({std::fabs(box.xMin()), std::fabs(box.xMax()), std::fabs(box.yMin()),
                     std::fabs(box.yMax())});
}

} // namespace

// --- clicking tools --------------------------------------------------------------------

CoordinatePointsForTinItemController::ClickingSelectionHelper::ClickingSelectionHelper(
    SelectionHelper& other)
    : SelectionHelper(other)
{
}

guimisc::helper::SelectionHelper*
CoordinatePointsForTinItemController::ClickingSelectionHelper::keyPressEvent(QKeyEvent* event,
                                                                             mvc::core::View* view)
{
    // Return commits what was clicked. Escape drops it and returns to the void helper without
    // committing, and any other key keeps the tool.
    if (event->key() == Qt::Key_Return) {
        return finish(view);
    }
    if (event->key() == Qt::Key_Escape) {
        reset();
        return new VoidSelectionHelper(*this);
    }
    return this;
}

guimisc::helper::SelectionHelper*
CoordinatePointsForTinItemController::ClickingSelectionHelper::mouseDoubleClickEvent(
    QMouseEvent* event, mvc::core::View* view)
{
    // The double click's first press has already gone through mousePressEvent, so finish commits
    // the points picked so far.
    setAnchor(event->pos());
    return finish(view);
}

Controller* CoordinatePointsForTinItemController::ClickingSelectionHelper::tinController() const
{
    // The clicking tools are installed only by this controller.
    return static_cast<Controller*>(controller());
}

guimisc::helper::SelectionHelper*
CoordinatePointsForTinItemController::ClickingSelectionHelper::finish(mvc::core::View* view)
{
    // Commits before the selection finishes; the returned void helper copies this helper's state
    // and ends the tool.
    commit();
    finishSelection(view);
    return new VoidSelectionHelper(*this);
}

// Breaklines.

CoordinatePointsForTinItemController::BreaklineSelectionHelper::BreaklineSelectionHelper(
    SelectionHelper& other)
    : ClickingSelectionHelper(other)
{
    // The polyline helper draws pickedPoints, the provisional end included, so the segment follows
    // the cursor.
    viewHelpers().push_back(
        std::make_unique<PolylineMainViewHelper>(pickedPoints(), mainView(), nullptr));
}

guimisc::helper::SelectionHelper*
CoordinatePointsForTinItemController::BreaklineSelectionHelper::mouseMoveEvent(
    QMouseEvent* event, mvc::core::View* view)
{
    const tin::core::PointSet* set = controller()->item()->pointSet();
    std::vector<PointPtr>& picked = *pickedPoints();
    // Nothing follows the cursor until the first click, and there is nothing to pick on an empty
    // set.
    if (picked.empty() || set->empty()) {
        return this;
    }
    const PointPtr nearest = pickNearestPoint(*set, event->pos(), view);
    // picked holds the clicked points plus at most one provisional end. After clicking A, moving
    // near B gives [A, B]; moving near C then pops B and pushes C; moving back near A pops C and
    // pushes nothing, so the line never ends on a zero-length segment.
    if (picked.back() != m_lastClicked) {
        picked.pop_back();
    }
    if (nearest != m_lastClicked) {
        picked.push_back(nearest);
    }
    view->update();
    return this;
}

guimisc::helper::SelectionHelper*
CoordinatePointsForTinItemController::BreaklineSelectionHelper::mousePressEvent(
    QMouseEvent* event, mvc::core::View* view)
{
    const tin::core::PointSet* set = controller()->item()->pointSet();
    if (event->button() != Qt::LeftButton || set->empty()) {
        return this;
    }
    setAnchor(event->pos());
    const PointPtr nearest = pickNearestPoint(*set, event->pos(), view);
    std::vector<PointPtr>& picked = *pickedPoints();
    if (!picked.empty()) {
        picked.pop_back(); // the provisional end that followed the cursor
    }
    // The pressed point becomes the last clicked one; the next move adds a provisional end after
    // it.
    picked.push_back(nearest);
    m_lastClicked = nearest;
    view->update();
    return this;
}

void CoordinatePointsForTinItemController::BreaklineSelectionHelper::commit()
{
    tinController()->addBreakline(*pickedPoints());
}

// New points.

CoordinatePointsForTinItemController::NewPointsSelectionHelper::NewPointsSelectionHelper(
    SelectionHelper& other)
    : ClickingSelectionHelper(other)
{
    viewHelpers().push_back(
        std::make_unique<PointsMainViewHelper>(newPoints(), mainView(), QBrush(Qt::SolidPattern)));
}

guimisc::helper::SelectionHelper*
CoordinatePointsForTinItemController::NewPointsSelectionHelper::mousePressEvent(
    QMouseEvent* event, mvc::core::View* view)
{
    if (event->button() != Qt::LeftButton) {
        return this;
    }
    setAnchor(event->pos());
    const tin::core::PointSet* set = controller()->item()->pointSet();
    const QPointF at = view->rconv(event->pos());
    // A new point takes the elevation of the nearest existing point, or 0 on an empty set. rconv
    // turns the click from view coordinates into model coordinates.
    const double elevation =
        set->empty() ? 0.0 : pickNearestPoint(*set, event->pos(), view)->elevation();
    // The points stay values outside the set until commit hands them to addNewPoints.
    newPoints()->emplace_back(at.x(), at.y(), elevation);
    view->update();
    return this;
}

void CoordinatePointsForTinItemController::NewPointsSelectionHelper::commit()
{
    tinController()->addNewPoints(*newPoints());
}

// --- controller ------------------------------------------------------------------------

CoordinatePointsForTinItemController::CoordinatePointsForTinItemController(
    const CoordinatePointsForTinItem* item)
    : CoordinatePointsBaseItemController(item),
      m_editElevationAction(new QAction(tr("Edit Elevation"), this)),
      m_removeAction(new QAction(QIcon(QStringLiteral(":/images/iconDeleteItem.png")),
                                 tr("Remove Selected Points From Points For Tin"), this)),
      m_addNewPointsAction(new QAction(tr("Add New Points"), this)),
      m_newPointsMenuAction(new QAction(tr("New points to points for Tin"), this)),
      m_addBreaklineAction(new QAction(tr("Add Breakline"), this)),
      m_breaklineMenuAction(new QAction(tr("Add Breakline to points for Tin"), this)),
      m_createTinAction(
          new QAction(QIcon(QStringLiteral(":/images/iconTin.png")), tr("Create TIN"), this))
{
    // qOverload<> picks the argument-less overload; the two-argument one applies an elevation (see
    // editPointsElevation below).
    connect(m_editElevationAction, &QAction::triggered, this,
            qOverload<>(&Controller::editPointsElevation));
    connect(m_removeAction, &QAction::triggered, this, &Controller::removeSelectedPoints);
    connect(m_addNewPointsAction, &QAction::triggered, this, &Controller::startNewPointsAddition);
    // The context-menu action and the "Add" menu action start the same tool, as do the two
    // breakline actions.
    connect(m_newPointsMenuAction, &QAction::triggered, this,
            &Controller::startNewPointsAddition);
    connect(m_addBreaklineAction, &QAction::triggered, this, &Controller::startBreaklineAddition);
    connect(m_breaklineMenuAction, &QAction::triggered, this,
            &Controller::startBreaklineAddition);
    connect(m_createTinAction, &QAction::triggered, this, &Controller::createTin);
}

CoordinatePointsForTinItemController::~CoordinatePointsForTinItemController() = default;

void CoordinatePointsForTinItemController::addCustomMenuItems(QMenu* menu)
{
    menu->addAction(polygonSelectAction());
    menu->addAction(selectAllAction());
    menu->addSeparator();
    menu->addAction(m_addNewPointsAction);
    menu->addAction(m_addBreaklineAction);
    menu->addAction(m_editElevationAction);
    menu->addAction(m_removeAction);
    menu->addSeparator();
    menu->addAction(m_createTinAction);
}

void CoordinatePointsForTinItemController::appendAddActionToMenu(QMenu* menu) const
{
    menu->addAction(m_newPointsMenuAction);
    menu->addAction(m_breaklineMenuAction);
}

CoordinatePointsForTinItem* CoordinatePointsForTinItemController::item() const
{
    return static_cast<CoordinatePointsForTinItem*>(CoordinatePointsBaseItemController::item());
}

QAction* CoordinatePointsForTinItemController::editElevationAction() const
{
    return m_editElevationAction;
}

QAction* CoordinatePointsForTinItemController::removeAction() const
{
    return m_removeAction;
}

QAction* CoordinatePointsForTinItemController::addNewPointsAction() const
{
    return m_addNewPointsAction;
}

QAction* CoordinatePointsForTinItemController::addBreaklineAction() const
{
    return m_addBreaklineAction;
}

QAction* CoordinatePointsForTinItemController::newPointsMenuAction() const
{
    return m_newPointsMenuAction;
}

QAction* CoordinatePointsForTinItemController::breaklineMenuAction() const
{
    return m_breaklineMenuAction;
}

QAction* CoordinatePointsForTinItemController::createTinAction() const
{
    return m_createTinAction;
}

void CoordinatePointsForTinItemController::addBreakline(const std::vector<PointPtr>& picked)
{
    try {
        const tin::core::PointSet* set = item()->pointSet();
        std::vector<PointPtr> points;
        for (const PointPtr& p : picked) {
            // Drops points the set no longer holds and collapses repeats next to each other.
            // Picked [A, A, B, C (removed), B] gives [A, B].
            if (set->hasPoint(p) && (points.empty() || points.back() != p)) {
                points.push_back(p);
            }
        }
        if (points.size() < 2) {
            return;
        }
        const QString caption =
            tr("Breakline %1").arg(static_cast<int>(item()->childItems().size()) + 1);
        BreaklineItem* breakline = item()->newBreakline(caption, points);
        {
            mvc::util::AutoFitter fitter(item()->model());
            // The command attaches the row that newBreakline took out and can be undone; it is
            // pushed while the AutoFitter exists, within its scope.
            pushAttachChildAtFrontCommand(tr("Add new coordinate points data"), breakline);
        }
        item()->expandBrowserItem();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CoordinatePointsForTinItemController::addNewPoints(const std::vector<tin::core::Point>& points)
{
    if (points.empty()) {
        return;
    }
    try {
        Selection interned;
        for (const tin::core::Point& p : points) {
            // Each value becomes a shared point through the PointFactory singleton, and all of
            // them are added in one addPoints call.
            interned.insert(tin::core::PointFactory::instance().factory(p, false));
        }
        addPoints(interned, item());
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CoordinatePointsForTinItemController::editPointsElevation()
{
    try {
        // Copied, so the points that receive the new elevation are those selected when the dialog
        // opened.
        const Selection points = selection();
        if (points.empty()) {
            return;
        }
        double sum = 0.0;
        for (const PointPtr& p : points) {
            sum += p->elevation();
        }
        CoordinatePointsBaseItemEditElevationDialog dialog(mainWindow());
        // The dialog starts at the mean elevation: 10, 12 and 17 give 13.
        dialog.setElevation(sum / static_cast<double>(points.size()));
        if (dialog.exec() == QDialog::Accepted) {
            editPointsElevation(points, dialog.elevation());
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CoordinatePointsForTinItemController::removeSelectedPoints()
{
    try {
        // A point is kept if any breakline uses it; one warning covers all kept points, and the
        // rest are removed.
        std::unordered_set<PointPtr> onBreaklines;
        for (const BreaklineItem* breakline : item()->breaklineItems()) {
            onBreaklines.insert(breakline->points().begin(), breakline->points().end());
        }
        Selection removable;
        bool keptSome = false;
        for (const PointPtr& p : selection()) {
            if (onBreaklines.count(p) != 0) {
                keptSome = true;
            } else {
                removable.insert(p);
            }
        }
        if (keptSome) {
            guimisc::UserDialogs::warning(mainWindow(), tr("Warning"),
                                          tr("Points on Breakline were not deleted."));
        }
        removePoints(removable);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CoordinatePointsForTinItemController::startNewPointsAddition()
{
    try {
        startTool<NewPointsSelectionHelper>();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CoordinatePointsForTinItemController::startBreaklineAddition()
{
    try {
        // The breakline tool picks existing points only, so an empty set cannot start it.
        if (item()->pointSet()->empty()) {
            guimisc::UserDialogs::warning(mainWindow(), tr("Warning"),
                                          tr("Coordinate points is empty."));
            return;
        }
        startTool<BreaklineSelectionHelper>();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void CoordinatePointsForTinItemController::createTin()
{
    try {
        const std::optional<CoordinatePointsForTinItem::TinKind> kind = item()->askTinKind();
        if (!kind) {
            return;
        }
        auto* root = qobject_cast<CreateModeMainWindowModelRootItem*>(item()->parentItem());
        if (!root) {
            // Shown through showError like any other std::exception.
            throw std::logic_error("The points for the TIN are not in a create-mode project.");
        }
        if (item()->pointSet()->empty()) {
            // Only warns: the empty TIN is still pushed, replacing the current one. With an empty
            // set, onOneLine and allSlivers both stay false.
            guimisc::UserDialogs::warning(mainWindow(), tr("Warning"),
                                          tr("No point is found for creating TIN."));
        }
        bool onOneLine = false;
        bool allSlivers = false;
        QString refinedStatus;
        std::vector<CoordinatePointsForTinItem::PointPtr> leftOut;
        {
            guimisc::restorer::WaitCursor busy;
            const tin::core::Tin tin = item()->triangulate(*kind, &allSlivers);
            // Points that are there but give no triangle lie on one line (or at fewer than
            // three positions), unless the sliver removal took every triangle they gave: the
            // empty TIN is stored as for an empty set, and said why.
            onOneLine = tin.empty() && !item()->pointSet()->empty() && !allSlivers;
            if (!onOneLine && !allSlivers) {
                // Computed only when the TIN has triangles that can be checked for points they
                // miss.
                leftOut = tin::util::PointSetToTin::pointsLeftOut(*item()->pointSet(), tin);
            }
            // The status line compares vertex count with point count, since refinement adds
            // vertices.
            if (*kind == CoordinatePointsForTinItem::TinKind::Refined && !tin.empty()) {
                refinedStatus = tr("Refined TIN created: %1 vertices from %2 points, refined towards a "
                                   "smallest angle of %3 degrees.")
                                    .arg(tin.pointCount())
                                    .arg(item()->pointSet()->size())
                                    .arg(tin::util::PointSetToTin::REFINED_MINIMUM_ANGLE);
            }
            root->tinItem()->controller()->pushSetTinCommand(tin, tr("Create TIN"));
            // The new TIN is drawn before the cursor goes; this paint takes the update that
            // the command asked for, so the view is painted once.
            if (mvc::core::View* view = item()->model() ? item()->model()->view() : nullptr) {
                view->repaint();
            }
        }
        // Shown after the wait-cursor scope ends, so the normal cursor is back. At most one
        // warning appears, in this order of precedence.
        if (onOneLine) {
            guimisc::UserDialogs::warning(mainWindow(), tr("Warning"),
                                          tr("The points lie on one line: they make no TIN."));
        } else if (allSlivers) {
            guimisc::UserDialogs::warning(
                mainWindow(), tr("Warning"),
                tr("Every triangle of the points has an angle under one degree at the outline and was "
                   "removed as a sliver: they make no TIN."));
        } else if (!leftOut.empty()) {
            guimisc::UserDialogs::warning(mainWindow(), tr("Warning"),
                                          leftOutMessage(leftOut, item()->pointSet()->size(),
                                                         magnitudeOf(*item()->pointSet())));
        }
        // Without a main window there is no status bar to write to.
        if (!refinedStatus.isEmpty() && mainWindow()) {
            mainWindow()->statusBar()->showMessage(refinedStatus, guimisc::WindowSupport::STATUSBAR_TIMEOUT);
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

template <class Tool>
void CoordinatePointsForTinItemController::startTool()
{
    {
        // Both tools pick the point nearest to the mouse at every press (the breakline tool
        // at every move); the index makes each pick a local search at survey scale.
        guimisc::restorer::WaitCursor busy;
        // Runs under a wait cursor because the first query builds the index over the whole set.
        item()->prepareSpatialIndex();
    }
    if (mvc::core::Model* model = item()->model()) {
        // The item is selected so that the tool's clicks go to it.
        model->select(item());
    }
    SelectionHelper* current = currentSelectionHelper();
    if (current) {
        // The current helper is reset, and the new tool starts from its state; with no current
        // helper, a temporary void helper bound to this controller serves as the template.
        current->reset();
        updateSelectionHelper(new Tool(*current));
    } else {
        VoidSelectionHelper fresh(this);
        updateSelectionHelper(new Tool(fresh));
    }
}

QString CoordinatePointsForTinItemController::leftOutMessage(
    const std::vector<CoordinatePointsForTinItem::PointPtr>& leftOut, std::size_t pointCount,
    double magnitude)
{
    constexpr std::size_t listed = 10;
    QString text = tr("The TIN leaves out %1 of the %2 points: no triangle reaches them and no "
                      "vertex stands within %3 m of them, so their elevations are not in it.")
                       .arg(leftOut.size())
                       .arg(pointCount)
                       .arg(tin::util::PointSetToTin::joinDistance(magnitude), 0, 'g', 2);
    // At most ten points are listed, to three decimals. With 14 left out, ten lines follow and
    // then "and 4 more."
    for (std::size_t i = 0; i < leftOut.size() && i < listed; ++i) {
        const tin::core::Point& p = *leftOut[i];
        text += QStringLiteral("\n(%1, %2, %3)")
                    .arg(p.x(), 0, 'f', 3)
                    .arg(p.y(), 0, 'f', 3)
                    .arg(p.elevation(), 0, 'f', 3);
    }
    if (leftOut.size() > listed) {
        text += tr("\nand %1 more.").arg(leftOut.size() - listed);
    }
    return text;
}

void CoordinatePointsForTinItemController::showError(const std::exception& error) const
{
    // what() is read as local 8-bit text.
    guimisc::UserDialogs::critical(mainWindow(), tr("Error"), QString::fromLocal8Bit(error.what()));
}

} // namespace varnel
