// Save As and "Save as Edit mode project" under a name the open would take for another kind:
// an STL surface saved as its own file name, an edit-mode project as ".cmvn", a create-mode
// project as anything but ".cmvn". The archive is written under a name that opens as the
// project again, the user's file of that other kind stays, and the title and the recent
// projects (read by a second start of the program) show the name written. The file dialog
// asks nothing before replacing; the program asks once, about the file it would replace, and
// not at all when it replaces none.
#include "MainWindowTestSupport.h"
#include "ProjectTestSupport.h"
#include "StartupProbeRun.h"

#include "movarin/shell/CreateModeMainWindow.h"
#include "movarin/shell/CreateModeProject.h"
#include "movarin/shell/EditModeMainWindow.h"
#include "movarin/shell/EditModeProject.h"
#include "movarin/shell/MainWindowActionManager.h"
#include "movarin/shell/ProjectFile.h"
#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/survey/TinItem.h"

#include "support/QtPrinters.h"
#include "support/TerrainStl.h"

#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace varnel::test {
namespace {

using Script = guimisc::UserDialogScript;

class SaveAsNameTest : public MainWindowTest {
protected:
    /// The File menu's action `text` with `chosen` given to its save dialog and the message
    /// boxes answered by `answers` in turn; the boxes shown.
    std::vector<Script::Record> saveFromMenu(const QString& text, const QString& chosen,
                                             std::vector<QMessageBox::StandardButton> answers = {})
    {
        Script script;
        script.answerFile(chosen);
        for (QMessageBox::StandardButton answer : answers) {
            script.answer(answer);
        }
        window().actionManager()->action(text)->trigger();
        EXPECT_EQ(script.pendingAnswers(), 0u);
        // The dialog's own question would be about the name chosen, not the one written.
        const auto dialog = std::find_if(script.records().begin(), script.records().end(),
                                         [](const Script::Record& r) {
                                             return r.kind == guimisc::UserDialogs::Kind::SaveFileName;
                                         });
        EXPECT_NE(dialog, script.records().end());
        if (dialog != script.records().end()) {
            EXPECT_TRUE(dialog->options.testFlag(QFileDialog::DontConfirmOverwrite));
        }
        return script.messageBoxes();
    }

    /// Opens `path` from the File menu; the message boxes shown.
    std::vector<Script::Record> openFromMenu(const QString& path)
    {
        Script script;
        script.answerFile(path);
        window().actionManager()->action(QStringLiteral("Open"))->trigger();
        return script.messageBoxes();
    }

    /// Whether `archive`, opened from the File menu, opens as a project of kind `Kind`
    /// without a message box.
    template <class Kind>
    bool reopensAs(const QString& archive)
    {
        const bool quiet = openFromMenu(archive).empty();
        return quiet && qobject_cast<Kind*>(window().project()) != nullptr
               && window().project()->filename() == archive;
    }

    /// The project as it stands: its file, the title and the newest recent project.
    void expectWrittenAs(const QString& written)
    {
        ASSERT_NE(window().project(), nullptr);
        EXPECT_EQ(window().project()->filename(), written);
        EXPECT_EQ(window().windowTitle(), QFileInfo(written).fileName() + " - Movarin");
        EXPECT_EQ(recentProjects().value(0), written);
        EXPECT_TRUE(archiveMembers(written).contains("project.xml"));
    }

    /// For each case (the name chosen, the name written): a project made by `make`, "Save As"
    /// with the name chosen, then the archive written opened as a project of kind `Kind`.
    template <class Kind, std::size_t n>
    void expectEachSavedAs(const std::pair<const char*, const char*> (&cases)[n],
                           const std::function<void()>& make)
    {
        for (const auto& [chosen, written] : cases) {
            SCOPED_TRACE(chosen);
            make();
            EXPECT_TRUE(saveFromMenu(QStringLiteral("Save As"), file(chosen)).empty());
            expectWrittenAs(file(written));
            if (QLatin1String(chosen) != QLatin1String(written)) {
                EXPECT_FALSE(QFileInfo::exists(file(chosen)));
            }
            ASSERT_TRUE(reopensAs<Kind>(file(written)));
        }
    }
};

TEST_F(SaveAsNameTest, AnStlSavedUnderItsOwnNameStaysAndTheProjectReopensInANewStart)
{
    const QString stl = file(QStringLiteral("terrain.stl"));
    const std::size_t facets = TerrainStl::write(stl);
    const QByteArray surface = fileBytes(stl);
    EXPECT_TRUE(openFromMenu(stl).empty());
    ASSERT_NE(qobject_cast<EditModeProject*>(window().project()), nullptr);

    EXPECT_TRUE(saveFromMenu(QStringLiteral("Save As"), stl).empty());
    const QString written = stl + ".emvn";
    expectWrittenAs(written);
    EXPECT_EQ(fileBytes(stl), surface) << "the user's STL is not replaced";

    // A second start lists it first and opens it without a word.
    const QMultiMap<QString, QString> listed = startProbe(m_scratch, m_files.path());
    EXPECT_EQ(listed.values("recent").value(0), written);
    const QMultiMap<QString, QString> opened = startProbe(m_scratch, m_files.path(), {written});
    EXPECT_EQ(opened.value("project"), written);
    EXPECT_EQ(opened.value("boxes"), "0");

    ASSERT_TRUE(reopensAs<EditModeProject>(written));
    auto edit = qobject_cast<EditModeMainWindow*>(window().project()->projectWindow());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->tinItem()->tin()->allTriangles().size(), facets);
}

// Each name as the open takes it (the suffix compared exactly): an edit-mode name must not
// end in ".cmvn" or ".stl"; ".zip", ".emvn" and ".STL" are edit-mode names already. A save to
// the project's own file keeps its name.
TEST_F(SaveAsNameTest, EditModeNamesThatOpenAsAnotherKindGetTheEditModeSuffix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"e2.cmvn", "e2.cmvn.emvn"}, {"t.stl", "t.stl.emvn"}, {"river.emvn", "river.emvn"},
        {"river.zip", "river.zip"},  {"upper.STL", "upper.STL"},
    };
    expectEachSavedAs<EditModeProject>(cases, [this] {
        window().newEditProject();
        auto edit = qobject_cast<EditModeMainWindow*>(window().project()->projectWindow());
        ASSERT_NE(edit, nullptr);
        edit->setTin(squareGridTin(2));
    });

    // Save writes the project's own file, whatever its suffix.
    window().project()->projectFile()->setModified(true);
    Script script;
    window().actionManager()->action(QStringLiteral("Save"))->trigger();
    EXPECT_TRUE(script.records().empty()) << "no dialog, no box";
    EXPECT_FALSE(window().project()->projectFile()->isModified());
    EXPECT_EQ(window().project()->filename(), file("upper.STL"));
    EXPECT_FALSE(QFileInfo::exists(file("upper.STL.emvn")));
}

TEST_F(SaveAsNameTest, CreateModeNamesEndInTheCreateModeSuffix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"c.emvn", "c.emvn.cmvn"}, {"c.CMVN", "c.CMVN.cmvn"}, {"c.zip", "c.zip.cmvn"},
        {"c.stl", "c.stl.cmvn"},   {"c.cmvn", "c.cmvn"},
    };
    expectEachSavedAs<CreateModeProject>(cases, [this] { window().newCreateProject(); });
}

// The file dialog asks nothing; the name made of the one chosen is asked about here.
TEST_F(SaveAsNameTest, AMadeNameThatExistsIsReplacedOnlyWhenTheUserSaysSo)
{
    window().newEditProject();
    const QString first = saveAs(QStringLiteral("first.emvn"));
    const QString made = file("e.cmvn.emvn");
    ASSERT_TRUE(writeFileBytes(made, "an older archive"));
    window().project()->projectFile()->setModified(true);

    std::vector<Script::Record> boxes =
        saveFromMenu(QStringLiteral("Save As"), file("e.cmvn"), {QMessageBox::No});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, guimisc::UserDialogs::Kind::Question);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].text, made + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::No);
    // No: everything as it was.
    EXPECT_EQ(fileBytes(made), "an older archive");
    EXPECT_FALSE(QFileInfo::exists(file("e.cmvn")));
    EXPECT_EQ(window().project()->filename(), first);
    EXPECT_EQ(window().windowTitle(), "first.emvn - Movarin");
    EXPECT_EQ(recentProjects().value(0), first);
    EXPECT_TRUE(window().project()->projectFile()->isModified());

    boxes = saveFromMenu(QStringLiteral("Save As"), file("e.cmvn"), {QMessageBox::Yes});
    EXPECT_EQ(boxes.size(), 1u);
    expectWrittenAs(made);
    EXPECT_FALSE(window().project()->projectFile()->isModified());

    // A name kept as chosen that exists is asked about too, once.
    boxes = saveFromMenu(QStringLiteral("Save As"), first, {QMessageBox::Yes});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, first + " already exists.\nDo you want to replace it?");
    expectWrittenAs(first);
}

// The question the dialog no longer asks: a name kept as chosen that names a file.
TEST_F(SaveAsNameTest, AKeptNameThatExistsIsAskedAboutOnceAndReplacedOnlyOnYes)
{
    const QString river = file("river.emvn");
    ASSERT_TRUE(writeFileBytes(river, "an older archive"));
    window().newEditProject();
    const QString first = saveAs(QStringLiteral("first.emvn"));
    window().project()->projectFile()->setModified(true);

    std::vector<Script::Record> boxes =
        saveFromMenu(QStringLiteral("Save As"), river, {QMessageBox::No});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, guimisc::UserDialogs::Kind::Question);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].text, river + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(fileBytes(river), "an older archive");
    EXPECT_EQ(window().project()->filename(), first);
    EXPECT_TRUE(window().project()->projectFile()->isModified());

    boxes = saveFromMenu(QStringLiteral("Save As"), river, {QMessageBox::Yes});
    EXPECT_EQ(boxes.size(), 1u);
    expectWrittenAs(river);
    ASSERT_TRUE(reopensAs<EditModeProject>(river));

    // "Save as Edit mode project" asks the same.
    window().newCreateProject();
    createModeWindow()->tinItem()->setTin(new tin::core::Tin(squareGridTin(3)));
    const QByteArray archive = fileBytes(river);
    boxes = saveFromMenu(QStringLiteral("Save as Edit mode project"), river, {QMessageBox::No});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, river + " already exists.\nDo you want to replace it?");
    EXPECT_NE(qobject_cast<CreateModeProject*>(window().project()), nullptr);
    EXPECT_EQ(fileBytes(river), archive);
    boxes = saveFromMenu(QStringLiteral("Save as Edit mode project"), river, {QMessageBox::Yes});
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_NE(qobject_cast<EditModeProject*>(window().project()), nullptr);
    expectWrittenAs(river);
}

// Choosing a file that stays (the name written is made of it) asks about the made name only,
// and only when that file exists.
TEST_F(SaveAsNameTest, AChosenFileThatStaysIsNotAskedAbout)
{
    const QString stl = file(QStringLiteral("a.stl"));
    TerrainStl::write(stl);
    const QByteArray surface = fileBytes(stl);
    EXPECT_TRUE(openFromMenu(stl).empty());

    EXPECT_TRUE(saveFromMenu(QStringLiteral("Save As"), stl).empty());
    expectWrittenAs(stl + ".emvn");
    EXPECT_EQ(fileBytes(stl), surface);

    // Now the made name exists: one question, about it.
    window().project()->projectFile()->setModified(true);
    const std::vector<Script::Record> boxes =
        saveFromMenu(QStringLiteral("Save As"), stl, {QMessageBox::Yes});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, stl + ".emvn already exists.\nDo you want to replace it?");
    expectWrittenAs(stl + ".emvn");
    EXPECT_FALSE(window().project()->projectFile()->isModified());
    EXPECT_EQ(fileBytes(stl), surface);
}

TEST_F(SaveAsNameTest, ACreateModeProjectSavedAsEditModeUnderAnStlNameKeepsTheStl)
{
    const QString stl = file(QStringLiteral("t.stl"));
    TerrainStl::write(stl, true, 4, 3);
    const QByteArray surface = fileBytes(stl);
    window().newCreateProject();
    createModeWindow()->tinItem()->setTin(new tin::core::Tin(squareGridTin(3)));

    EXPECT_TRUE(saveFromMenu(QStringLiteral("Save as Edit mode project"), stl).empty());
    EXPECT_NE(qobject_cast<EditModeProject*>(window().project()), nullptr);
    expectWrittenAs(stl + ".emvn");
    EXPECT_EQ(fileBytes(stl), surface);
    ASSERT_TRUE(reopensAs<EditModeProject>(stl + ".emvn"));
}

} // namespace
} // namespace varnel::test
