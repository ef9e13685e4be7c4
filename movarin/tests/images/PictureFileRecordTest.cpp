// The record of a picture's file: held only for the very pixels under the very path while
// the file is byte for byte as written or read; a file of another format, a missing one
// and one that cannot be written are never held.
#include "movarin/survey/PictureFileRecord.h"

#include "support/QtPrinters.h"
#include "support/StoredFileChecks.h"

#include <common/exception/RuntimeException.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace varnel::test {
namespace {

class PictureFileRecordTest : public ::testing::Test {
protected:
    std::string path(const char* name) const
    {
        return QFile::encodeName(m_dir.filePath(QString::fromLatin1(name))).toStdString();
    }

    QTemporaryDir m_dir;
    PictureFileRecord m_record;
};

TEST_F(PictureFileRecordTest, HeldOnlyForTheWrittenPixelsUnderTheWrittenPath)
{
    const QImage picture = patternPicture(32, 16, 1);
    const std::string file = path("background1.png");
    EXPECT_FALSE(m_record.holds(file, picture));
    m_record.write(file, picture);
    const QImage read(QString::fromStdString(file));
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);

    EXPECT_TRUE(m_record.holds(file, picture));
    // A copy shares the pixels.
    const QImage copy = picture;
    EXPECT_TRUE(m_record.holds(file, copy));
    // Another number, another picture of the same pixels, a changed copy, no picture.
    EXPECT_FALSE(m_record.holds(path("background2.png"), picture));
    EXPECT_FALSE(m_record.holds(file, read));
    QImage changed = picture;
    changed.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_FALSE(m_record.holds(file, changed));
    EXPECT_TRUE(m_record.holds(file, picture));
    EXPECT_FALSE(m_record.holds(file, QImage()));

    m_record.forget();
    EXPECT_FALSE(m_record.holds(file, picture));
}

TEST_F(PictureFileRecordTest, FileChangedBehindItsBackIsNoLongerHeld)
{
    const QImage picture = patternPicture(40, 40, 2);
    const std::string file = path("background1.png");
    const QString qFile = QString::fromStdString(file);

    m_record.write(file, picture);
    ASSERT_TRUE(QFile::remove(qFile));
    EXPECT_FALSE(m_record.holds(file, picture));

    m_record.write(file, picture);
    ASSERT_TRUE(QDir().rename(qFile, qFile + ".moved"));
    ASSERT_TRUE(QDir().mkdir(qFile));
    EXPECT_FALSE(m_record.holds(file, picture));
    ASSERT_TRUE(QDir().rmdir(qFile));

    // One byte changed in place, the size kept and the modification time put back.
    m_record.write(file, picture);
    ASSERT_TRUE(m_record.holds(file, picture));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
        QFile inPlace(qFile);
        ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
        ASSERT_TRUE(inPlace.seek(before.st_size / 2));
        char byte = 0;
        ASSERT_TRUE(inPlace.getChar(&byte));
        ASSERT_TRUE(inPlace.seek(before.st_size / 2));
        ASSERT_TRUE(inPlace.putChar(static_cast<char>(byte ^ 0x5a)));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    EXPECT_FALSE(m_record.holds(file, picture));
}

TEST_F(PictureFileRecordTest, ReadPngIsHeldAndOtherFormatsAreNot)
{
    const QImage picture = patternPicture(20, 10, 3);
    const std::string png = path("background1.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
    const QImage fromPng = m_record.read(png);
    EXPECT_EQ(fromPng.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_TRUE(m_record.holds(png, fromPng));

    // A JPEG under the name of a PNG shows, but is stored as PNG when saved.
    const std::string jpeg = path("background2.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(jpeg), "JPEG"));
    const QImage fromJpeg = m_record.read(jpeg);
    EXPECT_FALSE(fromJpeg.isNull());
    EXPECT_FALSE(m_record.holds(jpeg, fromJpeg));
    // A read forgets what was held before.
    EXPECT_FALSE(m_record.holds(png, fromPng));

    EXPECT_TRUE(m_record.read(path("missing.png")).isNull());
    QFile garbage(QString::fromStdString(path("garbage.png")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x89PNG\r\n\x1a\n not a picture");
    garbage.close();
    EXPECT_TRUE(m_record.read(path("garbage.png")).isNull());
}

TEST_F(PictureFileRecordTest, PictureThatCannotBeWrittenThrowsNamingTheFileAndIsNotHeld)
{
    const QImage picture = patternPicture(8, 8, 4);
    const std::string file = path("background1.png");
    m_record.write(file, picture);
    const std::string blocked = path("nowhere/background1.png");
    try {
        m_record.write(blocked, picture);
        ADD_FAILURE() << "no exception";
    } catch (const common::exception::RuntimeException& e) {
        EXPECT_NE(std::string(e.what()).find(blocked), std::string::npos) << e.what();
    }
    EXPECT_FALSE(m_record.holds(blocked, picture));
    EXPECT_FALSE(m_record.holds(file, picture));
}

} // namespace
} // namespace varnel::test
