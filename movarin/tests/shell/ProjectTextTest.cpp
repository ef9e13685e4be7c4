// Texts that "project.xml" cannot hold: characters XML 1.0 has no place for (control
// characters but tab and line breaks, U+FFFE, U+FFFF, half a surrogate pair). A crafted file
// that carries them, raw or as character references, opens with them left out and a warning
// naming where; a caption typed or pasted in the object browser with one is refused; and a
// save that fails says why. Whatever happens, the project stays one that saves and reopens.
#include "MainWindowTestSupport.h"
#include "ProjectTestSupport.h"

#include "brask/core/Model.h"
#include "brask/core/ObjectBrowserView.h"
#include "movarin/sections/CrossSectionGroupItem.h"
#include "movarin/sections/CrossSectionItem.h"
#include "movarin/sections/ZindralExportItem.h"
#include "movarin/shell/EditModeMainWindow.h"
#include "movarin/shell/EditModeMainWindowModel.h"
#include "movarin/shell/EditModeMainWindowModelRootItem.h"
#include "movarin/shell/MainWindowActionManager.h"
#include "movarin/shell/ProjectFile.h"

#include "support/QtPrinters.h"

#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItem>
#include <QTest>

#include <gtest/gtest.h>

namespace varnel::test {
namespace {

using Script = guimisc::UserDialogScript;
using tin::core::Point;

/// `text` with the first value of the attribute `name` replaced by `value` (raw bytes).
QByteArray withAttribute(QByteArray text, const QByteArray& name, const QByteArray& value)
{
    const QByteArray key = " " + name + "=\"";
    const int at = text.indexOf(key);
    EXPECT_GE(at, 0) << name.constData();
    const int from = at + key.size();
    return text.replace(from, text.indexOf('"', from) - from, value);
}

/// The 1-based line of the first `<tag` in `text`.
int lineOf(const QByteArray& text, const QByteArray& tag)
{
    return text.left(text.indexOf("<" + tag)).count('\n') + 1;
}

class ProjectTextTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window().newEditProject();
        EditModeMainWindow* edit = editWindow();
        ASSERT_NE(edit, nullptr);
        edit->setTin(squareGridTin(4));
        CrossSectionGroupItem* sections = edit->model()->rootItem()->crossSectionGroupItem();
        sections->attachChildAtFront(
            sections->buildCrossSection(QStringLiteral("S1"), Point(5, 5), Point(35, 25)));
        m_good = saveAs(QStringLiteral("good.emvn"));
        ASSERT_FALSE(m_good.isEmpty());
    }

    EditModeMainWindow* editWindow()
    {
        return window().project()
                   ? qobject_cast<EditModeMainWindow*>(window().project()->projectWindow())
                   : nullptr;
    }
    CrossSectionItem* section()
    {
        return editWindow()->model()->rootItem()->crossSectionGroupItem()->crossSections().at(0);
    }
    QString riverName()
    {
        return editWindow()->model()->rootItem()->zindralExportItem()->setting().riverName;
    }

    /// A File menu action with `file` given to its file dialog; the message boxes shown.
    std::vector<Script::Record> fromMenu(const char* action, const QString& file = QString())
    {
        Script script;
        if (!file.isEmpty()) {
            script.answerFile(file);
        }
        window().actionManager()->action(QLatin1String(action))->trigger();
        return script.messageBoxes();
    }

    /// The good archive with its "project.xml" changed by `change`, as `name`.
    QString crafted(const QString& name, const std::function<QByteArray(QByteArray)>& change)
    {
        const QString archive = file(name);
        repackArchive(m_good, archive, [&](const QDir& folder) {
            const QString xml = folder.filePath(QStringLiteral("project.xml"));
            ASSERT_TRUE(writeFileBytes(xml, change(fileBytes(xml))));
        });
        return archive;
    }

    /// Whether `xmllint` finds the "project.xml" of `archive` well-formed.
    static bool wellFormed(const QString& archive)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, "project.xml"});
        EXPECT_TRUE(unzip.waitForFinished(30000));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), "-"});
        lint.write(unzip.readAllStandardOutput());
        lint.closeWriteChannel();
        EXPECT_TRUE(lint.waitForFinished(30000));
        return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
    }

    QString m_good;
};

TEST_F(ProjectTextTest, CharactersACraftedFileGivesAreLeftOutWithAWarningNamingWhere)
{
    ASSERT_TRUE(window().closeProject());
    const char* values[] = {"a&#1;b", "a&#0;b", "a&#xFFFE;b", "a&#xffff;b", "a&#xD800;b",
                            "a\x01" "b", "a&#x1f;b\x1f"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        int line = 0;
        const QString archive = crafted(QStringLiteral("crafted.emvn"), [&](QByteArray xml) {
            line = lineOf(xml, "ZindralExportSetting");
            return withAttribute(xml, "riverName", value);
        });
        const std::vector<Script::Record> boxes = fromMenu("Open", archive);
        ASSERT_NE(editWindow(), nullptr) << "the project opens";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, guimisc::UserDialogs::Kind::Warning);
        EXPECT_EQ(boxes[0].title, "Warning");
        EXPECT_EQ(boxes[0].text,
                  archive
                      + " holds characters that a project cannot hold (control characters and "
                        "the like). They were left out of:\n"
                      + QStringLiteral("attribute riverName of element ZindralExportSetting "
                                       "(line %1)")
                            .arg(line));
        EXPECT_EQ(riverName(), "ab");
        EXPECT_TRUE(window().project()->projectFile()->isModified()) << "the archive differs";

        // It saves, to a file that an outside reader finds well-formed, and reopens quietly.
        EXPECT_TRUE(fromMenu("Save").empty());
        EXPECT_FALSE(window().project()->projectFile()->isModified());
        EXPECT_TRUE(wellFormed(archive));
        EXPECT_TRUE(fromMenu("Open", archive).empty());
        EXPECT_EQ(riverName(), "ab");
        ASSERT_TRUE(window().closeProject());
    }
}

TEST_F(ProjectTextTest, ACaptionTypedOrPastedWithAControlCharacterIsRefused)
{
    mvc::core::ObjectBrowserView* browser = editWindow()->model()->objectBrowserView();
    const QModelIndex row = section()->browserItem()->index();
    const auto rename = [&](const QString& pasted) {
        Script script;
        browser->edit(row);
        auto editor = browser->viewport()->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        if (editor) {
            editor->selectAll();
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Return);
            }
        // Return commits and closes the editor once events run; the closed editor goes, so
        // that the next edit finds its own.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return script.messageBoxes();
    };
    for (const QString& pasted : {QStringLiteral("S\u00012"), QStringLiteral("S2\u007f"),
                                  QStringLiteral("S2") + QChar(0xfffe)}) {
        SCOPED_TRACE(pasted.toStdString());
        const std::vector<Script::Record> boxes = rename(pasted);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Warning");
        EXPECT_EQ(boxes[0].text, "The name holds a control character.");
        EXPECT_EQ(section()->name(), "S1");
        EXPECT_EQ(section()->browserItem()->text(), "S1");
        EXPECT_FALSE(window().project()->projectFile()->isModified());
    }
    EXPECT_TRUE(rename(QStringLiteral("S2")).empty());
    EXPECT_EQ(section()->name(), "S2");
    EXPECT_TRUE(window().project()->projectFile()->isModified());
    EXPECT_TRUE(fromMenu("Save").empty());
}

// A text that reached the project by another road fails the save, which says why; the
// archive on disk stays, and the project saves once the text is mended.
TEST_F(ProjectTextTest, ASaveThatCannotWriteATextSaysWhyAndKeepsTheArchive)
{
    const QByteArray saved = fileBytes(m_good);
    section()->setName(QStringLiteral("S") + QChar(0x1b));
    window().project()->projectFile()->setModified(true);
    const std::vector<Script::Record> boxes = fromMenu("Save");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, guimisc::UserDialogs::Kind::Critical);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "Saving project failed.\nA text of the project holds a character "
                             "that XML 1.0 has no place for, such as a control character.");
    EXPECT_EQ(fileBytes(m_good), saved);
    EXPECT_TRUE(window().project()->projectFile()->isModified());

    section()->setName(QStringLiteral("S1"));
    EXPECT_TRUE(fromMenu("Save").empty());
    EXPECT_TRUE(wellFormed(m_good));
}

} // namespace
} // namespace varnel::test
