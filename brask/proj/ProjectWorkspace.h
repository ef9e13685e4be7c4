#pragma once

#include <QDir>
#include <QObject>

namespace mvc::proj {

/// The workspace: the folder under which every open project has its work folder, and
/// where temporary archives are written.
///
/// The folder is the setting "general/workspace" of the application's settings store,
/// by default `defaultFolderName` in the user's home folder. The constructor makes the
/// folder with every missing parent; a folder that cannot be made (a file in the way, no
/// permission) is reported by `makeFolder`, which callers ask before they put a project
/// there.
class ProjectWorkspace : public QObject {
    Q_OBJECT
public:
    ProjectWorkspace(const QString& defaultFolderName, QObject* parent);
    ~ProjectWorkspace() override;

    const QDir& workspace() const;
    /// Makes the folder with every missing parent (again, if it went since); true when it
    /// is a folder now.
    bool makeFolder() const;
    /// A fresh name in the workspace; nothing is created.
    QString tmpFileName() const;
    /// Removes the work folders that no running program holds: the copies of projects whose
    /// program ended without closing them (a crash, SIGKILL or SIGTERM), and the folders in
    /// which such a program was packing an archive (`Project::zipTo` names and locks them as
    /// work folders). A work folder is a folder of the workspace named as
    /// `Project::newWorkfolderName` names them (32 hexadecimal digits); it is removed when
    /// its lock (`WorkFolderLock`) is free, first moved aside under the same name after
    /// ".removing-" while the lock is held, so that no program can take it meanwhile.
    /// Folders so named that a removal left behind go as well. Nothing else is touched: no
    /// other name, no symbolic link (none is followed), no folder whose "lock" is a link or
    /// no regular file, nothing outside the workspace. The number of work folders removed.
    int removeAbandonedWorkFolders() const;

private:
    QDir m_workspace;
};

} // namespace mvc::proj
