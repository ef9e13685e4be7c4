// Saving a project again with its background pictures: a picture file that still holds its
// picture under its number is kept (the same inode, the same times), and every change the
// user can make (a renumbering, a deletion and its undo, a picture put in the place of
// another, a reopened project, a file removed from the work folder) still leaves each
// number holding the picture the user sees. The stored files are read back by GDAL, the
// archives listed and tested by Python's zipfile, and each picture compared with the one
// the test made, pixel by pixel.
#include "images/ImageControllerTestSupport.h"

#include "movarin/shell/CreateModeMainWindow.h"
#include "movarin/shell/ProjectFile.h"
#include "movarin/survey/BackgroundImageGroupItem.h"
#include "movarin/survey/BackgroundImageGroupItemController.h"
#include "movarin/survey/BackgroundImageItem.h"
#include "movarin/survey/BackgroundImageItemController.h"
#include "pelkas/GdalImage.h"

#include "brask/core/Model.h"
#include "brask/core/ObjectBrowserView.h"
#include "support/ModalAnswerer.h"
#include "support/QtPrinters.h"
#include "support/StoredFileChecks.h"

#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace varnel::test {
namespace {

// True when GDAL reads the stored file as a PNG of exactly the picture's pixels.
::testing::AssertionResult storedAs(const QString& path, const QImage& picture)
{
    GdalRaster raster;
    try {
        raster = readWithGdal(path.toStdString());
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << e.what();
    }
    if (raster.driver != "PNG" || raster.width != picture.width()
        || raster.height != picture.height() || raster.bands.size() < 3) {
        return ::testing::AssertionFailure()
               << path.toStdString() << ": " << raster.driver << " " << raster.width << " x "
               << raster.height << ", " << raster.bands.size() << " bands";
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * picture.width() + x;
            const QRgb p = picture.pixel(x, y);
            if (raster.bands[0][k] != qRed(p) || raster.bands[1][k] != qGreen(p)
                || raster.bands[2][k] != qBlue(p)) {
                return ::testing::AssertionFailure()
                       << path.toStdString() << " differs at (" << x << ", " << y << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool samePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class BackgroundImageResaveTest : public ImageControllerTest {
protected:
    QString stored(int number) { return storedIn(project(), number); }

    static QString storedIn(Project& p, int number)
    {
        return QDir(p.workFolder())
            .filePath(QStringLiteral("backgroundImageGroup/background%1.png").arg(number));
    }

    BackgroundImageItem* child(std::size_t i) const
    {
        return static_cast<BackgroundImageItem*>(group()->childItems().at(i));
    }

    // A picture made by the test, imported at the front of the group.
    BackgroundImageItem* importPattern(const std::string& name, const QImage& picture)
    {
        return importImage(writePicture(name, picture));
    }

    // The object browser's action on the selected picture; the question answered Yes.
    using BrowserAction = QAction* (mvc::core::ObjectBrowserView::*)() const;
    void throughBrowser(BackgroundImageItem* item, BrowserAction action)
    {
        guimisc::UserDialogScript script;
        script.answer(QMessageBox::Yes);
        item->model()->select(item);
        (item->model()->objectBrowserView()->*action)()->trigger();
    }

    void save()
    {
        project().projectFile()->setModified(true);
        ASSERT_TRUE(project().save());
    }

    // The project packed into `name` in the test's own folder, and its members checked.
    QString pack(const QString& name, int pictures)
    {
        const QString archive = m_outside.filePath(name);
        EXPECT_TRUE(project().zipTo(archive));
        const QStringList members = testedZipMembers(archive);
        for (int i = 1; i <= pictures; ++i) {
            EXPECT_TRUE(members.contains(
                QStringLiteral("backgroundImageGroup/background%1.png").arg(i)))
                << members.join(' ').toStdString();
        }
        return archive;
    }

    // The stored files hold `pictures` under the numbers 1, 2, ... in turn.
    void expectStored(const std::vector<QImage>& pictures)
    {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_TRUE(storedAs(stored(static_cast<int>(i) + 1), pictures[i]));
        }
    }

    // The project packed into `name` opens again with `pictures`, in child order, pixel for
    // pixel.
    void expectReopenedWith(const QString& name, const std::vector<QImage>& pictures)
    {
        const std::vector<QImage> reopened =
            reopenedPictures(pack(name, static_cast<int>(pictures.size())));
        ASSERT_EQ(reopened.size(), pictures.size());
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_TRUE(samePixels(reopened[i], pictures[i])) << "picture " << i + 1;
        }
    }

    // The pictures the archive opens with, in child order.
    std::vector<QImage> reopenedPictures(const QString& archive)
    {
        std::vector<QImage> pictures;
        for (const gdalimg::GdalImage& image : reopenedImages(archive)) {
            pictures.push_back(image.image());
        }
        return pictures;
    }

    // The pictures with their placements.
    std::vector<gdalimg::GdalImage> reopenedImages(const QString& archive)
    {
        ProjectSession second;
        Project& reopened = second.newCreateProject();
        EXPECT_TRUE(reopened.unzipFrom(archive));
        reopened.load();
        std::vector<gdalimg::GdalImage> images;
        auto window = qobject_cast<CreateModeMainWindow*>(reopened.projectWindow());
        if (!window) {
            ADD_FAILURE() << "no window";
            return images;
        }
        for (mvc::core::ModelItem* item : groupOf(window)->childItems()) {
            images.push_back(*static_cast<BackgroundImageItem*>(item)->image());
        }
        return images;
    }

    QTemporaryDir m_outside;
};

TEST_F(BackgroundImageResaveTest, PicturePlacedAnewKeepsItsFileAndTheArchiveTheNewPlacement)
{
    const QImage picture = patternPicture(64, 48, 1);
    BackgroundImageItem* item = importPattern("kept.png", picture);
    save();
    ASSERT_TRUE(storedAs(stored(1), picture));
    const auto first = fileStamp(stored(1));

    ModalAnswerer ok([](QWidget* dialog) {
        dialog->findChild<QDoubleSpinBox*>("scale")->setValue(3.0);
        static_cast<QDialog*>(dialog)->accept();
    });
    controllerOf(item)->showPropertyDialog();
    ASSERT_TRUE(ok.answered());
    save();
    EXPECT_EQ(fileStamp(stored(1)), first);
    const std::vector<gdalimg::GdalImage> placed =
        reopenedImages(pack(QStringLiteral("placed.cmvn"), 1));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].setting().scale(), 3.0);
    EXPECT_TRUE(samePixels(placed[0].image(), picture));
}

TEST_F(BackgroundImageResaveTest, RenumberedPicturesAreWrittenUnderTheirNewNumbers)
{
    const QImage a = patternPicture(20, 10, 2);
    const QImage b = patternPicture(20, 10, 3);
    importPattern("a.png", a);
    BackgroundImageItem* top = importPattern("b.png", b);
    save();
    ASSERT_TRUE(storedAs(stored(1), b));
    ASSERT_TRUE(storedAs(stored(2), a));

    throughBrowser(top, &mvc::core::ObjectBrowserView::moveDownAction);
    save();
    expectStored({a, b});

    // The move undone: back where they were, the files too.
    undoStack()->undo();
    save();
    expectStored({b, a});
    expectReopenedWith(QStringLiteral("moved.cmvn"), {b, a});
}

TEST_F(BackgroundImageResaveTest, DeletedPictureBroughtBackByUndoIsWrittenAgain)
{
    const QImage a = patternPicture(16, 16, 4);
    const QImage b = patternPicture(16, 16, 5);
    const QImage c = patternPicture(16, 16, 6);
    importPattern("a.png", a);
    importPattern("b.png", b);
    BackgroundImageItem* top = importPattern("c.png", c);
    save();

    // Without c the others move up and write over its file and each other's.
    throughBrowser(top, &mvc::core::ObjectBrowserView::deleteAction);
    save();
    expectStored({b, a});

    // c comes back at its number, which b wrote over.
    undoStack()->undo();
    save();
    expectStored({c, b, a});

    undoStack()->redo();
    save();
    expectReopenedWith(QStringLiteral("deleted.cmvn"), {b, a});
}

TEST_F(BackgroundImageResaveTest, PictureImportedInThePlaceOfADeletedOneIsWritten)
{
    const QImage first = patternPicture(30, 20, 7);
    const QImage second = patternPicture(30, 20, 8);
    importPattern("first.png", first);
    save();

    guimisc::UserDialogScript script;
    script.answer(QMessageBox::Yes);
    static_cast<BackgroundImageGroupItemController*>(group()->controller())
        ->deleteAllAction()
        ->trigger();
    ASSERT_TRUE(group()->childItems().empty());
    importPattern("second.png", second);
    save();
    EXPECT_TRUE(storedAs(stored(1), second));

    // The picture's pixels changed in the item itself.
    const QImage third = patternPicture(12, 9, 9);
    child(0)->image()->setImage(third);
    save();
    expectStored({third});
    expectReopenedWith(QStringLiteral("placed.cmvn"), {third});
}

TEST_F(BackgroundImageResaveTest, FileRemovedFromAReopenedProjectIsWrittenAgain)
{
    const QImage picture = patternPicture(40, 30, 10);
    importPattern("survey.png", picture);
    save();
    const QString archive = pack(QStringLiteral("survey.cmvn"), 1);

    ProjectSession second;
    Project& reopened = second.newCreateProject();
    ASSERT_TRUE(reopened.unzipFrom(archive));
    reopened.load();
    const QString file = storedIn(reopened, 1);
    ASSERT_TRUE(QFile::remove(file));
    reopened.projectFile()->setModified(true);
    ASSERT_TRUE(reopened.save());
    EXPECT_TRUE(storedAs(file, picture));
}

TEST_F(BackgroundImageResaveTest, PictureFileOfAnotherFormatIsStoredAsPngAtTheFirstSave)
{
    // An archive whose "background1.png" is a JPEG: the picture shows, and the project's
    // next save stores it as the PNG of what shows.
    session().newCreateProject();
    session().writeProjectXml(QStringLiteral(
        "<Windows><Window name=\"createMainWindow\"><DataModel><BackgroundImageGroup>"
        "<BackgroundImage filename=\"photo.jpg\"/>"
        "</BackgroundImageGroup></DataModel></Window></Windows>"));
    ASSERT_TRUE(QDir(project().workFolder()).mkpath(QStringLiteral("backgroundImageGroup")));
    ASSERT_TRUE(patternPicture(24, 24, 11).save(stored(1), "JPEG"));
    project().load();
    auto window = qobject_cast<CreateModeMainWindow*>(project().projectWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(groupOf(window)->childItems().size(), 1u);
    const QImage shown =
        static_cast<BackgroundImageItem*>(groupOf(window)->childItems()[0])->image()->image();
    ASSERT_FALSE(shown.isNull());

    project().projectFile()->setModified(true);
    ASSERT_TRUE(project().save());
    EXPECT_TRUE(storedAs(stored(1), shown.convertToFormat(QImage::Format_RGB32)));
}

} // namespace
} // namespace varnel::test
