// A project with a background picture saved the way the user saves it, through the main
// window's "Save As", "Save" and "Open": a save that finds the picture unchanged leaves its
// file in the work folder as it was (same inode, same times), and every archive made on the
// way, read by Python's zipfile and opened again, holds the picture the user imported.
#include "MainWindowTestSupport.h"

#include "movarin/shell/MainWindowActionManager.h"
#include "movarin/shell/Project.h"
#include "movarin/shell/ProjectFile.h"
#include "movarin/shell/ProjectModelWindow.h"
#include "movarin/survey/BackgroundImageGroupItem.h"
#include "movarin/survey/BackgroundImageItem.h"
#include "pelkas/GdalImage.h"
#include "pelkas/GdalImageLoader.h"

#include "support/QtPrinters.h"
#include "support/StoredFileChecks.h"

#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QDir>

#include <gtest/gtest.h>


namespace varnel::test {
namespace {

class BackgroundPictureSaveTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        gdalimg::GdalImageLoader::init(); // as the program's start does
    }

    void trigger(const char* name)
    {
        QAction* action = window().actionManager()->action(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    // The action answered in the file dialog with `name` in the test's folder; no message.
    void withFile(const char* action, const QString& name)
    {
        guimisc::UserDialogScript script;
        script.answerFile(file(name));
        trigger(action);
        EXPECT_TRUE(script.messageBoxes().empty()) << action;
        EXPECT_EQ(script.pendingAnswers(), 0u) << action;
    }

    void save()
    {
        guimisc::UserDialogScript script;
        window().project()->projectFile()->setModified(true);
        trigger("Save");
        EXPECT_TRUE(script.records().empty());
        EXPECT_FALSE(window().project()->projectFile()->isModified());
    }

    QString storedPicture() const
    {
        return QDir(m_window->project()->workFolder())
            .filePath(QStringLiteral("backgroundImageGroup/background1.png"));
    }

    // The pixels of the one picture of the open project.
    QImage shownPicture() const
    {
        auto projectWindow =
            qobject_cast<ProjectModelWindow*>(m_window->project()->projectWindow());
        if (!projectWindow || projectWindow->backgroundImageGroupItem()->childItems().size() != 1) {
            ADD_FAILURE() << "not one picture";
            return QImage();
        }
        auto item = static_cast<BackgroundImageItem*>(
            projectWindow->backgroundImageGroupItem()->childItems()[0]);
        return item->image()->image().convertToFormat(QImage::Format_RGB32);
    }
};

bool holdsPicture(const QString& archive)
{
    return testedZipMembers(archive).contains(
        QStringLiteral("backgroundImageGroup/background1.png"));
}

TEST_F(BackgroundPictureSaveTest, UnchangedPictureKeepsItsFileAndEveryArchiveHoldsIt)
{
    const QImage picture = patternPicture(300, 200, 1);
    ASSERT_TRUE(picture.save(file(QStringLiteral("aerial.png"))));

    window().newCreateProject();
    withFile("Background Image", QStringLiteral("aerial.png"));
    withFile("Save As", QStringLiteral("first.cmvn"));
    const auto written = fileStamp(storedPicture());
    save();
    EXPECT_EQ(fileStamp(storedPicture()), written);
    withFile("Save As", QStringLiteral("second.cmvn"));
    EXPECT_EQ(fileStamp(storedPicture()), written);
    EXPECT_TRUE(holdsPicture(file(QStringLiteral("first.cmvn"))));
    EXPECT_TRUE(holdsPicture(file(QStringLiteral("second.cmvn"))));

    // Opened again: the picture as imported, and a save keeps the unpacked file.
    withFile("Open", QStringLiteral("first.cmvn"));
    ASSERT_NE(window().project(), nullptr);
    EXPECT_EQ(shownPicture(), picture);
    const auto unpacked = fileStamp(storedPicture());
    save();
    EXPECT_EQ(fileStamp(storedPicture()), unpacked);
    EXPECT_TRUE(holdsPicture(file(QStringLiteral("first.cmvn"))));

    withFile("Open", QStringLiteral("first.cmvn"));
    EXPECT_EQ(shownPicture(), picture);
    withFile("Open", QStringLiteral("second.cmvn"));
    EXPECT_EQ(shownPicture(), picture);
}

} // namespace
} // namespace varnel::test
