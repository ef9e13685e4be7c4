#pragma once

#include <QString>

namespace mvc::proj {

/// The lock of a work folder (or of the folder a save packs in): an advisory lock (flock,
/// exclusive) on the folder's file "lock", held through an open file of this object for as
/// long as it lives. The operating system releases it when the holder ends however it ends
/// (a crash, SIGKILL), so a free lock tells a work folder that no running program uses from
/// one that a program has open. The lock belongs to the open file, not the process: a second
/// open of the same file, in this program or another, finds it held. The file is not handed
/// to child programs (the zip tool).
///
/// POSIX only. Not copyable.
class WorkFolderLock {
public:
    WorkFolderLock() = default;
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    /// Makes `folder` (its last step) when it is missing and takes the lock of its file
    /// "lock", made when missing. False when the folder or the file cannot be made, or
    /// another holds the lock. A folder that a start's clean-up removes while this takes the
    /// lock is made again.
    bool acquire(const QString& folder);
    /// Takes the lock of an existing `folder` when no one holds it (its file "lock" is made
    /// when missing); false when it is held, or when the folder is gone, or its "lock" is a
    /// symbolic link or no regular file (a folder this program did not make).
    bool acquireIfFree(const QString& folder);
    bool isHeld() const;
    /// Releases the lock, the file "lock" left as it is.
    void release();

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
