#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace common::io {

/// Saving a file so that a failed save never costs the user the file that was there, and a
/// save reported done has put the body's bytes under the target's name.
///
/// write*() hands the body a stream on a new file beside the target (same folder, a hidden
/// name that ends in ".tmp") and renames that file over the target only once the body has
/// returned and the stream was flushed and closed without error. On any failure the target
/// keeps its bytes, the temporary file is removed and the exception names the target as the
/// caller gave it:
///  - common::exception::FileOpenException when the file cannot be made (no such folder, a
///    directory in the way);
///  - common::exception::RuntimeException "Could not write file: <path>" when a write, the
///    close, the flush to the disk or the rename fails;
///  - RuntimeException "The file was replaced, but the system could not confirm that it is on
///    the disk: <path>" when the folder cannot be flushed after the rename (an error of the
///    disk): the target then holds the new bytes, and only this failure does not leave it as
///    it was (a set is put back, below);
///  - RuntimeException "Another program changed the file while it was saved: <path>" (below);
///  - RuntimeException "Cannot save to a pipe or socket, which is no file: <path>" and
///    "Cannot save through a loop of symbolic links: <path>" (below);
///  - whatever the body throws, unchanged.
///
/// Durability: the temporary file is flushed to the disk (fsync) before it replaces the
/// target, and the folder after the rename, so that a power cut leaves the earlier file or
/// the new one under the target's name, never an empty or partial one. Below a folder named
/// to leaveUnflushedBelow() neither is flushed: a folder of intermediate files that another
/// file is made from and flushed on its own (a project's work folder, packed into the
/// archive), where two flushes per file would make a save of 100,000 small files wait for
/// the disk 200,000 times for nothing.
///
/// Other writers: the target's identity (device, inode, size, modification and change times
/// to the nanosecond, or its absence) is taken before the body runs and compared again right
/// before the rename, as is the path's way to it: the links that lead there and the folder it
/// lies in (a link made at the name or turned elsewhere, a folder swapped, fail). The
/// temporary file's identity is taken once the body is written (placeSet(): once the file has
/// its hidden name), must not change through its flush and is compared again right before
/// the rename: it must be exactly as long as written and neither written into nor replaced by
/// another program that found the hidden name, however many bytes that program wrote. The file
/// put in place is compared with the target right after the rename. When any of these
/// differs (the target was removed, replaced, written, grown or made meanwhile, or replaced
/// again right after the rename) the save fails naming the target, and nothing is saved
/// again: the other writer's file stays as that writer left it, and a failure before the
/// rename leaves the target with its bytes. The hidden file goes from the folder it was made
/// in, also when that folder was moved away meanwhile. writeBinaryIfChanged() checks the
/// target the same before it keeps one found to hold the body's bytes. A file that another
/// program renames over the hidden name in the moment between that last check and the rename
/// takes the target's place for an instant: the target is looked at first thing after the
/// rename, and such a file is taken out again, the target's earlier bytes put back from a
/// second, hidden name (a hard link kept from the check to the end of the save; no file
/// where there was none) and the save fails. What remains open: without hard links the
/// earlier bytes of a single file cannot be put back so; a replacement of the target itself
/// at that very instant is taken for such a file; a write within the file system's clock step
/// of the body's last write, before the temporary file's identity is taken; nothing is
/// watched after the check that follows the rename; a device written in place is not checked.
///
/// Targets that are not plain files, their links followed:
///  - a symbolic link is followed: the file it leads to is replaced (made, when the link
///    dangles) and the link stays; a chain of links that does not end (a loop, or more than
///    40 links) is refused;
///  - a folder is refused (FileOpenException);
///  - a pipe (FIFO) or a socket is refused without waiting for a reader: the target is
///    examined first, and a device is opened without blocking and checked again once open;
///  - a character or block device (/dev/null) is never removed or renamed over: it is
///    written in place, and a failure there throws as above.
/// A replaced file keeps its permission bits. The body writes in the stream's own locale and
/// must flush any writer it puts in front of the stream.
///
/// writeBinarySet() replaces several files as one, for formats whose files are read
/// together: every member is written completely beside its target before the first target
/// is touched, and a failure at any point, while writing or while putting the files in
/// place, leaves every target as it was (a target that did not exist does not either; one
/// that another program replaced after the set put its file there keeps that program's).
/// Until all members are in place each replaced target's earlier bytes stay under a second,
/// hidden name beside it (a hard link where the file system has them), which is dropped at
/// the end. The exceptions, checks and flushes are those of writeBinary() and name the
/// member that failed. A member that is written in place (a device) is written after all
/// others are complete and before any is put in place; it cannot be taken back.
///
/// placeSet() does the same for files a writer of its own has already finished (a library
/// that writes to paths, not streams): each is renamed to a hidden name beside its target, or
/// copied there from another file system, and the set is then put in place as by
/// writeBinarySet(), with its exceptions. The finished files are gone afterwards whatever
/// happens, except one that is its own target, which is refused and kept.
class SafeFileWriter {
public:
    using Body = std::function<void(std::ostream&)>;

    /// One file of a set: its path and what it holds.
    struct Member {
        std::string path;
        Body body;
    };

    /// A complete file and the target it is to replace.
    struct Finished {
        std::string file;
        std::string path;
    };

    /// No line-end translation.
    static void writeBinary(const std::string& path, const Body& body);
    /// As writeBinary(), except that a target that is already a regular file (its links
    /// followed) of exactly the bytes the body writes is left as it is, its times as well.
    /// For the files a project saves again and again, most of them unchanged. The body's
    /// bytes go to the temporary file a block (1 MiB) at a time, and each block is compared
    /// with the target's bytes at the same place as it goes; at the end the temporary file is
    /// dropped when the target held exactly those bytes, and renamed over it otherwise. Cost:
    /// two blocks of memory however large the file, and a read of the target as far as its
    /// bytes match.
    static void writeBinaryIfChanged(const std::string& path, const Body& body);
    /// The same for bytes at hand, which are compared with the target before any file is
    /// made: for many small files, of which a save rewrites the few that changed.
    static void writeBinaryIfChanged(const std::string& path, const std::string& bytes);
    /// Text mode (the same bytes on POSIX systems).
    static void writeAscii(const std::string& path, const Body& body);
    /// All members or none, in binary mode. O(total bytes); two renames and a link per member.
    static void writeBinarySet(const std::vector<Member>& members);
    /// All files in place or none. Renames and a link per file; O(bytes) only for a copy.
    static void placeSet(const std::vector<Finished>& files);

    /// Files put below `folder` (links in its path taken as spelled; the target's own links
    /// followed) from here on are not flushed to the disk, nor is their folder, until
    /// flushAgainBelow() with the same folder. Each call counts: a folder named twice needs
    /// two calls to be flushed again. Thread-safe.
    static void leaveUnflushedBelow(const std::string& folder);
    static void flushAgainBelow(const std::string& folder);

    /// Flushes `folder` to the disk (fsync), so that the names renamed into it are still there
    /// after a power cut. False only when the flush itself failed (an error of the disk, EIO);
    /// a folder that cannot be opened for reading (one with write and search rights only,
    /// where a rename went through all the same) and a file system that does not flush
    /// folders (EINVAL, EROFS, ENOTSUP) count as done: the rename stands, and nothing more
    /// can be done for it. For every program that renames a finished file into place.
    static bool syncFolder(const std::string& folder);

    /// For tests: called with the target's path right after a file was renamed over it,
    /// where another program may replace it again; none by default.
    static void setRenamedHookForTesting(std::function<void(const std::string& target)> hook);

private:
    /// Fills an open file and tells whether it holds what `earlier` held (then the earlier
    /// stays). `file` is the temporary file beside the target, or the target itself when that
    /// is written in place, and stays open; `earlier` is the target to compare with, or empty.
    /// `size` receives the bytes the file must hold.
    using Fill = std::function<bool(int file, const std::string& earlier, std::uint64_t& size)>;

    static void write(const std::string& path, std::ios::openmode mode, const Body& body);
    /// The target checks, the temporary file, and its renaming over the target.
    static void replace(const std::string& path, const Fill& fill);
};

} // namespace common::io
