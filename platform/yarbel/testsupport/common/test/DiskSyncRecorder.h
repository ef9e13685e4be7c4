#pragma once

// What a test program's own libraries ask of the disk: while a recorder lives, every fsync
// and rename of the process, in order, as the kernel sees them. DiskSyncRecorder.cpp defines
// fsync and rename in the test program itself, so that the calls of the shared libraries it
// links come there first (the program's symbols come first in the lookup), are noted, and go
// on to the C library's. A test program links the target yarbel_disksync_recorder for it.
// A recorder can also stand for a disk that misbehaves: a file system that flushes no folder,
// another program that writes a file right before it is flushed.

#include <functional>
#include <string>
#include <vector>

namespace common::test {

class DiskSyncRecorder {
public:
    struct Event {
        enum Kind { Sync, Rename };
        Kind kind;
        std::string path; // the file or folder flushed, or renamed (as /proc names it)
        std::string to;   // where it was renamed to (as given)
    };

    DiskSyncRecorder();
    ~DiskSyncRecorder();
    DiskSyncRecorder(const DiskSyncRecorder&) = delete;
    DiskSyncRecorder& operator=(const DiskSyncRecorder&) = delete;

    std::vector<Event> events() const;

    /// The index of the first rename to `to` (its path made canonical); -1 when none.
    int renameTo(const std::string& to) const;
    /// The index of the first flush of `path` (made canonical) at or after `from`; -1 when none.
    int syncOf(const std::string& path, int from = 0) const;
    /// The index of the last flush before `before` of a file that the rename at `before`
    /// moved (the path it had then); -1 when none.
    int syncOfRenamedFile(int before) const;

    /// While the recorder lives, every flush of a folder fails with `error` (0: none), as on
    /// a file system that does not flush folders (EINVAL, ENOTSUP) or a failing disk (EIO).
    void failFolderSyncs(int error);
    /// While the recorder lives, `hook` is called with the path of each file or folder about
    /// to be flushed (as /proc names it), before the flush.
    void beforeSync(std::function<void(const std::string& path)> hook);
    /// While the recorder lives, `hook` is called with the path a file is renamed from (as
    /// given) inside the rename, before the system renames it: what another program does in
    /// the moment between a program's last look at a file and its rename.
    void beforeRename(std::function<void(const std::string& from)> hook);

    /// Writes a few bytes past the end of the file at `path` through a descriptor of its own,
    /// as another program that found the file may (pwrite); false when it could not.
    static bool writePastEnd(const std::string& path);
    /// Writes as many bytes as the file at `path` holds over it from its start, through a
    /// descriptor of its own, again until its change time moves (the clock behind it steps in
    /// ticks): another program's write that leaves the size as it was, seen by the system as a
    /// write. False when it could not, or when the size changed all the same.
    static bool rewriteInItsSize(const std::string& path);
};

} // namespace common::test
