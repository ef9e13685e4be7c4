/*
 * Records a path's device, inode, size and its modification and status-change times, taken with
 * `lstat`, so that two snapshots can tell whether a path still names the same, unaltered file.
 * `operator==` compares identity, size and modification time; `untouchedSince` also compares the
 * status-change time.
 */
#include "guimisc/FileState.h"

#include <QFile>

#include <sys/stat.h>

namespace guimisc {

FileState::FileState(const struct stat& status)
    : m_exists(true), m_device(static_cast<std::uint64_t>(status.st_dev)),
      m_inode(static_cast<std::uint64_t>(status.st_ino)),
      m_size(static_cast<std::int64_t>(status.st_size)),
      m_seconds(static_cast<std::int64_t>(status.st_mtim.tv_sec)),
      m_nanoseconds(static_cast<std::int64_t>(status.st_mtim.tv_nsec)),
      m_changeSeconds(static_cast<std::int64_t>(status.st_ctim.tv_sec)),
      m_changeNanoseconds(static_cast<std::int64_t>(status.st_ctim.tv_nsec))
{
}

FileState FileState::of(const QString& path)
{
    struct stat status {};
    // `lstat` does not follow a symbolic link, so a link is described by itself and not by its
    // target. Any failure (a missing path, no permission) gives a default-constructed state.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return FileState();
    }
    return FileState(status);
}

bool FileState::operator==(const FileState& other) const
{
    // The status-change time is left out, so a change of owner or permissions alone, which moves
    // only that time, still compares equal.
    return m_exists == other.m_exists && m_device == other.m_device && m_inode == other.m_inode
           && m_size == other.m_size && m_seconds == other.m_seconds
           && m_nanoseconds == other.m_nanoseconds;
}

bool FileState::untouchedSince(const FileState& other) const
{
    // Writes and metadata changes both move the status-change time, and `utimes` cannot set it
    // back as it can the modification time.
    return *this == other && m_changeSeconds == other.m_changeSeconds
           && m_changeNanoseconds == other.m_changeNanoseconds;
}

} // namespace guimisc
