/*
 * Test helpers for saved files: a seeded test picture, a file's inode and timestamps read through
 * stat, and a zip archive's member list from a Python zipfile check run as a child process. Each
 * one reports a gtest failure and returns an empty or zeroed result when the file is missing or
 * the check fails.
 */
#include "StoredFileChecks.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace varnel::test {

QImage patternPicture(int width, int height, int seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel wraps at 256. For example, x=1, y=0, seed=1 gives red 48, green 29 and
            // blue 90.
            picture.setPixel(x, y, qRgb((x * 37 + seed * 11) & 255, (y * 53 + seed * 29) & 255,
                                        ((x ^ y) * 7 + seed * 83) & 255));
        }
    }
    return picture;
}

std::array<long long, 5> fileStamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        ADD_FAILURE() << "no file " << path.toStdString();
        return {};
    }
    // The nanoseconds are kept so that two writes within the same second still give different
    // stamps.
    return {static_cast<long long>(status.st_ino), status.st_mtim.tv_sec, status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
}

QStringList testedZipMembers(const QString& archive)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "bad = z.testzip()\n"
                                 "print('BAD ' + bad if bad else '\\n'.join(z.namelist()))"),
                  archive});
    // A timeout of -1 means no limit, so a hung interpreter hangs the test.
    python.waitForFinished(-1);
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // An archive with no members prints only a newline, which leaves `lines` empty, so it fails
    // here too.
    if (python.exitCode() != 0 || lines.isEmpty() || lines.first().startsWith("BAD ")) {
        ADD_FAILURE() << archive.toStdString() << ": " << lines.join(' ').toStdString()
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return lines;
}

} // namespace varnel::test
