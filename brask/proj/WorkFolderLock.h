#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace mvc::proj {

/// The lock of a work folder (or of the folder a save packs in): an advisory lock (flock,
/// exclusive) on the folder's file "lock", held through an open file of this object for as
/// long as it lives. The operating system releases it when the holder ends however it ends
/// (a crash, SIGKILL), so a free lock tells a work folder that no running program uses from
/// one that a program has open. The lock belongs to the open file, not the process: a second
/// open of the same file, in this program or another, finds it held. The file is not handed
/// to child programs (the zip tool).
///
/// A folder that `acquire` makes carries the program's mark: its "lock" holds a line naming
/// the folder (`markOf`), written while the lock is held, so that a folder whose free lock
/// holds that line is one this program made and left. The mark names the folder as it was
/// made, and still fits it once a removal has moved it to ".removing-" followed by that name.
/// A folder the user made, one of another user, one an earlier build left (an empty "lock")
/// or a copy of a work folder under another name holds no mark that fits it.
///
/// POSIX only. Not copyable.
class WorkFolderLock {
public:
    WorkFolderLock() = default;
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    /// Makes `folder` (its last step) when it is missing and takes the lock of its file
    /// "lock", made when missing; a folder this call made gets the mark. False when the
    /// folder or the file cannot be made, or another holds the lock. A folder that a start's
    /// clean-up removes while this takes the lock is made again.
    bool acquire(const QString& folder);
    /// Takes the lock of `folder` when it is a work folder this program made and no running
    /// program holds: the folder (no symbolic link) and its existing "lock" (a regular file
    /// of one name, no link) both belong to this user, and the lock, once taken, holds the
    /// mark of `madeAs` (the folder's name when it was made) and is still the folder's
    /// "lock". Nothing is made, written or removed; false for anything else.
    bool acquireAbandoned(const QString& folder, const QString& madeAs);
    bool isHeld() const;
    /// Releases the lock, the file "lock" left as it is.
    void release();

    /// What the "lock" of a folder made under the name `madeAs` holds.
    static QByteArray markOf(const QString& madeAs);
    /// Removes `folder` with everything in it, its "lock" last, so that a removal cut short
    /// leaves a folder that still carries its mark. Links inside go as links. True when
    /// nothing is left. The caller holds the folder's lock, if it has one.
    static bool removeFolder(const QString& folder);

    /// For tests: called with the path of a folder's "lock" after it was opened and before
    /// it is locked, where another program may replace it; none by default.
    static void setOpenedHookForTesting(std::function<void(const QString& lockFile)> hook);

private:
    enum class Outcome {
        Taken,
        Held,    // by another
        Gone,    // the folder or its "lock" went, or the file locked is no longer its "lock"
        Refused  // no regular file, or a failure other than a missing folder
    };
    /// One attempt at the lock of the folder's "lock", made when missing.
    Outcome take(const QString& folder);

    int m_fd = -1;
};

} // namespace mvc::proj
