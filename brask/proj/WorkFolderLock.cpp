#include "brask/proj/WorkFolderLock.h"

#include "brask/proj/Project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvc::proj {

namespace {

QByteArray lockPath(const QString& folder)
{
    return QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(Project::LOCKFILENAME)));
}

bool lockNow(int fd)
{
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Whether the path still leads to the very file that `fd` has open.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

WorkFolderLock::~WorkFolderLock()
{
    release();
}

bool WorkFolderLock::acquire(const QString& folder)
{
    release();
    // A start's clean-up takes the lock of a folder whose lock is free, and moves the folder
    // away before it lets go: a lock taken here counts once the file it is on is still the
    // folder's "lock", and a folder gone meanwhile is made again.
    for (int attempt = 0; attempt < 50 && m_fd < 0; ++attempt) {
        const QFileInfo info(folder);
        if (!info.exists()) {
            info.dir().mkdir(info.fileName());
        }
        const Outcome outcome = take(folder);
        if (outcome == Outcome::Refused) {
            return false;
        }
        if (outcome == Outcome::Held) {
            ::usleep(20000);
        }
    }
    return m_fd >= 0;
}

bool WorkFolderLock::acquireIfFree(const QString& folder)
{
    release();
    return take(folder) == Outcome::Taken;
}

WorkFolderLock::Outcome WorkFolderLock::take(const QString& folder)
{
    const QByteArray path = lockPath(folder);
    const int fd =
        ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        return errno == ENOENT ? Outcome::Gone : Outcome::Refused;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Outcome::Refused;
    }
    if (!lockNow(fd)) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Outcome::Held : Outcome::Refused;
    }
    if (!stillNamed(fd, path)) {
        ::close(fd);
        return Outcome::Gone;
    }
    m_fd = fd;
    return Outcome::Taken;
}

bool WorkFolderLock::isHeld() const
{
    return m_fd >= 0;
}

void WorkFolderLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace mvc::proj
