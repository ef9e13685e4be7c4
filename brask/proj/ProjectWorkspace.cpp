#include "brask/proj/ProjectWorkspace.h"

#include "brask/proj/WorkFolderLock.h"

#include <guimisc/FileSupport.h>
#include <guimisc/SettingsSupport.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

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

// Whether `path` is itself a folder: no symbolic link to one.
bool isPlainFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

int ProjectWorkspace::removeAbandonedWorkFolders() const
{
    static const QRegularExpression workFolderName(QStringLiteral("^[0-9a-f]{32}$"));
    static const QRegularExpression removingName(QStringLiteral("^\\.removing-[0-9a-f]{32}$"));
    const QDir workspace(m_workspace.absolutePath());
    const QStringList names =
        workspace.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString& name : names) {
        const QString path = workspace.absoluteFilePath(name);
        if (removingName.match(name).hasMatch()) {
            if (isPlainFolder(path)) {
                guimisc::FileSupport::rmdirRecursively(path);
            }
            continue;
        }
        if (!workFolderName.match(name).hasMatch() || !isPlainFolder(path)) {
            continue;
        }
        WorkFolderLock lock;
        if (!lock.acquireIfFree(path)) {
            continue;
        }
        // Moved aside while the lock is held: a program that makes a folder of this name
        // from here on makes a new one, and the removal cannot reach it.
        const QString aside = workspace.absoluteFilePath(REMOVING_PREFIX + name);
        if (isPlainFolder(aside)) {
            guimisc::FileSupport::rmdirRecursively(aside);
        }
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData())
            != 0) {
            continue;
        }
        guimisc::FileSupport::rmdirRecursively(aside);
        ++removed;
    }
    return removed;
}

} // namespace mvc::proj
