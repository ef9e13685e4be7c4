/*
 * Records each fsync and rename the process makes while a DiskSyncRecorder is alive, so a test can
 * check their order. Both functions are defined here, so calls reach them first; they then forward
 * to the next definition that dlsym(RTLD_NEXT) finds. The event list is a process-wide vector that
 * the constructor creates and the destructor deletes; with no recorder alive, calls pass through
 * unrecorded. The fault settings (a folder flush error, hooks before a flush or a rename) are
 * process-wide too, and one mutex guards all of this shared state. The query methods search a copy
 * of the list by index, for example to show that a file's flush comes before its rename.
 */
#include "common/test/DiskSyncRecorder.h"

#include <filesystem>
#include <mutex>
#include <string>

#include <cerrno>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::test {

namespace {

std::mutex& recordMutex() {
    static std::mutex mutex;
    return mutex;
}

// The events while a recorder lives; null otherwise.
std::vector<DiskSyncRecorder::Event>*& recorded() {
    // Returned by reference so the constructor and destructor can replace the pointer. Null means
    // no recorder is alive, and note then drops the event.
    static std::vector<DiskSyncRecorder::Event>* events = nullptr;
    return events;
}

// How flushes misbehave while a recorder lives.
struct Faults {
    // 0 lets folder flushes through; any other value is the errno they fail with.
    int folderError = 0;
    std::function<void(const std::string&)> beforeSync;
    std::function<void(const std::string&)> beforeRename;
};

Faults& faults() {
    static Faults current;
    return current;
}

void note(DiskSyncRecorder::Event event) {
    std::lock_guard<std::mutex> lock(recordMutex());
    if (recorded()) {
        recorded()->push_back(std::move(event));
    }
}

// readlink does not null-terminate, so the string is built from the returned length. An error (-1)
// or an empty link gives an empty path.
std::string pathOfDescriptor(int fd) {
    char buffer[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(link.c_str(), buffer, PATH_MAX);
    return size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
}

// weakly_canonical resolves the part of the path that exists and normalizes the rest. On any error
// the path comes back as given, so comparisons fall back to plain strings.
std::string canonical(const std::string& path) {
    std::error_code error;
    const std::filesystem::path made = std::filesystem::weakly_canonical(path, error);
    return error ? path : made.string();
}

} // namespace

DiskSyncRecorder::DiskSyncRecorder() {
    std::lock_guard<std::mutex> lock(recordMutex());
    // A new recorder discards any list already there. A second recorder alive at once restarts the
    // recording, and the first one's destructor then ends it for both.
    delete recorded();
    recorded() = new std::vector<Event>();
}

DiskSyncRecorder::~DiskSyncRecorder() {
    std::lock_guard<std::mutex> lock(recordMutex());
    delete recorded();
    recorded() = nullptr;
    // Resets every fault too, so hooks and a folder error never outlive the recorder.
    faults() = Faults();
}

void DiskSyncRecorder::failFolderSyncs(int error) {
    std::lock_guard<std::mutex> lock(recordMutex());
    faults().folderError = error;
}

bool DiskSyncRecorder::writePastEnd(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat status {};
    // Example: a 10-byte file gets 6 bytes at offset 110, which leaves a 100-byte hole and a size
    // of 116. A failed open, a failed fstat or a short write gives false.
    const bool written = fd >= 0 && ::fstat(fd, &status) == 0 && ::pwrite(fd, "theirs", 6, status.st_size + 100) == 6;
    if (fd >= 0) {
        ::close(fd);
    }
    return written;
}

bool DiskSyncRecorder::rewriteInItsSize(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat before {};
    bool written = ::fstat(fd, &before) == 0;
    // The content is exactly as long as the file, so the size stays. If fstat failed, written is
    // false and the loop never runs.
    const std::string theirs(written ? static_cast<std::size_t>(before.st_size) : 0, 'T');
    struct stat after = before;
    const auto sameChangeTime = [&before](const struct stat& now) {
        return now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
    };
    // ctime is compared to the nanosecond. A write within the same tick of the file system's clock
    // leaves it equal, so the same bytes are written again until it moves.
    while (written && sameChangeTime(after)) {
        written = ::pwrite(fd, theirs.data(), theirs.size(), 0) == static_cast<ssize_t>(theirs.size()) &&
                  ::fstat(fd, &after) == 0;
    }
    ::close(fd);
    // A size different from the one at the start means something else also changed the file
    // meanwhile.
    return written && after.st_size == before.st_size;
}

void DiskSyncRecorder::beforeSync(std::function<void(const std::string& path)> hook) {
    std::lock_guard<std::mutex> lock(recordMutex());
    faults().beforeSync = std::move(hook);
}

void DiskSyncRecorder::beforeRename(std::function<void(const std::string& from)> hook) {
    std::lock_guard<std::mutex> lock(recordMutex());
    faults().beforeRename = std::move(hook);
}

std::vector<DiskSyncRecorder::Event> DiskSyncRecorder::events() const {
    std::lock_guard<std::mutex> lock(recordMutex());
    // Returns a copy, so callers search it without holding the lock while fsync or rename add
    // events.
    return recorded() ? *recorded() : std::vector<Event>();
}

int DiskSyncRecorder::renameTo(const std::string& to) const {
    const std::vector<Event> all = events();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Both sides are canonicalized because the to field holds the path as the caller passed
        // it.
        if (all[i].kind == Event::Rename && canonical(all[i].to) == canonical(to)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int DiskSyncRecorder::syncOf(const std::string& path, int from) const {
    const std::vector<Event> all = events();
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < all.size(); ++i) {
        // Only the argument is canonicalized; recorded sync paths come from /proc/self/fd links,
        // which are absolute.
        if (all[i].kind == Event::Sync && all[i].path == canonical(path)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int DiskSyncRecorder::syncOfRenamedFile(int before) const {
    const std::vector<Event> all = events();
    if (before < 0 || before >= static_cast<int>(all.size())) {
        return -1;
    }
    // Takes the path of the event at before whatever its kind, then searches backwards for the
    // latest sync of that path.
    const std::string moved = all[static_cast<std::size_t>(before)].path;
    for (int i = before - 1; i >= 0; --i) {
        if (all[static_cast<std::size_t>(i)].kind == Event::Sync && all[static_cast<std::size_t>(i)].path == moved) {
            return i;
        }
    }
    return -1;
}

} // namespace common::test

extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    // Resolved once. RTLD_NEXT finds the next fsync after this program in lookup order.
    static const Sync real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    const std::string path = common::test::pathOfDescriptor(fd);
    // The flush is noted before any hook or forced failure, so flushes that fail still appear in
    // the list.
    common::test::note({common::test::DiskSyncRecorder::Event::Sync, path, {}});
    // Faults are copied under the lock, and the hooks run without it. std::mutex is not recursive,
    // so a hook that flushes or calls a recorder method would otherwise deadlock.
    common::test::Faults faults;
    {
        std::lock_guard<std::mutex> lock(common::test::recordMutex());
        faults = common::test::faults();
    }
    if (faults.beforeSync) {
        faults.beforeSync(path);
    }
    struct stat status {};
    // Only directories fail, as fstat reports them. The real flush is then skipped entirely.
    if (faults.folderError != 0 && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = faults.folderError;
        return -1;
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(common::test::recordMutex());
        // Copied under the lock for the same reason as in fsync: the hook runs unlocked.
        hook = common::test::faults().beforeRename;
    }
    if (hook) {
        hook(from);
    }
    const int result = real(from, to);
    // Only successful renames are noted. from is canonicalized after the move, when only its
    // folder still exists; to is kept as passed.
    if (result == 0) {
        common::test::note({common::test::DiskSyncRecorder::Event::Rename, common::test::canonical(from), to});
    }
    return result;
}
