#include "brask/proj/WorkFolderLock.h"

#include "brask/proj/Project.h"

#include <guimisc/FileSupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <dirent.h>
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

std::function<void(const QString&)>& openedHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void callOpenedHook(const QByteArray& path)
{
    if (openedHook()) {
        openedHook()(QFile::decodeName(path));
    }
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

// The folder's device and inode; none (0, 0) when it is no folder.
std::pair<dev_t, ino_t> folderIdentity(const QString& folder)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return {0, 0};
    }
    return {status.st_dev, status.st_ino};
}

// Whether the open file holds exactly `mark`.
bool holdsMark(int fd, const QByteArray& mark)
{
    QByteArray bytes(mark.size() + 1, '\0');
    ssize_t got = 0;
    do {
        got = ::pread(fd, bytes.data(), static_cast<std::size_t>(bytes.size()), 0);
    } while (got < 0 && errno == EINTR);
    return got == mark.size() && bytes.left(mark.size()) == mark;
}

// Writes the mark and puts it on the disk with the folder's entry of the file: a folder that
// a power cut leaves must still show itself as the program's, or no start would remove it.
bool writeMark(int fd, const QByteArray& mark, const QString& folder)
{
    if (::ftruncate(fd, 0) != 0) {
        return false;
    }
    ssize_t written = 0;
    do {
        written = ::pwrite(fd, mark.constData(), static_cast<std::size_t>(mark.size()), 0);
    } while (written < 0 && errno == EINTR);
    if (written != mark.size() || ::fsync(fd) != 0) {
        return false;
    }
    const int folderFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace

WorkFolderLock::~WorkFolderLock()
{
    release();
}

QByteArray WorkFolderLock::markOf(const QString& madeAs)
{
    return "movarin work folder " + QFile::encodeName(madeAs) + "\n";
}

void WorkFolderLock::setOpenedHookForTesting(std::function<void(const QString&)> hook)
{
    openedHook() = std::move(hook);
}

bool WorkFolderLock::acquire(const QString& folder)
{
    release();
    // A start's clean-up takes the lock of a folder whose lock is free, and moves the folder
    // away before it lets go: a lock taken here counts once the file it is on is still the
    // folder's "lock", and a folder gone meanwhile is made again.
    std::pair<dev_t, ino_t> made{0, 0};
    for (int attempt = 0; attempt < 50 && m_fd < 0; ++attempt) {
        const QFileInfo info(folder);
        if (!info.exists() && info.dir().mkdir(info.fileName())) {
            made = folderIdentity(folder);
        }
        const Outcome outcome = take(folder);
        if (outcome == Outcome::Refused) {
            return false;
        }
        if (outcome == Outcome::Held) {
            ::usleep(20000);
        }
    }
    // The mark is written under the lock: a clean-up that finds it finds the lock free only
    // once this program has let go, however it ended. Only the folder made here gets it, never
    // one that was there before (the user's, say).
    if (m_fd >= 0 && made.second != 0 && folderIdentity(folder) == made) {
        writeMark(m_fd, markOf(QFileInfo(folder).fileName()), folder);
    }
    return m_fd >= 0;
}

bool WorkFolderLock::acquireAbandoned(const QString& folder, const QString& madeAs)
{
    release();
    const uid_t user = ::geteuid();
    struct stat folderStatus {};
    if (::lstat(QFile::encodeName(folder).constData(), &folderStatus) != 0
        || !S_ISDIR(folderStatus.st_mode) || folderStatus.st_uid != user) {
        return false;
    }
    const QByteArray path = lockPath(folder);
    // Never made here, and opened without blocking: a pipe at its name is opened and refused.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    callOpenedHook(path);
    const QByteArray mark = markOf(madeAs);
    struct stat status {};
    // The mark is read under the lock: a program writes it only while it holds the lock.
    const bool abandoned = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                           && status.st_nlink == 1 && status.st_uid == user
                           && status.st_size == mark.size() && lockNow(fd)
                           && stillNamed(fd, path) && holdsMark(fd, mark);
    if (!abandoned) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

WorkFolderLock::Outcome WorkFolderLock::take(const QString& folder)
{
    const QByteArray path = lockPath(folder);
    const int fd =
        ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        return errno == ENOENT ? Outcome::Gone : Outcome::Refused;
    }
    callOpenedHook(path);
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

bool WorkFolderLock::removeFolder(const QString& folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat status {};
    if (::lstat(encoded.constData(), &status) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(status.st_mode)) {
        // A link goes as a link; a plain file is left.
        return guimisc::FileSupport::rmdirRecursively(folder);
    }
    if (DIR* const dir = ::opendir(encoded.constData())) {
        const QByteArray lockName(Project::LOCKFILENAME);
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == ".." || name == lockName) {
                continue;
            }
            // The folder's content first; a link goes as a link, never followed.
            const QByteArray path = encoded + '/' + name;
            struct stat entryStatus {};
            const bool isFolder = entry->d_type == DT_DIR
                                  || (entry->d_type == DT_UNKNOWN
                                      && ::lstat(path.constData(), &entryStatus) == 0
                                      && S_ISDIR(entryStatus.st_mode));
            if (isFolder) {
                guimisc::FileSupport::rmdirRecursively(QFile::decodeName(path));
            } else {
                ::unlink(path.constData());
            }
        }
        ::closedir(dir);
    }
    ::unlink(lockPath(folder).constData());
    ::rmdir(encoded.constData());
    return ::lstat(encoded.constData(), &status) != 0 && errno == ENOENT;
}

} // namespace mvc::proj
