#include "common/io/SafeFileWriter.h"

#include "common/exception/FileOpenException.h"
#include "common/exception/RuntimeException.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::io {

namespace {

namespace fs = std::filesystem;

std::function<void(const std::string&)>& renamedHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::mutex& unflushedMutex() {
    static std::mutex mutex;
    return mutex;
}

// The folders below which files are not flushed, each once per call that named it.
std::vector<fs::path>& unflushedFolders() {
    static std::vector<fs::path> folders;
    return folders;
}

// A folder's path in one spelling: no "." or ".." steps, no separator at the end.
fs::path folderForm(const fs::path& folder) {
    fs::path normal = folder.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// Whether a file put at `target` is to be flushed to the disk.
bool flushedAt(const fs::path& target) {
    const fs::path folder = folderForm(target.parent_path());
    std::lock_guard<std::mutex> lock(unflushedMutex());
    for (const fs::path& unflushed : unflushedFolders()) {
        const auto steps = std::mismatch(unflushed.begin(), unflushed.end(), folder.begin(), folder.end());
        if (steps.first == unflushed.end()) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void throwWriteFailed(const std::string& path) {
    throw common::exception::RuntimeException("Could not write file: " + path);
}

[[noreturn]] void throwChanged(const std::string& path) {
    throw common::exception::RuntimeException("Another program changed the file while it was saved: " + path);
}

[[noreturn]] void throwUnconfirmed(const std::string& path) {
    throw common::exception::RuntimeException(
        "The file was replaced, but the system could not confirm that it is on the disk: " + path);
}

[[noreturn]] void throwNoFile(const std::string& path) {
    throw common::exception::RuntimeException("Cannot save to a pipe or socket, which is no file: " + path);
}

// What tells one state of a file from another: its device and inode, its size, and its
// modification and change times to the nanosecond (a write moves both, whatever the bytes; a
// program can set the one back, not the other). None for no file.
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};

    static Identity of(const struct stat& status) {
        Identity identity;
        identity.exists = true;
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        identity.size = status.st_size;
        identity.modified = status.st_mtim;
        identity.changed = status.st_ctim;
        return identity;
    }
    // The entry at `path` as it stands, a symbolic link taken as itself.
    static Identity at(const fs::path& path) {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 ? of(status) : Identity();
    }
    bool operator==(const Identity& other) const {
        return sameFile(other) && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
    // The same file with the same bytes as far as its times tell, its change time aside: a
    // rename and a new hard link move that time (the system's own doing).
    bool sameFile(const Identity& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
    bool operator!=(const Identity& other) const { return !(*this == other); }
};

// A file descriptor closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    int* receive() { return &m_fd; }
    // False when the close reported an error (a write the system had deferred).
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

// What a target is once its links are followed.
enum class Kind {
    Absent,  // made by the save
    Regular, // replaced by the save
    Device   // written in place (a character or block device)
};

// A target as found before anything is written.
struct Target {
    std::string named;    // as the caller gave it
    fs::path path;        // links followed
    std::shared_ptr<const Descriptor> folder; // the folder of `path` as it stood then
    Kind kind = Kind::Absent;
    Identity before;      // none when absent
    mode_t permissions = 0;
    bool flushed = true;  // the new file and its folder go to the disk before the save returns
};

// The file a path leads to once its symbolic links are followed. A chain that does not end
// (a loop, or more than 40 links) fails, naming `named`.
fs::path followLinks(const fs::path& path, const std::string& named) {
    fs::path current = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            return current;
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            throwWriteFailed(named);
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw common::exception::RuntimeException("Cannot save through a loop of symbolic links: " + named);
}

// The target of `path` as it stands: the kind of file, its identity and permission bits. A
// folder, an empty path, a pipe, a socket and a link loop are refused.
Target examineTarget(const std::string& path) {
    if (path.empty()) {
        throw common::exception::FileOpenException(path);
    }
    Target target;
    target.named = path;
    target.path = followLinks(path, path);
    target.flushed = flushedAt(target.path);
    const fs::path folder = target.path.parent_path();
    target.folder = std::make_shared<const Descriptor>(
        ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status {};
    if (::lstat(target.path.c_str(), &status) != 0) {
        // Missing, or in a folder that cannot be searched: making the temporary file says which.
        return target;
    }
    if (S_ISDIR(status.st_mode)) {
        throw common::exception::FileOpenException(path);
    }
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        throwNoFile(path);
    }
    if (S_ISLNK(status.st_mode)) {
        throwChanged(path); // a link made since the links were followed
    }
    target.kind = S_ISREG(status.st_mode) ? Kind::Regular : Kind::Device;
    target.before = Identity::of(status);
    target.permissions = status.st_mode & 07777;
    return target;
}

// Makes a new empty file beside the target, in its folder as found, exclusively, and returns
// its name (open for writing in `fd` when one is given); an empty path when none can be made.
fs::path makeTemporaryBeside(const Target& target, Descriptor* fd = nullptr) {
    static std::atomic<unsigned> counter{0};
    if (target.folder->get() < 0) {
        return {};
    }
    // Room for the suffix within the 255 bytes a name may have.
    const std::string stem = "." + target.path.filename().string().substr(0, 200) + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string name = stem + "." + std::to_string(counter++) + ".tmp";
        const fs::path candidate = target.path.parent_path() / name;
        const int made = ::openat(target.folder->get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) {
            if (fd) {
                fd->close();
                *fd->receive() = made;
            } else {
                ::close(made);
            }
            return candidate;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

// Removes a hidden file made beside the target from the folder it was made in, also when
// that folder has been moved away from the target's path meanwhile.
void removeBeside(const Target& target, const fs::path& hidden) {
    if (!hidden.empty()) {
        ::unlinkat(target.folder->get(), hidden.filename().c_str(), 0);
    }
}

// Gives the target's bytes a second, hidden name beside it (a hard link); empty when the file
// system has none.
fs::path linkBeside(const Target& target) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = "." + target.path.filename().string().substr(0, 200) + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string name = stem + ".earlier." + std::to_string(counter++) + ".tmp";
        if (::linkat(AT_FDCWD, target.path.c_str(), target.folder->get(), name.c_str(), 0) == 0) {
            return target.path.parent_path() / name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

// Right after the rename, before anything else may run: whether the file now at the target
// is the one this save wrote. One that is not came through the temporary file's name: another
// program renamed its own file over that in the moment between the check before the rename
// and the rename, which no check can close.
bool cameThrough(const Target& target, const Identity& written) {
    return !Identity::at(target.path).sameFile(written);
}

// Puts the target back as it was before a file came through the temporary file's name: its
// earlier bytes from their second name, or no file where there was none.
void putBack(const Target& target, const fs::path& earlier) {
    if (!earlier.empty()) {
        ::rename(earlier.c_str(), target.path.c_str());
    } else if (target.kind == Kind::Absent) {
        ::unlink(target.path.c_str());
    }
}

// Whether the folder at the target's path is still the one the target was found in.
bool folderStands(const Target& target) {
    struct stat opened {};
    struct stat standing {};
    const fs::path folder = target.path.parent_path();
    return ::fstat(target.folder->get(), &opened) == 0 &&
           ::stat(folder.empty() ? "." : folder.c_str(), &standing) == 0 && opened.st_dev == standing.st_dev &&
           opened.st_ino == standing.st_ino;
}

// Right before the finished temporary file is renamed over the target: the path still leads
// to the target (no link made or turned elsewhere, no folder swapped), the target is as it
// was found, and the temporary file is the one this save wrote, untouched since (another
// program that found its hidden name may have written into it or renamed its own file over
// it). Throws naming `path` otherwise.
void checkBeforeRename(const Target& target, const fs::path& temporary, const Identity& written,
                       const std::string& path) {
    if (followLinks(target.named, path) != target.path || !folderStands(target) ||
        Identity::at(target.path) != target.before || Identity::at(temporary) != written) {
        throwChanged(path);
    }
}

// Right after the rename: the path leads to the file this save wrote.
void checkAfterRename(const Target& target, const Identity& written, const std::string& path) {
    if (followLinks(target.named, path) != target.path || !Identity::at(target.path).sameFile(written)) {
        throwChanged(path);
    }
}

// A file stream buffer that notes how far into the file its writes reached, so that the
// finished file can be held against it: a file longer than that was written by another
// program too. A place is noted before each seek and at the end, when something was written
// since the last seek: a seek past the end that nothing follows does not grow a file.
class MeasuredFileBuffer : public __gnu_cxx::stdio_filebuf<char> {
    using Base = __gnu_cxx::stdio_filebuf<char>;

public:
    using Base::Base;

    // How far the writes reached; the buffer must still be open.
    std::uint64_t reached() {
        note();
        return m_reached;
    }

protected:
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override {
        note();
        return Base::seekoff(off, dir, which);
    }
    pos_type seekpos(pos_type pos, std::ios::openmode which) override {
        note();
        return Base::seekpos(pos, which);
    }
    int_type overflow(int_type c) override {
        m_wrote = true;
        return Base::overflow(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        m_wrote = m_wrote || n > 0;
        return Base::xsputn(s, n);
    }
    int sync() override {
        m_wrote = m_wrote || pptr() > pbase();
        return Base::sync();
    }

private:
    void note() {
        if (m_wrote || pptr() > pbase()) {
            const off_type at = Base::seekoff(0, std::ios::cur, std::ios::out);
            if (at > 0) {
                m_reached = std::max(m_reached, static_cast<std::uint64_t>(at));
            }
        }
        m_wrote = false;
    }

    std::uint64_t m_reached = 0;
    bool m_wrote = false;
};

// Writes through the body to the open file `fd` (left open); failures name `path`, the
// target as the caller gave it. The body gets a file stream buffer of its own, as a file
// stream has, seeking included. The size the file has when nothing else wrote it.
std::uint64_t writeThrough(int fd, const std::string& path, std::ios::openmode mode,
                           const SafeFileWriter::Body& body) {
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        throwWriteFailed(path);
    }
    MeasuredFileBuffer buffer(own, mode | std::ios::out);
    if (!buffer.is_open()) {
        ::close(own);
        throwWriteFailed(path);
    }
    std::ostream stream(&buffer);
    body(stream);
    stream.flush();
    const bool written = !stream.fail();
    const std::uint64_t reached = buffer.reached();
    if (buffer.close() == nullptr || !written) {
        throwWriteFailed(path);
    }
    return reached;
}

// Opens a device target to be written in place. It is opened without blocking, so that a
// pipe put at its name meanwhile (one that no program reads blocks an open for writing) is
// found and refused, as is any other file.
void openInPlace(const Target& target, const std::string& path, Descriptor& fd) {
    *fd.receive() = ::open(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd.get() < 0) {
        if (errno == ENXIO) {
            throwNoFile(path);
        }
        throw common::exception::FileOpenException(path);
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throwWriteFailed(path);
    }
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        throwNoFile(path);
    }
    if (!S_ISCHR(status.st_mode) && !S_ISBLK(status.st_mode)) {
        throwChanged(path);
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        throwWriteFailed(path);
    }
}

// Writes a device target in place through the body.
void writeInPlace(const Target& target, const std::string& path, std::ios::openmode mode,
                  const SafeFileWriter::Body& body) {
    Descriptor fd;
    openInPlace(target, path, fd);
    writeThrough(fd.get(), path, mode, body);
    if (!fd.close()) {
        throwWriteFailed(path);
    }
}

// The complete temporary file, open in `fd`, made ready to replace the target: the target's
// permission bits, its bytes on the disk (so that a power cut after the rename finds them),
// and closed. Its identity as this save left it, taken before the flush and held against the
// file after it and again before the rename. A file of another size than the `size` bytes
// this save wrote there, or one written meanwhile (its times moved), holds another program's
// writes as well (one that found the hidden name): it is not put in place.
Identity finishTemporary(Descriptor& fd, const Target& target, const std::string& path, std::uint64_t size) {
    if (target.kind == Kind::Regular) {
        ::fchmod(fd.get(), target.permissions);
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throwWriteFailed(path);
    }
    const Identity written = Identity::of(status);
    if (static_cast<std::uint64_t>(status.st_size) != size) {
        throwChanged(path);
    }
    if ((target.flushed && ::fsync(fd.get()) != 0) || ::fstat(fd.get(), &status) != 0 || !fd.close()) {
        throwWriteFailed(path);
    }
    if (Identity::of(status) != written) {
        throwChanged(path);
    }
    return written;
}

// The same for a complete file given by name.
Identity finishFile(const fs::path& file, const Target& target, const std::string& path, std::uint64_t size) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        throwWriteFailed(path);
    }
    return finishTemporary(fd, target, path, size);
}

// Flushes a folder (see SafeFileWriter::syncFolder); a failure names `path`.
void flushFolder(const fs::path& folder, const std::string& path) {
    if (!SafeFileWriter::syncFolder(folder.empty() ? std::string(".") : folder.string())) {
        throwWriteFailed(path);
    }
}

// Renames the finished temporary over the target while the target is as it was found,
// flushes the folder, and checks that the target is the temporary file afterwards. A folder
// that could not be flushed after the rename says so: the target holds the new bytes.
void placeOver(const fs::path& temporary, const Identity& written, const Target& target, const std::string& path) {
    checkBeforeRename(target, temporary, written, path);
    // The earlier bytes under a second name until the new file is known to be in place.
    const fs::path earlier = target.kind == Kind::Regular ? linkBeside(target) : fs::path();
    struct DropEarlier {
        const Target& target;
        const fs::path& earlier;
        ~DropEarlier() { removeBeside(target, earlier); }
    } dropEarlier{target, earlier};
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
        throwWriteFailed(path);
    }
    if (cameThrough(target, written)) {
        putBack(target, earlier);
        throwChanged(path);
    }
    if (renamedHook()) {
        renamedHook()(target.path.string());
    }
    if (target.flushed && !SafeFileWriter::syncFolder(target.path.parent_path().empty()
                                                          ? std::string(".")
                                                          : target.path.parent_path().string())) {
        // Replaced again meanwhile, the file is not this save's at all.
        checkAfterRename(target, written, path);
        throwUnconfirmed(path);
    }
    checkAfterRename(target, written, path);
}

// Whether `file` (links followed) is a regular file of exactly `bytes`. The file is opened,
// then asked for its kind and size, and read in blocks only when the size is theirs.
bool holds(const fs::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    bool same = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                && static_cast<std::size_t>(status.st_size) == bytes.size();
    char block[1 << 16];
    std::size_t at = 0;
    while (same && at < bytes.size()) {
        const ssize_t got = ::read(fd, block, std::min(sizeof block, bytes.size() - at));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        same = got > 0 && std::memcmp(block, bytes.data() + at, static_cast<std::size_t>(got)) == 0;
        at += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    ::close(fd);
    return same;
}

// Copies the bytes of file to out; a file that cannot be read fails as a write to path.
void copyFile(const fs::path& file, const std::string& path, std::ostream& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throwWriteFailed(path);
    }
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.write(buffer, in.gcount());
    }
    if (in.bad()) {
        throwWriteFailed(path);
    }
}

// Reads up to `size` bytes at the file's position, fewer only at its end; -1 on an error.
ssize_t readFully(int fd, char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The body's bytes on their way to the temporary file a block at a time, each block
// compared with the earlier file's bytes at the same place before the next is taken, so that
// no more than a block of either is ever held. Once a block differs, the earlier file is no
// longer read.
class ComparingFileBuffer : public std::streambuf {
public:
    static constexpr std::size_t BLOCK = std::size_t(1) << 20;

    // `out` is written (and left open); `earlier`, when not -1, is compared (owned from here on).
    ComparingFileBuffer(int out, int earlier, std::size_t earlierSize)
        : m_out(out), m_earlier(earlier), m_earlierSize(earlierSize), m_block(new char[BLOCK]),
          m_same(earlier >= 0) {
        setp(m_block.get(), m_block.get() + BLOCK);
    }
    ~ComparingFileBuffer() override { closeEarlier(); }
    ComparingFileBuffer(const ComparingFileBuffer&) = delete;
    ComparingFileBuffer& operator=(const ComparingFileBuffer&) = delete;

    // Writes what is left; false when any write failed.
    bool finish() {
        const bool written = sync() == 0;
        closeEarlier();
        return written;
    }

    // Whether every byte written so far was the earlier file's, and it holds no more.
    bool matchesEarlier() const { return m_same && m_written == m_earlierSize; }
    std::uint64_t written() const { return m_written; }

protected:
    int_type overflow(int_type c) override {
        if (!flushBlock()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return flushBlock() ? 0 : -1; }

private:
    bool flushBlock() {
        if (m_failed) {
            return false;
        }
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_out, pbase() + done, size - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                m_failed = true;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        compare(pbase(), size);
        m_written += size;
        setp(m_block.get(), m_block.get() + BLOCK);
        return true;
    }

    void compare(const char* bytes, std::size_t size) {
        if (!m_same || size == 0) {
            return;
        }
        if (!m_other) {
            m_other.reset(new char[BLOCK]);
        }
        m_same = m_written + size <= m_earlierSize &&
                 readFully(m_earlier, m_other.get(), size) == static_cast<ssize_t>(size) &&
                 std::memcmp(bytes, m_other.get(), size) == 0;
        if (!m_same) {
            closeEarlier();
        }
    }

    void closeEarlier() {
        if (m_earlier >= 0) {
            ::close(m_earlier);
            m_earlier = -1;
        }
    }

    int m_out;
    int m_earlier;
    std::size_t m_earlierSize;
    // Not zeroed: a small file touches only the pages it fills.
    std::unique_ptr<char[]> m_block;
    std::unique_ptr<char[]> m_other;
    std::size_t m_written = 0;
    bool m_same;
    bool m_failed = false;
};

// Writes the open temporary file `out` through the body, compared with `earlier` (empty: no
// file to compare); true when the earlier file held exactly the bytes written, whose count
// goes to `size`. Failures name `path`.
bool writeComparing(int out, const fs::path& earlier, const std::string& path, const SafeFileWriter::Body& body,
                    std::uint64_t& size) {
    int in = earlier.empty() ? -1 : ::open(earlier.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (in >= 0 && (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(in);
        in = -1;
    }
    ComparingFileBuffer buffer(out, in, in >= 0 ? static_cast<std::size_t>(status.st_size) : 0);
    std::ostream stream(&buffer);
    body(stream);
    stream.flush();
    if (stream.fail() || !buffer.finish()) {
        throwWriteFailed(path);
    }
    size = buffer.written();
    return buffer.matchesEarlier();
}

// One member of a set on its way to its target.
struct Staged {
    const SafeFileWriter::Member* member = nullptr;
    Target target;
    fs::path temporary;      // complete, not yet renamed over the target
    Identity written;        // the temporary file's, once complete
    fs::path earlier;        // the target's earlier bytes under a second name
    bool movedAway = false;  // `earlier` is the target itself, moved aside (no hard links)
    bool placed = false;     // `temporary` has been renamed over the target
    bool cameThrough = false; // what that put there was another program's file (see cameThrough())

    bool exists() const { return target.kind != Kind::Absent; }
    bool inPlace() const { return target.kind == Kind::Device; }
};

// Gives the target's bytes a second name beside it: a hard link, or, on a file system
// without them, the target moved aside (it is put back or replaced right after).
bool keepEarlier(Staged& staged) {
    staged.earlier = linkBeside(staged.target);
    if (!staged.earlier.empty()) {
        return true;
    }
    staged.earlier = makeTemporaryBeside(staged.target);
    if (staged.earlier.empty()) {
        return false;
    }
    removeBeside(staged.target, staged.earlier);
    std::error_code error;
    fs::rename(staged.target.path, staged.earlier, error);
    if (error) {
        staged.earlier.clear();
        return false;
    }
    staged.movedAway = true;
    return true;
}

// Puts every target back as it was before the set was begun, last member first. A target
// that another program has replaced since this set put its file there keeps that program's.
void restore(std::vector<Staged>& set) {
    std::error_code ignored;
    for (auto staged = set.rbegin(); staged != set.rend(); ++staged) {
        if (staged->placed) {
            if (staged->cameThrough) {
                putBack(staged->target, staged->earlier);
            } else if (!Identity::at(staged->target.path).sameFile(staged->written)) {
                removeBeside(staged->target, staged->earlier);
            } else if (staged->exists()) {
                fs::rename(staged->earlier, staged->target.path, ignored);
            } else {
                fs::remove(staged->target.path, ignored);
            }
            continue;
        }
        if (staged->movedAway) {
            fs::rename(staged->earlier, staged->target.path, ignored);
        } else {
            removeBeside(staged->target, staged->earlier);
        }
        removeBeside(staged->target, staged->temporary);
    }
}

// The targets of a set, their links followed, each checked before any file is made: a
// target that is a folder, a pipe or a socket, or an empty path, is refused.
std::vector<Staged> stageTargets(const std::vector<SafeFileWriter::Member>& members) {
    std::vector<Staged> set(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        set[i].member = &members[i];
        set[i].target = examineTarget(members[i].path);
    }
    return set;
}

// Writes the members written in place, then renames every complete temporary file over its
// target while the target is as it was found, each target's earlier bytes kept under a
// second name, flushes their folders, and checks that every target is the file put there.
// Throws at the first failure; the caller then restores the set.
void putInPlace(std::vector<Staged>& set) {
    const std::ios::openmode mode = std::ios::out | std::ios::binary;
    for (Staged& staged : set) {
        if (staged.inPlace()) {
            writeInPlace(staged.target, staged.member->path, mode, staged.member->body);
        }
    }
    for (Staged& staged : set) {
        if (staged.inPlace()) {
            continue;
        }
        const std::string& path = staged.member->path;
        checkBeforeRename(staged.target, staged.temporary, staged.written, path);
        if (staged.exists() && !keepEarlier(staged)) {
            throwWriteFailed(path);
        }
        if (::rename(staged.temporary.c_str(), staged.target.path.c_str()) != 0) {
            throwWriteFailed(path);
        }
        staged.placed = true;
        staged.cameThrough = cameThrough(staged.target, staged.written);
        if (staged.cameThrough) {
            throwChanged(path);
        }
        if (renamedHook()) {
            renamedHook()(staged.target.path.string());
        }
    }
    std::set<fs::path> folders;
    for (const Staged& staged : set) {
        if (!staged.inPlace() && staged.target.flushed && folders.insert(staged.target.path.parent_path()).second) {
            flushFolder(staged.target.path.parent_path(), staged.member->path);
        }
    }
    for (const Staged& staged : set) {
        if (!staged.inPlace()) {
            checkAfterRename(staged.target, staged.written, staged.member->path);
        }
    }
}

// Once the whole set is in place: the earlier bytes are no longer needed.
void dropEarlier(const std::vector<Staged>& set) {
    for (const Staged& staged : set) {
        removeBeside(staged.target, staged.earlier);
    }
}

} // namespace

void SafeFileWriter::leaveUnflushedBelow(const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(unflushedMutex());
    unflushedFolders().push_back(folderForm(folder));
}

void SafeFileWriter::flushAgainBelow(const std::string& folder) {
    std::lock_guard<std::mutex> lock(unflushedMutex());
    std::vector<fs::path>& folders = unflushedFolders();
    const auto found = std::find(folders.begin(), folders.end(), folderForm(folder));
    if (found != folders.end()) {
        folders.erase(found);
    }
}

bool SafeFileWriter::syncFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        return true;
    }
    return ::fsync(fd.get()) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

void SafeFileWriter::setRenamedHookForTesting(std::function<void(const std::string& target)> hook) {
    renamedHook() = std::move(hook);
}

void SafeFileWriter::writeBinarySet(const std::vector<Member>& members) {
    const std::ios::openmode mode = std::ios::out | std::ios::binary;
    std::vector<Staged> set = stageTargets(members);
    try {
        for (Staged& staged : set) {
            if (staged.inPlace()) {
                continue;
            }
            const std::string& path = staged.member->path;
            Descriptor fd;
            staged.temporary = makeTemporaryBeside(staged.target, &fd);
            if (staged.temporary.empty()) {
                throw common::exception::FileOpenException(path);
            }
            const std::uint64_t size = writeThrough(fd.get(), path, mode, staged.member->body);
            staged.written = finishTemporary(fd, staged.target, path, size);
        }
        putInPlace(set);
    } catch (...) {
        restore(set);
        throw;
    }
    dropEarlier(set);
}

void SafeFileWriter::placeSet(const std::vector<Finished>& files) {
    const std::ios::openmode mode = std::ios::out | std::ios::binary;
    // A member whose target is written in place, or that lies on another file system than
    // its target, is copied.
    std::vector<Member> members;
    members.reserve(files.size());
    for (const Finished& finished : files) {
        const std::string file = finished.file;
        const std::string path = finished.path;
        members.push_back({path, [file, path](std::ostream& out) { copyFile(file, path, out); }});
    }
    // Whether files[i] has become the temporary file beside its target.
    std::vector<bool> moved(files.size(), false);
    std::vector<Staged> set;
    const auto dropFinished = [&] {
        std::error_code ignored;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!moved[i]) {
                fs::remove(files[i].file, ignored);
            }
        }
    };
    try {
        set = stageTargets(members);
        for (std::size_t i = 0; i < set.size(); ++i) {
            Staged& staged = set[i];
            if (staged.inPlace()) {
                continue;
            }
            const std::string& path = staged.member->path;
            std::error_code error;
            if (fs::equivalent(files[i].file, staged.target.path, error)) {
                moved[i] = true; // it is the target: never removed
                throwWriteFailed(path);
            }
            Descriptor fd;
            staged.temporary = makeTemporaryBeside(staged.target, &fd);
            if (staged.temporary.empty()) {
                throw common::exception::FileOpenException(path);
            }
            // The finished file's size as its writer left it, held against the file once it
            // has its hidden name.
            struct stat finished {};
            if (::lstat(files[i].file.c_str(), &finished) != 0) {
                throwWriteFailed(path);
            }
            fs::rename(files[i].file, staged.temporary, error);
            if (!error) {
                moved[i] = true;
                fd.close();
                staged.written = finishFile(staged.temporary, staged.target, path,
                                            static_cast<std::uint64_t>(finished.st_size));
            } else if (error == std::errc::cross_device_link) {
                const std::uint64_t size = writeThrough(fd.get(), path, mode, staged.member->body);
                staged.written = finishTemporary(fd, staged.target, path, size);
            } else {
                throwWriteFailed(path);
            }
        }
        putInPlace(set);
    } catch (...) {
        restore(set);
        dropFinished();
        throw;
    }
    dropEarlier(set);
    dropFinished();
}

void SafeFileWriter::writeBinary(const std::string& path, const Body& body) {
    write(path, std::ios::out | std::ios::binary, body);
}

void SafeFileWriter::writeBinaryIfChanged(const std::string& path, const Body& body) {
    replace(path, [&](int file, const std::string& earlier, std::uint64_t& size) {
        return writeComparing(file, earlier, path, body, size);
    });
}

void SafeFileWriter::writeBinaryIfChanged(const std::string& path, const std::string& bytes) {
    // Opening follows the links itself.
    if (!path.empty() && holds(path, bytes)) {
        return;
    }
    writeBinary(path, [&](std::ostream& stream) {
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
}

void SafeFileWriter::writeAscii(const std::string& path, const Body& body) {
    write(path, std::ios::out, body);
}

void SafeFileWriter::write(const std::string& path, std::ios::openmode mode, const Body& body) {
    replace(path, [&](int file, const std::string&, std::uint64_t& size) {
        size = writeThrough(file, path, mode, body);
        return false;
    });
}

void SafeFileWriter::replace(const std::string& path, const Fill& fill) {
    const Target target = examineTarget(path);
    if (target.kind == Kind::Device) {
        // Nothing to compare with either: a device gives no bytes back to keep.
        Descriptor fd;
        openInPlace(target, path, fd);
        std::uint64_t ignored = 0;
        fill(fd.get(), std::string(), ignored);
        if (!fd.close()) {
            throwWriteFailed(path);
        }
        return;
    }

    Descriptor fd;
    const fs::path temporary = makeTemporaryBeside(target, &fd);
    if (temporary.empty()) {
        throw common::exception::FileOpenException(path);
    }
    std::error_code error;
    try {
        const bool exists = target.kind == Kind::Regular;
        std::uint64_t size = 0;
        if (fill(fd.get(), exists ? target.path.string() : std::string(), size)) {
            // The target holds the body's bytes, as long as no other program wrote it meanwhile.
            if (Identity::at(target.path) != target.before) {
                throwChanged(path);
            }
            fd.close();
            removeBeside(target, temporary);
            return;
        }
        const Identity written = finishTemporary(fd, target, path, size);
        placeOver(temporary, written, target, path);
    } catch (...) {
        fd.close();
        // Gone already when the failure came after the rename.
        removeBeside(target, temporary);
        throw;
    }
}

} // namespace common::io
