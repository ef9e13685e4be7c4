// The three editing tools on a project saved, closed and opened again through the main window,
// whose TINs are read back from the archive: a path edit of the reopened surface, a new mold
// surface across it and a brush stroke committed over it. What each puts into the edited TIN is
// clean (counter-clockwise triangles, no vertex it brings within 1 mm of another but the pairs
// the edits keep; EditCleanness) and whole (TinWholeness), from the corners' coordinates alone.
//
// The surface: "Level plane (Add)" along a path typed 0.5 mm north of a row of the terrain's
// grid vertices (an odd metre, so that the outline of its extended TIN, 3 m south and 1 m north
// of the path, runs 0.5 mm beside two rows): the sides of its outline cross the grid's sides a
// hair from the grid's vertices, where the merge would leave vertices 0.5 and 0.7 mm apart.
#include "EditCleanness.h"
#include "SurfaceEditTestSupport.h"
#include "TinWholeness.h"

#include "support/MainWindowRoundTrip.h"
#include "support/ModalAnswerer.h"

#include "movarin/shell/EditModeMainWindow.h"
#include "movarin/surfaces/GeoEditSurfaceItemPathPropertyDialog.h"
#include "movarin/surfaces/GeoEditSurfaceItemPropertyPathTableModel.h"

#include "orlin/util/VertexSnapping.h"

#include <guimisc/MultiCellOperableTableView.h>

#include <QDialogButtonBox>
#include <QPushButton>

namespace varnel::test {
namespace {

using Action = SurfaceController::Action;
using Model = GeoEditSurfaceItemPropertyPathTableModel;

class CleanEditTest : public MainWindowRoundTripTest {
protected:
    void SetUp() override
    {
        MainWindowRoundTripTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openSurface(slopedTerrain()));
        m_whole = TinWholeness::of(*root()->baseTinItem()->tin());
        ASSERT_NO_FATAL_FAILURE(drawLevelPlane({{30, 44}, {70, 44}}));
        ASSERT_NO_FATAL_FAILURE(typeNorths({"41.0005", "41.0005"}));
        expectClean("the path typed before the save");
        reopen(saveAs(QStringLiteral("clean.emvn")));
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(group()->childItems().size(), 1u);
        m_before = EditCleanness::stateOf(edited());
        m_refused = tin::util::VertexSnapping::refusedSoFar();
    }

    GeoEditSurfaceGroupItem* group() const { return root()->geoEditSurfaceGroupItem(); }
    GeoEditSurfaceGroupItemController* groupController() const { return group()->groupController(); }
    tin::core::Tin& edited() const { return *root()->tinItem()->tin(); }
    MouseOn mouse() const { return MouseOn(view()); }

    GeoEditSurfaceItem* front() const
    {
        return qobject_cast<GeoEditSurfaceItem*>(group()->childItems().front());
    }

    void pickMold(const QString& name) const
    {
        MoldsContainerWidget* browser = groupController()->moldsContainerBrowser()->moldsContainerWidget();
        for (IconView* icon : browser->groupWidget(mold::core::Mold::Add)->icons()) {
            if (icon->moldItem()->name() == name) {
                QTest::mouseClick(icon, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no mold " << name.toStdString();
    }

    /// "Level plane (Add)" clicked along the path with the group's tool, Return.
    void drawLevelPlane(const std::vector<QPointF>& path)
    {
        pickMold(QStringLiteral("Level plane (Add)"));
        const std::size_t before = group()->childItems().size();
        groupController()->geoEditSurfaceAction()->trigger();
        for (const QPointF& p : path) {
            mouse().move(px(p));
            mouse().click(px(p));
        }
        mouse().key(Qt::Key_Return);
        ASSERT_EQ(group()->childItems().size(), before + 1) << boxes().join('\n').toStdString();
    }

    /// "Edit Path" of the front surface with the north coordinate of each row typed, Ok.
    void typeNorths(const QStringList& norths)
    {
        GeoEditSurfaceItem* surface = front();
        surface->model()->select(surface);
        ModalAnswerer answerer([&](QWidget* widget) {
            auto dialog = qobject_cast<GeoEditSurfaceItemPathPropertyDialog*>(widget);
            ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
            for (int row = 0; row < norths.size(); ++row) {
                dialog->tableView()->setCurrentIndex(dialog->model()->index(row, Model::Y));
                dialog->tableView()->pasteText(norths[row]);
            }
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        static_cast<SurfaceController*>(surface->controller())->action(Action::EditPathAction)->trigger();
        ASSERT_TRUE(answerer.answered());
        ASSERT_EQ(surface->path().front().y(), norths.front().toDouble());
    }

    /// What the edit since m_before put into the edited TIN: clean and whole, and something.
    void expectClean(const char* edit)
    {
        SCOPED_TRACE(edit);
        std::vector<EditCleanness::Group> groups{EditCleanness::Group(*root()->baseTinItem()->tin())};
        for (GeoEditSurfaceItemI* s : surfacesOf(*group())) {
            if (auto surface = qobject_cast<GeoEditSurfaceItem*>(s)) {
                EditCleanness::Group own(*surface->tin());
                own.add(*surface->extendedTin());
                groups.push_back(own);
            }
        }
        const EditCleanness cleanness = EditCleanness::of(edited(), m_before, groups);
        EXPECT_TRUE(cleanness.clean()) << cleanness.describe();
        EXPECT_EQ(tin::util::VertexSnapping::refusedSoFar(), m_refused) << "snaps refused";
        EXPECT_EQ(TinWholeness::of(edited()).faultsAgainst(m_whole), "");
        EXPECT_NE(EditCleanness::stateOf(edited()).triangles, m_before.triangles) << "the edit changed nothing";
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
        m_before = EditCleanness::stateOf(edited());
        m_refused = tin::util::VertexSnapping::refusedSoFar();
    }

    TinWholeness m_whole;
    EditCleanness::State m_before;
    std::size_t m_refused = tin::util::VertexSnapping::refusedSoFar();
};

TEST_F(CleanEditTest, PathEditOfTheReopenedSurface)
{
    ASSERT_NO_FATAL_FAILURE(typeNorths({"43.0005", "41.0005"}));
    expectClean("the reopened surface's path edited");
}

TEST_F(CleanEditTest, MoldSurfaceAcrossTheReopenedSurface)
{
    ASSERT_NO_FATAL_FAILURE(drawLevelPlane({{50, 30}, {50.25, 60}}));
    expectClean("a mold surface across the reopened one");
    // Its path typed beside the grid's vertices as well, across the first surface's outline.
    ASSERT_NO_FATAL_FAILURE(typeNorths({"30.0005", "61.0005"}));
    expectClean("the new surface's path edited");
}

TEST_F(CleanEditTest, BrushStrokeOverTheReopenedSurface)
{
    const std::size_t surfaces = group()->childItems().size();
    group()->model()->select(group());
    groupController()->addByBrushingAction()->trigger();
    mouse().move(px(40, 35));
    mouse().press(px(40, 35));
    for (double y = 36; y <= 46; ++y) {
        mouse().move(px(40 + 0.5 * (y - 35), y), Qt::LeftButton);
    }
    mouse().release(px(45.5, 46));
    mouse().key(Qt::Key_Return);
    ASSERT_EQ(group()->childItems().size(), surfaces + 1);
    ASSERT_TRUE(group()->childItems().front()->caption().startsWith("BrushEdit"));
    expectClean("a brush stroke over the reopened surface");
}

} // namespace
} // namespace varnel::test
