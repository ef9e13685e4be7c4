/*
 * Test helpers for the item tree: TestItem keeps its payload in its external file and counts each
 * save and load, and free functions read and write whole files, list row texts and captions, and
 * test or hold a file's flock lock from a separate util-linux flock process. A static initializer
 * sets the application's names when the test program starts.
 */
#include "BraskTestSupport.h"

#include <guimisc/ErrorMessage.h>

#include <QFile>
#include <QString>
#include <QThread>

#include <QCoreApplication>

namespace brasktest {

void TestItem::saveExternalData(const std::string& path)
{
    ++saves;
    if (payload.isEmpty()) {
        return; // writes its file only when it holds data
    }
    QFile file(QString::fromLocal8Bit(path.c_str()));
    // A short write also throws, so a partly written file counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(payload) != payload.size()) {
        throw guimisc::ErrorMessage(QStringLiteral("Could not write %1").arg(file.fileName()));
    }
}

void TestItem::loadExternalData(const std::string& path)
{
    ++loads;
    QFile file(QString::fromLocal8Bit(path.c_str()));
    // A file that cannot be opened leaves the payload and its earlier bytes as they are.
    if (file.open(QIODevice::ReadOnly)) {
        payload = file.readAll();
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool lockableByAnotherProgram(const QString& lockFile)
{
    // With -n flock exits nonzero at once when the lock is held; exit 0 means it took the lock,
    // ran true and let go.
    return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"),
                                                       lockFile, QStringLiteral("true")})
           == 0;
}

bool holdLockInAnotherProgram(QProcess& holder, const QString& lockFile)
{
    holder.start(QStringLiteral("flock"), {QStringLiteral("-F"), QStringLiteral("-x"), lockFile,
                                           QStringLiteral("sleep"), QStringLiteral("60")});
    if (!holder.waitForStarted(10000)) {
        return false;
    }
    // Polls up to 500 times at 10 ms, about five seconds, for the child to take the lock; the last
    // check decides the result.
    for (int i = 0; i < 500 && lockableByAnotherProgram(lockFile); ++i) {
        QThread::msleep(10);
    }
    return !lockableByAnotherProgram(lockFile);
}

QStringList rowTexts(QStandardItem* row)
{
    QStringList texts;
    for (int i = 0; i < row->rowCount(); ++i) {
        texts << row->child(i)->text();
    }
    return texts;
}

QStringList captions(const mvc::core::ModelItem* item)
{
    QStringList texts;
    for (const mvc::core::ModelItem* child : item->childItems()) {
        texts << child->caption();
    }
    return texts;
}

namespace {

// The item tree's settings (the workspace folder) go under names of their own; the test main
// gives every program an empty settings store.
[[maybe_unused]] const bool named = [] {
    QCoreApplication::setOrganizationName(QStringLiteral("MovarinTests"));
    QCoreApplication::setApplicationName(QStringLiteral("brask_tests"));
    return true;
}();

} // namespace

} // namespace brasktest
