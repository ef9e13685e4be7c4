#include "brask/proj/ProjectWorkspace.h"

#include "brask/proj/WorkFolderLock.h"

#include <guimisc/FileSupport.h>
#include <guimisc/SettingsSupport.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace mvc::proj {

ProjectWorkspace::ProjectWorkspace(const QString& defaultFolderName, QObject* parent)
    : QObject(parent)
{
    const QString fallback = QDir::home().absoluteFilePath(defaultFolderName);
    const QString folder =
        guimisc::SettingsSupport::value(QStringLiteral("general/workspace"), fallback).toString();
    m_workspace = QDir(folder);
    makeFolder();
}

ProjectWorkspace::~ProjectWorkspace() = default;

const QDir& ProjectWorkspace::workspace() const
{
    return m_workspace;
}

bool ProjectWorkspace::makeFolder() const
{
    const QString path = m_workspace.absolutePath();
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

QString ProjectWorkspace::tmpFileName() const
{
    return guimisc::FileSupport::getTempFileName(m_workspace.absolutePath());
}

namespace {

const QLatin1String REMOVING_PREFIX(".removing-");

// Moves `from` to `to` unless something is at `to` already (an empty folder there would be
// replaced by a plain rename).
bool renameToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: the check and the rename apart.
    struct stat status {};
    return ::lstat(target.constData(), &status) != 0 && errno == ENOENT
           && std::rename(source.constData(), target.constData()) == 0;
}

} // namespace

int ProjectWorkspace::removeAbandonedWorkFolders() const
{
    static const QRegularExpression workFolderName(QStringLiteral("^[0-9a-f]{32}$"));
    static const QRegularExpression removingName(QStringLiteral("^\\.removing-([0-9a-f]{32})$"));
    const QDir workspace(m_workspace.absolutePath());
    // Sorted by name: the folders a removal left (".removing-") come before the work folders.
    const QStringList names = workspace.entryList(
        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    int removed = 0;
    for (const QString& name : names) {
        const QString path = workspace.absoluteFilePath(name);
        const QRegularExpressionMatch leftOver = removingName.match(name);
        if (leftOver.hasMatch()) {
            WorkFolderLock lock;
            if (lock.acquireAbandoned(path, leftOver.captured(1))) {
                WorkFolderLock::removeFolder(path);
            }
            continue;
        }
        if (!workFolderName.match(name).hasMatch()) {
            continue;
        }
        WorkFolderLock lock;
        if (!lock.acquireAbandoned(path, name)) {
            continue;
        }
        // Moved aside while the lock is held: a program that makes a folder of this name
        // from here on makes a new one, and the removal cannot reach it.
        const QString aside = workspace.absoluteFilePath(REMOVING_PREFIX + name);
        if (!renameToFreeName(path, aside)) {
            continue;
        }
        WorkFolderLock::removeFolder(aside);
        ++removed;
    }
    return removed;
}

} // namespace mvc::proj
