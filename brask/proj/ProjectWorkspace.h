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
    /// work folders). The workspace is the user's to choose and may hold folders of the
    /// user's own: a folder goes only when it shows itself to be one this program made,
    /// whatever its name. It is named as `Project::newWorkfolderName` names them (32
    /// hexadecimal digits), is a folder of this user (no symbolic link), and its "lock" is
    /// there already (none is made), is a regular file of this user with one name, holds
    /// the program's mark for that name and is free (`WorkFolderLock::acquireAbandoned`).
    /// Such a folder is first moved aside under the same name after ".removing-" while its
    /// lock is held, so that no program can take it meanwhile, and removed with its "lock"
    /// last; a folder so named whose lock is free and holds the mark of the name after the
    /// prefix is what a removal cut short left, and goes as well. Nothing else is touched:
    /// no other name, no folder without a "lock" or with an empty one (an earlier build's),
    /// none of another user, no symbolic link (none is followed), nothing outside the
    /// workspace. The number of work folders removed (not counting those finished).
    int removeAbandonedWorkFolders() const;

private:
    QDir m_workspace;
};

} // namespace mvc::proj
