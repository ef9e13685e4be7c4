#include "brask/proj/Project.h"

#include "brask/proj/MemberReadAhead.h"
#include "brask/proj/ProjectFile.h"
#include "brask/proj/ProjectMainWindowI.h"
#include "brask/proj/ProjectWorkspace.h"
#include "brask/proj/WorkFolderLock.h"

#include <common/io/SafeFileWriter.h>

#include <guimisc/FileState.h>
#include <guimisc/FileSupport.h>
#include <guimisc/StringSupport.h>
#include <guimisc/UserDialogs.h>
#include <guimisc/ZipDirectory.h>
#include <guimisc/ZipSupport.h>
#include <guimisc/dialog/WaitDialog.h>
#include <guimisc/restorer/WaitCursor.h>
#include <guimisc/xml/XmlSupport.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvc::proj {

const char Project::LOCKFILENAME[] = "lock";

namespace {

// Runs a function when the scope ends, however it ends.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_f;
};

// The state of `path` when it is a regular file of its own (no link, no second hard link)
// of at most `maxBytes`; none otherwise.
guimisc::FileState plainFileState(const QString& path, quint64 maxBytes)
{
    struct stat status {};
    const bool plain = ::lstat(QFile::encodeName(path).constData(), &status) == 0
                       && S_ISREG(status.st_mode) && status.st_nlink == 1
                       && static_cast<quint64>(status.st_size) <= maxBytes;
    return plain ? guimisc::FileState(status) : guimisc::FileState();
}

// Whether entries of the work folder are files, as QFileInfo::isFile says (links followed),
// each folder listed once: a save of 100,000 items asks as many times. An entry that the
// listing types as neither a regular file nor a folder (a link, say), a name with "." or ".."
// steps or an absolute one, and an entry of a folder that cannot be listed are asked for
// one by one.
class FilesOfFolder {
public:
    explicit FilesOfFolder(const QString& root) : m_root(root) {}

    bool isFile(const QString& relative)
    {
        const int slash = relative.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QString() : relative.left(slash);
        const QByteArray name = QFile::encodeName(relative.mid(slash + 1));
        const QStringList steps = relative.split(QLatin1Char('/'));
        const bool plainPath = !relative.startsWith(QLatin1Char('/')) && !name.isEmpty()
                               && !steps.contains(QStringLiteral("."))
                               && !steps.contains(QStringLiteral(".."));
        if (plainPath) {
            const Listing& listing = listingOf(folder);
            if (listing.listed) {
                const auto kind = listing.kinds.constFind(name);
                if (kind == listing.kinds.constEnd()) {
                    return false;
                }
                if (*kind == DT_REG) {
                    return true;
                }
                if (*kind == DT_DIR) {
                    return false;
                }
            }
        }
        return QFileInfo(QDir(m_root).absoluteFilePath(relative)).isFile();
    }

private:
    struct Listing {
        bool listed = false;
        QHash<QByteArray, unsigned char> kinds;
    };

    const Listing& listingOf(const QString& folder)
    {
        auto found = m_listings.find(folder);
        if (found != m_listings.end()) {
            return *found;
        }
        Listing listing;
        const QString path = folder.isEmpty() ? m_root : m_root + QLatin1Char('/') + folder;
        if (DIR* const dir = ::opendir(QFile::encodeName(path).constData())) {
            errno = 0;
            while (const dirent* entry = ::readdir(dir)) {
                listing.kinds.insert(QByteArray(entry->d_name), entry->d_type);
                errno = 0;
            }
            listing.listed = errno == 0;
            ::closedir(dir);
        }
        return *m_listings.insert(folder, std::move(listing));
    }

    QString m_root;
    QHash<QString, Listing> m_listings;
};

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData())
           == 0;
}

// Flushes a regular file to the disk; its state as flushed, none when it could not be.
guimisc::FileState syncFile(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return guimisc::FileState();
    }
    struct stat status {};
    const bool synced =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::fsync(fd) == 0
        && ::fstat(fd, &status) == 0;
    ::close(fd);
    return synced ? guimisc::FileState(status) : guimisc::FileState();
}

// A second, hidden name (a hard link) of the file at `target` beside it; empty when none
// could be made.
QByteArray linkBeside(const QString& target)
{
    const QByteArray name = QFile::encodeName(
        guimisc::FileSupport::getTempFileName(QFileInfo(target).absolutePath()));
    return ::link(QFile::encodeName(target).constData(), name.constData()) == 0 ? name : QByteArray();
}

// What became of an archive put in place.
enum class Placement {
    NotPlaced,   // the target (or the way to it) is not as found: the earlier file stays
    WrittenInto, // the new file is not as it was made: nothing was put in place
    Placed,      // the target is the new file, on the disk with its folder
    Unconfirmed, // the target is the new file, but its folder could not be flushed
    Replaced     // another program replaced the target again right after the rename
};

// Puts the complete, flushed `file` (in the state `written`) at `target`, the file the user's
// `named` path leads to, in one step, if `target` is still as it was found (`earlier`) and
// `named` still leads there, and flushes its folder. `otherFileSystem` tells a rename that
// failed for lying across file systems.
Placement renameIntoPlace(const QString& file, const guimisc::FileState& written,
                          const QString& target, const QString& named,
                          const guimisc::FileState& earlier, bool* otherFileSystem = nullptr)
{
    if (!written.exists()) {
        return Placement::NotPlaced;
    }
    // Another program that wrote the archive meanwhile keeps its file; a link made or turned
    // would send the archive where the user's name no longer leads.
    if (guimisc::FileState::of(target) != earlier
        || guimisc::FileSupport::followLinks(named) != target) {
        return Placement::NotPlaced;
    }
    // Written into, or another file renamed over it, since it was finished.
    if (!guimisc::FileState::of(file).untouchedSince(written)) {
        return Placement::WrittenInto;
    }
    // The earlier archive keeps a second name beside it until the new one is known in place.
    const QByteArray kept = earlier.exists() ? linkBeside(target) : QByteArray();
    const ScopeExit dropKept([&kept] {
        if (!kept.isEmpty()) {
            ::unlink(kept.constData());
        }
    });
    if (!renameOver(file, target)) {
        if (otherFileSystem) {
            *otherFileSystem = errno == EXDEV;
        }
        return Placement::NotPlaced;
    }
    // Looked at first thing: another program's file renamed over the new one in the moment
    // since the check above came through the rename. It goes, and the earlier archive (or
    // no file) is back.
    if (guimisc::FileState::of(target) != written) {
        if (!kept.isEmpty()) {
            std::rename(kept.constData(), QFile::encodeName(target).constData());
        } else if (!earlier.exists()) {
            ::unlink(QFile::encodeName(target).constData());
        }
        return Placement::WrittenInto;
    }
    // Renamed, the archive is saved, also in a folder that cannot be read or flushed; an
    // error of the disk leaves it unconfirmed, and another program that replaced it right
    // after undoes it.
    if (guimisc::FileSupport::followLinks(named) != target) {
        return Placement::Replaced;
    }
    if (common::io::SafeFileWriter::syncFolder(
            QFile::encodeName(QFileInfo(target).absolutePath()).toStdString())
        && guimisc::FileState::of(target) == written) {
        return Placement::Placed;
    }
    return guimisc::FileState::of(target) == written ? Placement::Unconfirmed : Placement::Replaced;
}

// A copy of a file made beside a target on another file system, in the target's folder as
// it stood when the copy was made; the copy goes from that folder when this does, also
// when the folder was moved away meanwhile.
class CopyBeside {
public:
    CopyBeside(const QString& file, const QString& target)
    {
        const QString folder = QFileInfo(target).absolutePath();
        m_folder = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folder < 0) {
            return;
        }
        m_path = guimisc::FileSupport::getTempFileName(folder);
        m_name = QFile::encodeName(QFileInfo(m_path).fileName());
        const int out = ::openat(m_folder, m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0) {
            m_name.clear();
            return;
        }
        QFile in(file);
        QFile copy;
        struct stat status {};
        // Its state once flushed, then its bytes held against the file's: a write of another
        // program's before the state was taken shows in the bytes, one after in the state.
        m_matches = in.open(QIODevice::ReadOnly) && copy.open(out, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)
                    && copyBytes(in, copy) && copy.flush() && ::fsync(out) == 0 && ::fstat(out, &status) == 0;
        if (m_matches) {
            m_state = guimisc::FileState(status);
            m_matches = sameBytes(in, copy);
        }
        if (!copy.isOpen()) {
            ::close(out);
        }
    }
    ~CopyBeside()
    {
        if (!m_name.isEmpty()) {
            ::unlinkat(m_folder, m_name.constData(), 0);
        }
        if (m_folder >= 0) {
            ::close(m_folder);
        }
    }
    CopyBeside(const CopyBeside&) = delete;
    CopyBeside& operator=(const CopyBeside&) = delete;

    const QString& path() const { return m_path; }
    /// The copy's state as made and flushed; none when it could not be made.
    const guimisc::FileState& state() const { return m_state; }
    /// Whether the copy held the file's bytes once flushed.
    bool matches() const { return m_matches; }
    /// Whether the folder at the target's path is still the one the copy was made in.
    bool folderStands() const
    {
        struct stat opened {};
        struct stat standing {};
        return ::fstat(m_folder, &opened) == 0
               && ::stat(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), &standing) == 0
               && opened.st_dev == standing.st_dev && opened.st_ino == standing.st_ino;
    }

private:
    static bool copyBytes(QFile& in, QFile& out)
    {
        while (!in.atEnd()) {
            const QByteArray block = in.read(BLOCK);
            if (block.isEmpty() || out.write(block) != block.size()) {
                return false;
            }
        }
        return true;
    }
    static bool sameBytes(QFile& in, QFile& out)
    {
        if (!in.seek(0) || !out.seek(0) || in.size() != out.size()) {
            return false;
        }
        while (!in.atEnd()) {
            const QByteArray mine = in.read(BLOCK);
            if (mine.isEmpty() || out.read(BLOCK) != mine) {
                return false;
            }
        }
        return out.atEnd();
    }

    static constexpr qint64 BLOCK = qint64(1) << 20;
    int m_folder = -1;
    QString m_path;
    QByteArray m_name;
    guimisc::FileState m_state;
    bool m_matches = false;
};

} // namespace

Project::Project(ProjectFile* mainfile, const QString& workFolder, ProjectMainWindowI* mainWindow)
    : QObject(mainWindow), m_workFolder(workFolder), m_mainfile(mainfile),
      m_lock(std::make_unique<WorkFolderLock>()), m_mainWindow(mainWindow)
{
    // The lock makes the folder when it is missing.
    lock();
    // What the items write here is packed into the archive, which is flushed to the disk on
    // its own; a copy of the folder that a power cut spoils is never opened again.
    common::io::SafeFileWriter::leaveUnflushedBelow(QFile::encodeName(m_workFolder).toStdString());
}

Project::~Project()
{
    // A tree read ahead for this project's file that no load took goes with it (another
    // project's loses nothing by it: its load reads the file itself).
    guimisc::xml::XmlSupport::discardPrefetchedDom();
    if (m_readAhead) {
        m_readAhead->discard();
    }
    delete m_mainfile;
    m_mainfile = nullptr;
    WorkFolderLock::removeFolder(m_workFolder);
    unlock();
    common::io::SafeFileWriter::flushAgainBelow(QFile::encodeName(m_workFolder).toStdString());
}

bool Project::isLocked() const
{
    return m_lock->isHeld();
}

QString Project::newWorkfolderName(const QString& folder)
{
    const QDir dir(folder);
    // The name is the digest of a growing run of random bytes; a taken name adds a byte.
    // The run starts at 16 bytes from the system's entropy: seeded with the millisecond and
    // starting at one byte, it gave one of 256 names first, so that two programs started in
    // the same millisecond (or one in 256 pairs of any two) took the same folder, each
    // seeing it free, and a project made right after another was closed took its name.
    QRandomGenerator* random = QRandomGenerator::system();
    QByteArray bytes;
    for (int i = 0; i < 15; ++i) {
        bytes.append(static_cast<char>(random->generate() & 0xff));
    }
    QString name;
    do {
        bytes.append(static_cast<char>(random->generate() & 0xff));
        name = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    } while (dir.exists(name));
    return dir.absoluteFilePath(name);
}

const QString& Project::workFolder() const
{
    return m_workFolder;
}

QSet<QString>* Project::checkedFolders() const
{
    return &m_checkedFolders;
}

const QString& Project::filename() const
{
    return m_filename;
}

void Project::setFilename(const QString& filename)
{
    m_filename = filename;
}

ProjectFile* Project::mainfile() const
{
    return m_mainfile;
}

ProjectMainWindowI* Project::projectMainWindow() const
{
    return m_mainWindow;
}

QString Project::absoluteFileName(const QString& name) const
{
    return QDir(m_workFolder).absoluteFilePath(name);
}

QString Project::tmpFileName() const
{
    return guimisc::FileSupport::getTempFileName(m_workFolder);
}

void Project::load()
{
    ScopeExit dropReadAhead([this] {
        if (m_readAhead) {
            m_readAhead->discard();
        }
    });
    m_mainfile->load();
}

void Project::setMemberReadAhead(std::unique_ptr<MemberReadAhead> readAhead)
{
    if (m_readAhead) {
        m_readAhead->discard();
    }
    m_readAhead = std::move(readAhead);
}

MemberReadAhead* Project::memberReadAhead() const
{
    return m_readAhead.get();
}

bool Project::save()
{
    if (!m_mainWindow) {
        return m_mainfile->save();
    }
    m_mainWindow->enterModelessDialogMode();
    QCoreApplication::processEvents();
    // The cursor of a caller's longer operation (the packing that follows) stays.
    const guimisc::restorer::WaitCursor busy;
    ScopeExit restore([this] { m_mainWindow->exitModelessDialogMode(); });
    return m_mainfile->save();
}

bool Project::unzipFrom(const QString& archive)
{
    // An archive from a colleague or a download may unpack to more than it declares (a zip
    // bomb), or declare more than the disk holds: it is refused before the tool writes
    // anything.
    try {
        QStorageInfo disk(m_workFolder);
        disk.refresh();
        guimisc::ZipDirectory::Limits limits;
        if (disk.isValid() && disk.bytesAvailable() >= 0) {
            limits.totalBytes = static_cast<quint64>(disk.bytesAvailable());
        }
        limits.named = QString::fromLatin1(ProjectFile::FILENAME);
        limits.namedBytes = MAX_PROJECT_XML_BYTES;
        // The lock's mark: unpacked over, the lock held on it would be lost and a start's
        // clean-up could take the folder for abandoned. No archive of the program holds it.
        limits.reserved = QStringList{QString::fromLatin1(LOCKFILENAME)};
        guimisc::ZipDirectory::checkForUnpacking(archive, limits);
    } catch (const std::exception& e) {
        qWarning("Refused %s", e.what());
        return false;
    }
    // Large members unpack side by side (a survey's point and TIN files), and the project
    // file with the members read ahead by a program of their own, so that the file's tree
    // is built and those members are read while the rest unpacks.
    const int programs = qBound(2, QThread::idealThreadCount() / 2, 4);
    const QString mainFile = absoluteFileName(QString::fromLatin1(ProjectFile::FILENAME));
    QStringList first{QString::fromLatin1(ProjectFile::FILENAME)};
    if (m_readAhead) {
        first << m_readAhead->members();
    }
    bool firstAlone = false;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (QProcess* process : guimisc::ZipSupport::createUnzipArchiveProcesses(
             archive, m_workFolder, programs, guimisc::ZipSupport::SPLIT_FROM, first,
             &firstAlone)) {
        processes.emplace_back(process);
    }
    // What was read ahead and no load takes goes with a refused archive.
    bool opened = false;
    ScopeExit dropPrefetch([this, &opened] {
        if (!opened) {
            guimisc::xml::XmlSupport::discardPrefetchedDom();
            if (m_readAhead) {
                m_readAhead->discard();
            }
        }
    });
    if (m_mainWindow) {
        m_mainWindow->enterModelessDialogMode();
    }
    // unzip exits with 1 when it only warned. A failed or cancelled program ends the others.
    bool ok = true;
    guimisc::FileState checkedMainFile;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        if (!ok) {
            processes[i]->kill();
            processes[i]->waitForFinished(3000);
            continue;
        }
        ok = waitForProcess(processes[i].get(), tr("Loading project file..."), 1);
        if (ok && i == 0 && firstAlone) {
            checkedMainFile = readAheadOfLoad(mainFile);
        }
    }
    processes.clear();
    if (m_mainWindow) {
        m_mainWindow->exitModelessDialogMode();
    }
    if (!ok) {
        return false;
    }
    // unzip restores the symbolic links an archive holds. Nothing may lead a reader or a
    // later save out of the work folder: an archive with a link, a special file or a file
    // hard-linked elsewhere is refused before anything in the folder is read.
    const QString foreign = guimisc::FileSupport::findForeignEntry(m_workFolder);
    if (!foreign.isEmpty()) {
        qWarning("Refused %s: it holds %s, which is no plain file or folder",
                 qUtf8Printable(archive), qUtf8Printable(foreign));
        return false;
    }
    if (!QFileInfo(mainFile).isFile()) {
        return false;
    }
    // The check of the read ahead stands while the file is as it was then.
    const bool checked =
        checkedMainFile.exists() && guimisc::FileState::of(mainFile) == checkedMainFile;
    if (!checked
        && guimisc::xml::XmlSupport::holdsAttributeLongerThan(mainFile, MAX_ATTRIBUTE_LENGTH)) {
        qWarning("Refused %s: its %s holds an attribute of more than %d characters",
                 qUtf8Printable(archive), ProjectFile::FILENAME, MAX_ATTRIBUTE_LENGTH);
        return false;
    }
    m_filename = archive;
    opened = true;
    return true;
}

guimisc::FileState Project::readAheadOfLoad(const QString& mainFile)
{
    // Only plain files of their own, and a project file whose attributes are of a size a
    // tree can hold: what the checks after the unpacking refuse is not read ahead either
    // (they run all the same).
    guimisc::FileState checked;
    const guimisc::FileState state = plainFileState(mainFile, MAX_PROJECT_XML_BYTES);
    if (state.exists()
        && !guimisc::xml::XmlSupport::holdsAttributeLongerThan(mainFile, MAX_ATTRIBUTE_LENGTH)) {
        checked = state;
        guimisc::xml::XmlSupport::prefetchDom(mainFile);
    }
    if (!m_readAhead) {
        return checked;
    }
    for (const QString& member : m_readAhead->members()) {
        const QString path = absoluteFileName(member);
        if (plainFileState(path, std::numeric_limits<quint64>::max()).exists()) {
            m_readAhead->read(path);
        }
    }
    return checked;
}

bool Project::zipTo(const QString& archive)
{
    m_zipFailureReported = false;
    m_archiveReplaced = false;
    m_zipFailure.clear();
    // The archive as it stands before anything is written, and the file its name leads to:
    // one that another program writes meanwhile is not replaced.
    const QString resolvedBefore = guimisc::FileSupport::followLinks(archive);
    const guimisc::FileState earlier = guimisc::FileState::of(resolvedBefore);
    const QDir work(m_workFolder);
    QStringList members{work.relativeFilePath(m_mainfile->absoluteFilename())};
    FilesOfFolder files(work.absolutePath());
    for (const std::string& name : m_mainfile->containedFiles()) {
        const QString member = QString::fromLocal8Bit(name.c_str());
        // An item may name a file that it writes only when it holds data.
        if (files.isFile(member)) {
            members << member;
        }
    }

    // The new archive is made in a folder of this save's own in the workspace (beside the
    // work folder without a main window), where the zip tool puts its temporary file too.
    // Whatever a failed or cancelled run leaves there goes with that folder, so no file of
    // the workspace is ever chosen by its name. The folder is named and locked as a work
    // folder is: when this program is killed while it packs, a later start's clean-up finds
    // its lock free and removes it, and no start takes it while this save runs.
    const ProjectWorkspace* workspace = m_mainWindow ? m_mainWindow->workspace() : nullptr;
    const QString folder = newWorkfolderName(
        workspace ? workspace->workspace().absolutePath() : QFileInfo(m_workFolder).absolutePath());
    WorkFolderLock lock;
    // Declared after the lock, so that the folder goes before its lock is let go.
    const ScopeExit removeFolder([&folder] { WorkFolderLock::removeFolder(folder); });
    if (!lock.acquire(folder)) {
        m_zipFailure = tr("Could not make the folder %1.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString temporary = QDir(folder).absoluteFilePath(QStringLiteral("project.zip"));

    std::unique_ptr<QProcess> process(
        guimisc::ZipSupport::createZipArchiveProcess(temporary, m_workFolder, members,
                                                     m_storedSuffixes));
    const bool ok = waitForProcess(process.get(), tr("Saving project file..."), 0);
    if (!ok && !m_isCanceled) {
        m_zipFailure = process->error() == QProcess::FailedToStart
                           ? tr("The zip tool could not be started.")
                       : process->exitStatus() == QProcess::CrashExit
                           ? tr("The zip tool crashed.")
                           : tr("The zip tool failed (exit code %1).").arg(process->exitCode());
    }
    process.reset();

    if (!ok) {
        return false;
    }
    if (QFileInfo(temporary).size() <= 0) {
        m_zipFailure = tr("The zip tool wrote no archive.");
        return false;
    }
    const Placed placed =
        replaceArchive(temporary, guimisc::FileState::of(temporary), archive, resolvedBefore, earlier);
    if (placed == Placed::No) {
        return false;
    }
    // An archive in place but not confirmed on the disk holds the project all the same: it
    // is the project's file, though the save is not reported done.
    m_filename = archive;
    m_archiveReplaced = true;
    return placed == Placed::Confirmed;
}

void Project::setStoredSuffixes(const QStringList& suffixes)
{
    m_storedSuffixes = suffixes;
}

bool Project::isInsideWorkFolder(const QString& path) const
{
    // Links followed and the folders canonical, so that no spelling of the path hides it.
    const QFileInfo target(guimisc::FileSupport::followLinks(QFileInfo(path).absoluteFilePath()));
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    const QString work = QFileInfo(m_workFolder).canonicalFilePath();
    return !folder.isEmpty() && !work.isEmpty()
           && (folder == work || folder.startsWith(work + QLatin1Char('/')));
}

Project::Placed Project::replaceArchive(const QString& temporary, const guimisc::FileState& packed,
                                       const QString& archive, const QString& resolvedBefore,
                                       const guimisc::FileState& earlier)
{
    // Another program that found the new archive and wrote into it: the file is not what the
    // tool packed.
    const auto writtenInto = [this, &archive] {
        m_zipFailure = tr("Another program wrote into the new archive before it replaced %1.")
                           .arg(QDir::toNativeSeparators(archive));
        return Placed::No;
    };
    // A symbolic link named by the user is followed and kept: the archive it leads to is
    // replaced (made, when the link dangles). Renaming onto the link itself would turn it
    // into a plain file and leave the archive it names as it was. Only a regular file is
    // replaced: a folder, a device or a pipe at the name is not the user's archive. A link
    // made or turned while the archive was packed leads elsewhere than the save began to.
    const QString resolved = guimisc::FileSupport::followLinks(archive);
    struct stat status {};
    const bool present = ::lstat(QFile::encodeName(resolved).constData(), &status) == 0;
    Placement placement = Placement::NotPlaced;
    if (resolved == resolvedBefore && (!present || S_ISREG(status.st_mode))) {
        // On the disk before it replaces the archive, so that a power cut leaves the one or
        // the other, never an empty or partial file under the archive's name.
        const guimisc::FileState flushed = syncFile(temporary);
        if (flushed.exists() && !flushed.untouchedSince(packed)) {
            return writtenInto();
        }
        bool otherFileSystem = false;
        placement = renameIntoPlace(temporary, flushed, resolved, archive, earlier, &otherFileSystem);
        if (placement == Placement::NotPlaced && otherFileSystem) {
            // Another file system: copy beside the target first, so that the target is
            // still replaced in one step.
            const CopyBeside copy(temporary, resolved);
            if (copy.state().exists() && !copy.matches()) {
                return writtenInto();
            }
            placement = copy.folderStands()
                            ? renameIntoPlace(copy.path(), copy.state(), resolved, archive, earlier)
                            : Placement::NotPlaced;
        }
    }
    switch (placement) {
    case Placement::Placed:
        return Placed::Confirmed;
    case Placement::WrittenInto:
        return writtenInto();
    case Placement::Unconfirmed:
        m_zipFailure = tr("%1 was replaced by the new archive, but the system could not confirm "
                          "that it is on the disk. Save the project again.")
                           .arg(QDir::toNativeSeparators(archive));
        return Placed::Unconfirmed;
    case Placement::NotPlaced:
    case Placement::Replaced:
        break;
    }
    guimisc::UserDialogs::critical(m_mainWindow, tr("Error"),
                                   tr("Could not overwrite %1.")
                                       .arg(QDir::toNativeSeparators(archive)),
                                   QMessageBox::Ok);
    m_zipFailureReported = true;
    return Placed::No;
}

bool Project::waitForProcess(QProcess* process, const QString& message, int maxExitCode)
{
    m_isFinished = false;
    m_isCanceled = false;
    bool hasFinished = false;
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, &hasFinished](int, QProcess::ExitStatus) {
                hasFinished = true;
                handleFinish();
            });
    // A program that cannot be started never emits finished: count it as finished, failed.
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_isFinished = true;
        }
    });
    ScopeExit disconnectAll([this, process] { process->disconnect(this); });
    const auto isRunning = [process] { return process->state() != QProcess::NotRunning; };

    if (isRunning()) {
        process->waitForFinished(3000);
    }
    QCoreApplication::processEvents();
    if (isRunning() && !m_isFinished) {
        guimisc::dialog::WaitDialog dialog(m_mainWindow);
        dialog.showProgressBar();
        dialog.setRange(0, 100);
        dialog.setUnknownLimitMode(300);
        dialog.setProgress(10);
        dialog.setMessage(message);
        connect(&dialog, &guimisc::dialog::WaitDialog::canceled, this, &Project::cancel);
        dialog.show();
        int progress = 10;
        while (isRunning() && !m_isFinished && !m_isCanceled) {
            QCoreApplication::processEvents();
            process->waitForFinished(200);
            dialog.setProgress(++progress);
        }
        dialog.hide();
    }
    if (m_isCanceled && isRunning()) {
        process->kill();
        process->waitForFinished(3000);
        return false;
    }
    if (isRunning()) {
        return false;
    }
    // A program of several run side by side may end while an earlier one is waited for: its
    // "finished" then came before this call listened, and its state tells instead. One that
    // could not be started has not run.
    const bool ran = hasFinished || process->error() != QProcess::FailedToStart;
    return ran && process->exitStatus() == QProcess::NormalExit
           && process->exitCode() >= 0 && process->exitCode() <= maxExitCode;
}

bool Project::zipFailureReported() const
{
    return m_zipFailureReported;
}

bool Project::archiveReplaced() const
{
    return m_archiveReplaced;
}

const QString& Project::zipFailure() const
{
    return m_zipFailure;
}

void Project::openWorkFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_workFolder));
}

void Project::handleFinish()
{
    m_isFinished = true;
}

void Project::cancel()
{
    m_isCanceled = true;
}

bool Project::lock()
{
    return m_lock->acquire(m_workFolder);
}

void Project::unlock()
{
    m_lock->release();
}

} // namespace mvc::proj
