// "Create TIN" of the points for the TIN: the question and its three answers, the TIN over
// the set's own points (plain or refined), empty and degenerate sets, crossing and deleted
// breaklines, a failing triangulation, and the wait cursor around the work and the one
// repaint of the main view.
#include "SurveyTestSupport.h"

#include "support/QtPrinters.h"

#include "movarin/survey/BreaklineItem.h"
#include "movarin/survey/CoordinatePointsForTinItem.h"
#include "movarin/survey/CoordinatePointsForTinItemController.h"
#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/shell/ProjectFile.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Triangle.h"
#include "orlin/io/TpoPointSetImporter.h"
#include "orlin/util/PointSetToTin.h"
#include "orlin/testsupport/SurveyPointsOracle.h"

#include <guimisc/UserDialogScript.h>
#include <trianglecui/TriangleProcessError.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStandardItem>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnel::test {
namespace {

using guimisc::UserDialogScript;
using Controller = CoordinatePointsForTinItemController;
using PointPtr = std::shared_ptr<tin::core::Point>;
using Kind = guimisc::UserDialogs::Kind;

/// Puts a triangulation in front of "Create TIN" for the life of the object.
class TriangulationSeam {
public:
    explicit TriangulationSeam(CoordinatePointsForTinItem::Triangulation triangulation)
        : m_previous(CoordinatePointsForTinItem::setTriangulation(std::move(triangulation)))
    {
    }
    ~TriangulationSeam() { CoordinatePointsForTinItem::setTriangulation(m_previous); }

private:
    CoordinatePointsForTinItem::Triangulation m_previous;
};

/// The shape of the override cursor now, or -1 without one.
int overrideCursorShape()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : -1;
}

/// An answer that closes a box and notes the override cursor's shape while it shows.
std::function<UserDialogScript::Answer(const UserDialogScript::Record&)> notingCursorShape(int* shape)
{
    return [shape](const UserDialogScript::Record&) {
        *shape = overrideCursorShape();
        return UserDialogScript::Answer{};
    };
}

double smallestAngleDegrees(const tin::core::Tin& tin)
{
    double smallest = 360.0;
    for (const auto& t : tin.allTriangles()) {
        for (int i = 0; i < 3; ++i) {
            smallest = std::min(smallest, t->angleRadian(i) * 180.0 / M_PI);
        }
    }
    return smallest;
}

class CreateTinTest : public SurveyProjectTest {
protected:
    CoordinatePointsForTinItem* item() const { return root()->coordinatePointsForTinItem(); }
    Controller* controller() const { return item()->controller(); }
    tin::core::PointSet* set() const { return item()->pointSet(); }
    ReadOnlyTinItem* tinItem() const { return root()->tinItem(); }
    bool modified() const { return project().projectFile()->isModified(); }

    PointPtr add(double x, double y, double z = 0.0)
    {
        return set()->addPoint(tin::core::Point(x, y, z));
    }
    /// An 8 by 8 grid at unit spacing, the inner points shifted by a fixed pattern of up to
    /// a fifth of the spacing: no thin triangle anywhere.
    void addGrid()
    {
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                const bool inner = i > 0 && i < 7 && j > 0 && j < 7;
                const double dx = inner ? 0.2 * std::sin(3.0 * i + j) : 0.0;
                const double dy = inner ? 0.2 * std::cos(i - 2.0 * j) : 0.0;
                add(i + dx, j + dy, i + 2.0 * j);
            }
        }
    }
    /// "Create TIN" answered with `answer`; the boxes it showed.
    std::vector<UserDialogScript::Record> create(QMessageBox::StandardButton answer)
    {
        UserDialogScript script;
        script.answer(answer);
        controller()->createTin();
        EXPECT_EQ(overrideCursorShape(), -1) << "a wait cursor was left behind";
        return script.records();
    }
    /// The same through the context menu's own "Create TIN" action.
    std::vector<UserDialogScript::Record> createByAction(QMessageBox::StandardButton answer)
    {
        UserDialogScript script;
        script.answer(answer);
        controller()->createTinAction()->trigger();
        EXPECT_EQ(overrideCursorShape(), -1) << "a wait cursor was left behind";
        return script.records();
    }
};

TEST_F(CreateTinTest, NoGivesThePlainTinOverTheSetsOwnPointsAsOneUndoEntry)
{
    addGrid();
    // The entry ends the context menu, after a separator.
    QMenu menu;
    controller()->addCustomMenuItems(&menu);
    const QList<QAction*> entries = menu.actions();
    ASSERT_GE(entries.size(), 2);
    EXPECT_TRUE(entries[entries.size() - 2]->isSeparator());
    QAction* action = entries.last();
    EXPECT_EQ(action, controller()->createTinAction());
    EXPECT_EQ(action->text(), "Create TIN");
    EXPECT_FALSE(action->icon().isNull());

    UserDialogScript script;
    script.answer(QMessageBox::No);
    action->trigger();
    ASSERT_EQ(script.records().size(), 1u);
    const UserDialogScript::Record& question = script.records()[0];
    EXPECT_EQ(question.kind, Kind::Information);
    EXPECT_EQ(question.title, "Information");
    EXPECT_TRUE(question.text.startsWith("Do you want to create refined TIN?\n"));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.defaultButton, QMessageBox::No);

    const tin::core::Tin* tin = tinItem()->tin();
    ASSERT_NE(tin, nullptr);
    EXPECT_EQ(verticesOf(*tin), identitiesOf(set()->allPoints()));
    // 64 points, 28 of them on the hull: 2 * 64 - 28 - 2 triangles.
    EXPECT_EQ(tin->allTriangles().size(), 98u);
    for (const auto& t : tin->allTriangles()) {
        EXPECT_GT(t->area(), 0.0);
        EXPECT_LT(t->angleRadian(0), M_PI); // counter-clockwise
    }
    EXPECT_EQ(tinItem()->browserItem()->text(), "TIN");
    ASSERT_EQ(undoStack()->count(), 1);
    EXPECT_EQ(undoStack()->text(0), "Create TIN");
    EXPECT_TRUE(modified());

    undoStack()->undo();
    EXPECT_TRUE(tinItem()->tin()->empty());
    EXPECT_FALSE(modified());
}

TEST_F(CreateTinTest, YesRefinesAndCancelKeepsWhatIsThere)
{
    // A long thin strip: its plain triangles are needles of a few degrees.
    for (double x : {0.0, 5.0, 10.0, 15.0, 20.0}) {
        add(x, 0.0, x);
        add(x, 1.0, x + 1.0);
    }
    const std::set<const tin::core::Point*> points = identitiesOf(set()->allPoints());

    create(QMessageBox::No);
    const std::set<TriangleKey> plain = trianglesOf(*tinItem()->tin());
    EXPECT_EQ(verticesOf(*tinItem()->tin()), points);
    const double plainAngle = smallestAngleDegrees(*tinItem()->tin());

    create(QMessageBox::Yes);
    const tin::core::Tin* refined = tinItem()->tin();
    const std::set<const tin::core::Point*> vertices = verticesOf(*refined);
    EXPECT_GT(vertices.size(), points.size());
    EXPECT_TRUE(std::includes(vertices.begin(), vertices.end(), points.begin(), points.end()));
    EXPECT_GT(smallestAngleDegrees(*refined), plainAngle + 10.0);
    ASSERT_EQ(undoStack()->count(), 2);

    const std::vector<UserDialogScript::Record> boxes = create(QMessageBox::Cancel);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(tinItem()->tin(), refined);
    EXPECT_EQ(undoStack()->count(), 2);

    undoStack()->undo();
    EXPECT_EQ(trianglesOf(*tinItem()->tin()), plain);
}

TEST_F(CreateTinTest, TheQuestionAndTheStatusBarNameTheAngleOfTheRefinedTin)
{
    // The strip of needles again: refining it adds vertices.
    for (double x : {0.0, 5.0, 10.0, 15.0, 20.0}) {
        add(x, 0.0, x);
        add(x, 1.0, x + 1.0);
    }
    const QString angle = QString::number(tin::util::PointSetToTin::REFINED_MINIMUM_ANGLE) + " degrees";
    QStatusBar* status = controller()->mainWindow()->statusBar();
    status->clearMessage();

    std::vector<UserDialogScript::Record> boxes = createByAction(QMessageBox::No);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("Do you want to create refined TIN?\n"));
    EXPECT_TRUE(boxes[0].text.contains(angle)) << boxes[0].text.toStdString();
    EXPECT_TRUE(status->currentMessage().isEmpty()) << "a plain TIN is no refined one";

    boxes = createByAction(QMessageBox::Yes);
    ASSERT_EQ(boxes.size(), 1u);
    const tin::core::Tin* refined = tinItem()->tin();
    ASSERT_NE(refined, nullptr);
    // The angle, the vertices the TIN has and the points it was made from.
    const QString message = status->currentMessage();
    EXPECT_TRUE(message.contains(angle)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::number(verticesOf(*refined).size()) + " vertices")) << message.toStdString();
    EXPECT_TRUE(message.contains("from 10 points")) << message.toStdString();
    for (const auto& t : refined->allTriangles()) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(t->angleRadian(i) * 180.0 / M_PI, tin::util::PointSetToTin::REFINED_MINIMUM_ANGLE - 1e-9);
        }
    }
}

TEST_F(CreateTinTest, ARealSurveyRefinesWithinFiveTimesItsPointsKeepingEveryOne)
{
    // Refining towards angles the mesher cannot reach made this survey 60 times its points.
    const tin::core::PointSet surveyed = tin::io::TpoPointSetImporter().importPointSet(
        MOVARIN_SHARED_DATA_DIR "/real/points/warsaw_small-ground.tpo");
    for (const PointPtr& p : surveyed.allPoints()) {
        set()->addPoint(p);
    }
    const std::set<const tin::core::Point*> points = identitiesOf(set()->allPoints());
    ASSERT_GT(points.size(), 1000u);

    const std::vector<UserDialogScript::Record> boxes = createByAction(QMessageBox::Yes);
    ASSERT_EQ(boxes.size(), 1u) << (boxes.size() > 1 ? boxes[1].text.toStdString() : std::string());
    const tin::core::Tin* refined = tinItem()->tin();
    ASSERT_NE(refined, nullptr);
    const std::set<const tin::core::Point*> vertices = verticesOf(*refined);
    EXPECT_TRUE(std::includes(vertices.begin(), vertices.end(), points.begin(), points.end()));
    EXPECT_GT(vertices.size(), points.size());
    EXPECT_LE(vertices.size(), 5 * points.size());
    ASSERT_EQ(undoStack()->count(), 1);
}

TEST_F(CreateTinTest, EmptyAndCollinearSetsStoreAnEmptyTin)
{
    int triangulations = 0;
    TriangulationSeam seam([&](const tin::core::PointSet& points, bool refined) {
        ++triangulations;
        return tin::util::PointSetToTin::convertCleanPointSet(points, false, refined);
    });

    // An empty set: the warning, without the wait cursor, then an empty TIN.
    UserDialogScript script;
    int cursorAtWarning = 0;
    script.answer(QMessageBox::No).answerBy(notingCursorShape(&cursorAtWarning));
    controller()->createTin();
    ASSERT_EQ(script.records().size(), 2u);
    EXPECT_EQ(script.records()[1].kind, Kind::Warning);
    EXPECT_EQ(script.records()[1].title, "Warning");
    EXPECT_EQ(script.records()[1].text, "No point is found for creating TIN.");
    EXPECT_EQ(cursorAtWarning, -1);
    ASSERT_NE(tinItem()->tin(), nullptr);
    EXPECT_TRUE(tinItem()->tin()->empty());
    EXPECT_EQ(tinItem()->browserItem()->text(), "TIN (no data)");
    EXPECT_EQ(undoStack()->count(), 1);
    EXPECT_EQ(triangulations, 0);

    // Three collinear points: no triangle, and a warning after the work, as for an empty set.
    add(0.0, 0.0);
    add(1.0, 1.0);
    add(2.0, 2.0);
    std::vector<UserDialogScript::Record> boxes = create(QMessageBox::No);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, Kind::Warning);
    EXPECT_EQ(boxes[1].text, "The points lie on one line: they make no TIN.");
    EXPECT_EQ(triangulations, 1);
    ASSERT_NE(tinItem()->tin(), nullptr);
    EXPECT_TRUE(tinItem()->tin()->empty());
    EXPECT_EQ(tinItem()->browserItem()->text(), "TIN (no data)");
    EXPECT_EQ(undoStack()->count(), 2);
    EXPECT_EQ(undoStack()->text(1), "Create TIN");
}

TEST_F(CreateTinTest, PointsWithinRoundingOfOneLineMakeNoTinPlainOrRefined)
{
    // k (0.6, 0.8) for k = 0 .. 7, computed in binary: within 1e-15 of one line, not on it. The
    // plain TIN had a triangle 4.4e-16 m high, and the refinement crashed the program.
    for (int k = 0; k < 8; ++k) {
        add(k * 0.6, k * 0.8, 10.0);
    }
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        int cursorAtWarning = 0;
        UserDialogScript script;
        script.answer(answer).answerBy(notingCursorShape(&cursorAtWarning));
        controller()->createTin();
        ASSERT_EQ(script.records().size(), 2u) << answer;
        EXPECT_EQ(script.records()[1].kind, Kind::Warning) << answer;
        EXPECT_EQ(script.records()[1].text, "The points lie on one line: they make no TIN.");
        EXPECT_EQ(cursorAtWarning, -1);
        ASSERT_NE(tinItem()->tin(), nullptr);
        EXPECT_TRUE(tinItem()->tin()->empty()) << answer;
    }
    EXPECT_EQ(undoStack()->count(), 2);
}

// Points that are not on one line but whose every triangle is a sliver at the outline: a
// strip 200 m long and 1 m wide, and a triangle 100 m long and 0.5 m high. The oracles: the
// corners' orientation, exact on these binary fractions, and the smallest angle from atan2.
// Create TIN says that the slivers were removed, not that the points lie on one line; a
// triangle 2 m high (its angles 2.3 degrees) stays.
TEST_F(CreateTinTest, PointsWhoseEveryTriangleIsASliverKeepThemAndAreNotSaidToLieOnOneLine)
{
    // Strips whose every triangle has an angle under one degree at the outline: the sliver
    // removal would take all of them, and every survey height with them. The slivers stay,
    // every point is a vertex, and nothing is said but the question.
    using Plan = std::array<double, 2>;
    const std::vector<std::vector<Plan>> sets{{{0.0, 0.0}, {200.0, 0.0}, {200.0, 1.0}, {0.0, 1.0}},
                                              {{0.0, 0.0}, {100.0, 0.0}, {50.0, 0.5}},
                                              {{0.0, 0.0}, {100.0, 0.0}, {50.0, 2.0}}};
    for (const std::vector<Plan>& points : sets) {
        SCOPED_TRACE("points " + std::to_string(points.size()) + ", height " + std::to_string(points.back()[1]));
        // Not on one line: the first three corners turn (exact: small binary fractions).
        const Plan &a = points[0], &b = points[1], &c = points[2];
        ASSERT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0);

        for (const auto& [x, y] : points) {
            add(x, y, 3.0);
        }
        UserDialogScript script;
        script.answer(QMessageBox::No);
        controller()->createTinAction()->trigger();
        ASSERT_NE(tinItem()->tin(), nullptr);
        EXPECT_EQ(script.records().size(), 1u) << "a warning after the question";
        const tin::core::Tin& tin = *tinItem()->tin();
        EXPECT_EQ(tin.allTriangles().size(), points.size() - 2);
        for (const PointPtr& p : set()->allPoints()) {
            EXPECT_FALSE(tin.findTriangleFromPoint(p).empty()) << "a survey point is in no triangle";
        }
        EXPECT_EQ(undoStack()->text(undoStack()->count() - 1), "Create TIN");
        for (const PointPtr& p : set()->allPoints()) {
            set()->removePoint(p);
        }
    }
}

TEST_F(CreateTinTest, BreaklinesAreRebuiltFromTheItemsAtEveryCreation)
{
    // A rhombus whose Delaunay diagonal is the short one, top to bottom.
    const PointPtr left = add(0.0, 0.0, 1.0), right = add(10.0, 0.0, 2.0);
    const PointPtr top = add(5.0, 3.0, 3.0), bottom = add(5.0, -3.0, 4.0);
    create(QMessageBox::No);
    EXPECT_TRUE(hasEdge(*tinItem()->tin(), top, bottom));

    // Two crossing breaklines: the later child (the older line, left to right) stays.
    controller()->addBreakline({left, right});
    controller()->addBreakline({top, bottom});
    ASSERT_EQ(item()->breaklineItems().size(), 2u);
    ASSERT_EQ(item()->breaklineItems()[1]->points(), std::vector<PointPtr>({left, right}));
    create(QMessageBox::No);
    EXPECT_TRUE(hasEdge(*tinItem()->tin(), left, right));
    EXPECT_FALSE(hasEdge(*tinItem()->tin(), top, bottom));
    EXPECT_EQ(set()->allBreaklines().size(), 1u);

    // Without the left-to-right line the next creation is free of it again.
    item()->breaklineItems()[1]->controller()->deleteMeSilently();
    create(QMessageBox::No);
    EXPECT_TRUE(hasEdge(*tinItem()->tin(), top, bottom));
    EXPECT_FALSE(hasEdge(*tinItem()->tin(), left, right));
    item()->breaklineItems()[0]->controller()->deleteMeSilently();
    create(QMessageBox::No);
    EXPECT_TRUE(set()->allBreaklines().empty());
}

TEST_F(CreateTinTest, FailingTriangulationShowsTheErrorAndChangesNothing)
{
    addGrid();
    create(QMessageBox::No);
    const tin::core::Tin* before = tinItem()->tin();
    const std::set<TriangleKey> triangles = trianglesOf(*before);
    undoStack()->setClean();
    project().projectFile()->setModified(false);

    int cursorInTriangulation = -1;
    TriangulationSeam seam([&](const tin::core::PointSet&, bool) -> tin::core::Tin {
        cursorInTriangulation = overrideCursorShape();
        throw trianglecui::TriangleProcessError("Refinement exceeded its vertex budget.");
    });
    UserDialogScript script;
    int cursorAtError = 0;
    script.answer(QMessageBox::Yes).answerBy(notingCursorShape(&cursorAtError));
    controller()->createTin();

    EXPECT_EQ(cursorInTriangulation, Qt::WaitCursor);
    ASSERT_EQ(script.records().size(), 2u);
    EXPECT_EQ(script.records()[1].kind, Kind::Critical);
    EXPECT_EQ(script.records()[1].title, "Error");
    EXPECT_EQ(script.records()[1].text, "Refinement exceeded its vertex budget.");
    EXPECT_EQ(cursorAtError, -1);
    EXPECT_EQ(overrideCursorShape(), -1);
    EXPECT_EQ(tinItem()->tin(), before);
    EXPECT_EQ(trianglesOf(*before), triangles);
    EXPECT_EQ(undoStack()->count(), 1);
    EXPECT_TRUE(undoStack()->isClean());
    EXPECT_FALSE(modified());
}

/// Triangles of the TIN whose height over their longest side is under `height` (m), from the
/// differences of corner coordinates (exact within a survey) multiplied out in long double.
std::size_t trianglesUnder(const tin::core::Tin& tin, long double height)
{
    std::size_t count = 0;
    for (const auto& t : tin.allTriangles()) {
        long double d[3][2];
        long double longest = 0.0L;
        for (int k = 0; k < 3; ++k) {
            d[k][0] = t->point(k + 1)->x() - t->point(k)->x();
            d[k][1] = t->point(k + 1)->y() - t->point(k)->y();
            longest = std::max(longest, std::hypot(d[k][0], d[k][1]));
        }
        const long double twiceArea = std::fabs(d[0][0] * d[1][1] - d[0][1] * d[1][0]);
        count += twiceArea < height * longest ? 1 : 0;
    }
    return count;
}

TEST_F(CreateTinTest, BreaklineBesideAGridPointPassesThroughItInsteadOfOverATriangleOfNoArea)
{
    // A 1 m grid whose point (3, 4) stands 1e-12 beside the breakline from (4, 2) to (2, 6):
    // the triangle (4, 2) (2, 6) (3, 4 + 1e-12), 4.5e-13 m high, was kept.
    std::map<std::pair<int, int>, PointPtr> grid;
    for (int j = 0; j <= 8; ++j) {
        for (int i = 0; i <= 8; ++i) {
            grid[{i, j}] = add(i, (i == 3 && j == 4) ? 4.0 + 1e-12 : j, i + 2.0 * j);
        }
    }
    const PointPtr a = grid[{4, 2}], beside = grid[{3, 4}], c = grid[{2, 6}];
    ASSERT_EQ(beside->y(), 4.0 + 1e-12);
    controller()->addBreakline({a, c});

    UserDialogScript script;
    script.answer(QMessageBox::No);
    controller()->createTinAction()->trigger();
    ASSERT_EQ(script.records().size(), 1u);
    const tin::core::Tin* tin = tinItem()->tin();
    ASSERT_NE(tin, nullptr);
    EXPECT_EQ(trianglesUnder(*tin, 1e-10L), 0u);
    EXPECT_TRUE(hasEdge(*tin, a, beside));
    EXPECT_TRUE(hasEdge(*tin, beside, c));
    EXPECT_FALSE(hasEdge(*tin, a, c));
    EXPECT_EQ(verticesOf(*tin), identitiesOf(set()->allPoints()));
    EXPECT_EQ(tin->allTriangles().size(), 2u * 64u);
}

TEST_F(CreateTinTest, BreaklinesAlongSurveyPointsOnOneLineLeaveNoTriangleOfNoArea)
{
    // Ground points of a real survey, and a breakline from the first to the last of every three
    // of them that lie on one line in their written centimetres, at most 4 m apart: in binary
    // the middle point stands a rounding beside the breakline.
    const tin::core::PointSet surveyed = tin::io::TpoPointSetImporter().importPointSet(
        MOVARIN_SHARED_DATA_DIR "/real/points/sample_c-ground.tpo");
    std::vector<PointPtr> points = surveyed.allPoints();
    ASSERT_GT(points.size(), 1000u);
    for (const PointPtr& p : points) {
        set()->addPoint(p);
    }
    const auto cents = [](const PointPtr& p) {
        return std::array<long long, 2>{std::llround(p->x() * 100.0), std::llround(p->y() * 100.0)};
    };
    std::sort(points.begin(), points.end(), [&](const PointPtr& p, const PointPtr& q) { return cents(p) < cents(q); });
    const long long reach = 400;
    std::set<std::pair<PointPtr, PointPtr>> lines;
    std::set<PointPtr> middles;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto a = cents(points[i]);
        for (std::size_t j = i + 1; j < points.size() && cents(points[j])[0] - a[0] <= reach; ++j) {
            const auto c = cents(points[j]);
            const long long dx = c[0] - a[0], dy = c[1] - a[1];
            for (std::size_t k = i + 1; k < j && dx * dx + dy * dy <= reach * reach; ++k) {
                const auto b = cents(points[k]);
                const long long px = b[0] - a[0], py = b[1] - a[1], along = px * dx + py * dy;
                if (dx * py == dy * px && along > 0 && along < dx * dx + dy * dy) {
                    lines.emplace(points[i], points[j]);
                    middles.insert(points[k]);
                }
            }
        }
    }
    ASSERT_GT(lines.size(), 100u);
    for (const auto& [a, c] : lines) {
        controller()->addBreakline({a, c});
    }

    UserDialogScript script;
    script.answer(QMessageBox::No);
    controller()->createTinAction()->trigger();
    const tin::core::Tin* tin = tinItem()->tin();
    ASSERT_NE(tin, nullptr);
    ASSERT_FALSE(tin->empty());
    std::cout << "[ slivers  ] " << set()->allBreaklines().size() << " breaklines kept, "
              << tin->allTriangles().size() << " triangles, " << trianglesUnder(*tin, 1e-3L)
              << " under 1 mm high, " << trianglesUnder(*tin, 1e-10L) << " of no area\n";
    EXPECT_EQ(trianglesUnder(*tin, 1e-10L), 0u);
    const std::set<const tin::core::Point*> vertices = verticesOf(*tin);
    for (const PointPtr& m : middles) {
        EXPECT_EQ(vertices.count(m.get()), 1u) << "no vertex at " << m->x() << ", " << m->y();
    }
}

TEST_F(CreateTinTest, PointsCloserThanRoundingAreOneVertexAndTheRefinedTinIsMade)
{
    // Two points 3e-11 m apart at two elevations: any triangle with both as corners has no
    // area, and refining towards large angles next to them never ended ("Refinement towards a
    // minimum angle ... did not finish").
    addGrid();
    const PointPtr first = add(3.5, 3.5, 10.0);
    const PointPtr second = add(3.5 + 3e-11, 3.5 - 2e-11, 11.0);
    ASSERT_NE(first, second);
    const PointPtr corner = set()->allPoints().front();
    controller()->addBreakline({second, corner});

    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        const std::vector<UserDialogScript::Record> boxes = create(answer);
        ASSERT_EQ(boxes.size(), 1u) << (boxes.size() > 1 ? boxes[1].text.toStdString() : std::string());
        const tin::core::Tin* tin = tinItem()->tin();
        ASSERT_NE(tin, nullptr);
        ASSERT_FALSE(tin->empty());
        EXPECT_EQ(trianglesUnder(*tin, 1e-10L), 0u);
        const std::set<const tin::core::Point*> vertices = verticesOf(*tin);
        EXPECT_EQ(vertices.count(first.get()), 1u);
        EXPECT_EQ(vertices.count(second.get()), 0u);
        EXPECT_TRUE(hasEdge(*tin, first, corner) || answer == QMessageBox::Yes);
    }
    EXPECT_EQ(undoStack()->count(), 3);
}

/// Counts the paint events of a widget and notes the cursor at the last one.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    int cursorAtPaint = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            cursorAtPaint = overrideCursorShape();
        }
        return false;
    }
};

TEST_F(CreateTinTest, MainViewIsPaintedOnceUnderTheWaitCursor)
{
    addGrid();
    ProjectSession::subWindowOf(window())->show();
    view()->fit(QRectF(0.0, 0.0, 7.0, 7.0));
    QApplication::processEvents();
    ASSERT_TRUE(view()->isVisible());

    PaintCounter counter(view());
    create(QMessageBox::No);
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(counter.cursorAtPaint, Qt::WaitCursor);
    // The picture shows the TIN: its middle is no longer the empty view's background.
    EXPECT_NE(scene().grab().pixelColor(view()->conv(QPointF(3.5, 3.5)).toPoint()),
              QColor(Qt::darkGray));
}

/// The survey tests' own fixture for sets made elsewhere: the item's points replaced by these.
class CreateTinSurveyPointsTest : public CreateTinTest {
protected:
    void replacePoints(const std::vector<PointPtr>& points)
    {
        for (const PointPtr& p : set()->allPoints()) {
            set()->removePoint(p);
        }
        for (const PointPtr& p : points) {
            set()->addPoint(p);
        }
    }
    /// "Create TIN" through its own action; the boxes it showed.
    std::vector<UserDialogScript::Record> trigger(QMessageBox::StandardButton answer)
    {
        UserDialogScript script;
        script.answer(answer);
        controller()->createTinAction()->trigger();
        return script.records();
    }
    /// Made plainly: only the question shows, every point is a vertex (or within the join
    /// distance of one) and every triangle turns counter-clockwise, in rationals.
    void expectEveryPointAVertex(const std::vector<PointPtr>& points, const std::string& what)
    {
        replacePoints(points);
        EXPECT_EQ(trigger(QMessageBox::No).size(), 1u) << what;
        const tin::core::Tin* tin = tinItem()->tin();
        ASSERT_NE(tin, nullptr);
        ASSERT_FALSE(tin->empty()) << what;
        EXPECT_EQ(surveytest::clockwiseOrFlat(*tin), 0u) << what;
        EXPECT_TRUE(surveytest::pointsNotKept(points, *tin, 1e-8).empty()) << what;
    }
};

TEST_F(CreateTinSurveyPointsTest, PointsARoundingOffAStraightEdgeAreAllVerticesOfTheTin)
{
    // Points a rounding off their line make slivers along the outline; a sliver that is all a
    // survey point has left stays, with the point.
    const int signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    unsigned seed = 3;
    for (double offset : {0.0, 100.0, 674500.0}) {
        for (const auto& sign : signs) {
            for (const auto& step : {std::pair<double, double>{1.3, 0.1}, {0.4, 1.6}}) {
                expectEveryPointAVertex(
                    surveytest::stakedEdge(offset, sign[0], sign[1], step.first, step.second, seed++),
                    "staked at " + std::to_string(offset) + ", " + std::to_string(seed));
            }
        }
        expectEveryPointAVertex(surveytest::pointsOn135DegreeLine(offset),
                                "135 degrees at " + std::to_string(offset));
    }

    // Twenty points on y = 0 and one 3e-10 above the tenth: every triangle is a sliver, and
    // all of them stay.
    std::vector<PointPtr> line;
    for (int i = 0; i < 20; ++i) {
        line.push_back(std::make_shared<tin::core::Point>(i, 0.0, 5.0 + 0.05 * i));
    }
    line.push_back(std::make_shared<tin::core::Point>(9.8, 3e-10, 4.0));
    expectEveryPointAVertex(line, "near-collinear");
    EXPECT_EQ(verticesOf(*tinItem()->tin()).size(), 21u);

    // Refined: made with every point, or refused with the reason in the error box.
    const std::vector<UserDialogScript::Record> boxes = trigger(QMessageBox::Yes);
    if (boxes.size() == 2u) {
        EXPECT_EQ(boxes[1].kind, Kind::Critical);
        EXPECT_FALSE(boxes[1].text.isEmpty());
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(surveytest::clockwiseOrFlat(*tinItem()->tin()), 0u);
        EXPECT_TRUE(surveytest::pointsNotKept(line, *tinItem()->tin(), 1e-8).empty());
    }
}

TEST_F(CreateTinSurveyPointsTest, PointsTheTinLeavesOutAreNamedInAWarning)
{
    // A triangulation that loses two points of the grid (the TIN of the others): the TIN is
    // stored and the warning names how many, why and where.
    addGrid();
    const PointPtr lost = add(3.5, 7.0, 12.25);
    const PointPtr joined = add(2.0 + 5e-9, 0.0, 2.5); // another object than the grid point
    const PointPtr second = add(8.0, 3.5, 6.5);
    TriangulationSeam seam([&](const tin::core::PointSet& points, bool refined) {
        tin::core::PointSet fewer(points);
        fewer.removePoint(lost);
        fewer.removePoint(joined);
        fewer.removePoint(second);
        return tin::util::PointSetToTin::convertCleanPointSet(fewer, false, refined);
    });
    const std::vector<UserDialogScript::Record> boxes = trigger(QMessageBox::No);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, Kind::Warning);
    EXPECT_EQ(boxes[1].title, "Warning");
    EXPECT_TRUE(boxes[1].text.startsWith("The TIN leaves out 2 of the 67 points: no triangle reaches "
                                         "them and no vertex stands within 1e-08 m of them"))
        << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains("\n(3.500, 7.000, 12.250)"));
    EXPECT_TRUE(boxes[1].text.contains("\n(8.000, 3.500, 6.500)"));
    EXPECT_FALSE(boxes[1].text.contains("(2.000, 0.000"));
    ASSERT_NE(tinItem()->tin(), nullptr);
    EXPECT_FALSE(tinItem()->tin()->empty());
    EXPECT_EQ(undoStack()->count(), 1);

    // Fourteen lost (the grid's inner rows y = 3 and 4 as well): ten listed, then how many more.
    TriangulationSeam dropsARow([&](const tin::core::PointSet& points, bool refined) {
        tin::core::PointSet fewer(points);
        std::size_t dropped = 0;
        for (const PointPtr& p : points.allPoints()) {
            if (p->x() > 0.5 && p->x() < 6.5 && std::fabs(p->y() - 3.5) < 1.0 && dropped < 12) {
                fewer.removePoint(p);
                ++dropped;
            }
        }
        fewer.removePoint(lost);
        fewer.removePoint(second);
        return tin::util::PointSetToTin::convertCleanPointSet(fewer, false, refined);
    });
    const std::vector<UserDialogScript::Record> more = trigger(QMessageBox::No);
    ASSERT_EQ(more.size(), 2u);
    const QStringList lines = more[1].text.split('\n');
    EXPECT_TRUE(lines.front().startsWith("The TIN leaves out 14 of the 67 points")) << lines.front().toStdString();
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.back(), "and 4 more.");
}

} // namespace
} // namespace varnel::test
