// Packing with a zip tool that fails: fakes placed first on PATH exit with an error, kill
// themselves, write half an archive, take their time or are missing. The earlier archive
// must stay byte for byte and nothing of the attempt may be left in the workspace. What a
// program killed while packing leaves there goes at the next start, and never the folder of
// a save under way.

#include "BraskTestSupport.h"

#include "brask/proj/WorkFolderLock.h"

#include "common/io/SafeFileWriter.h"
#include "common/test/DiskSyncRecorder.h"
#include "guimisc/UserDialogScript.h"
#include "guimisc/dialog/WaitDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace brasktest;

namespace {

// Names and contents of an archive's members as unzip gives them back. Two packs of one tree
// differ in their bytes when a file was read in between: zip stores each member's access time.
QByteArray membersOf(const QString& archive)
{
    QProcess names;
    names.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    names.waitForFinished();
    QProcess contents;
    contents.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive});
    contents.waitForFinished();
    return names.readAllStandardOutput() + contents.readAllStandardOutput();
}

// What a save says when another program wrote into its new archive before it replaced `archive`.
QString writtenIntoBefore(const QString& archive)
{
    return QStringLiteral("Another program wrote into the new archive before it replaced %1.")
        .arg(QDir::toNativeSeparators(archive));
}

guimisc::dialog::WaitDialog* visibleWaitDialog(QString* message = nullptr)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto dialog = qobject_cast<guimisc::dialog::WaitDialog*>(widget);
        if (dialog && dialog->isVisible()) {
            if (message) {
                message->clear();
                for (QLabel* label : dialog->findChildren<QLabel*>()) {
                    *message += label->text();
                }
            }
            return dialog;
        }
    }
    return nullptr;
}

class ArchiveFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_bin = m_dir.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkdir(m_bin));
        m_oldPath = qgetenv("PATH");
        m_window = std::make_unique<TestMainWindow>(QStringLiteral("faultspace"));
        m_project = std::make_unique<TestProject>(m_dir.filePath(QStringLiteral("work")),
                                                  m_window.get());
        TestItem* item = m_project->root()->addTopLevel(QStringLiteral("points"));
        item->setFilename("points.bin");
        item->payload = "some points";
        ASSERT_TRUE(m_project->save());

        // A good archive made by the real tool is what a failed pack must not harm.
        m_archive = m_dir.filePath(QStringLiteral("river.cmvn"));
        ASSERT_TRUE(m_project->zipTo(m_archive));
        m_good = readFile(m_archive);
        ASSERT_FALSE(m_good.isEmpty());
    }
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        m_project.reset();
        EXPECT_TRUE(workspaceEntries().isEmpty()) << workspaceEntries().join(' ').toStdString();
        m_window.reset();
    }

    // Puts a fake "zip" running `body` (a shell script) first on PATH.
    void fakeZip(const QByteArray& body, bool alone = false)
    {
        QFile script(QDir(m_bin).filePath(QStringLiteral("zip")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                              | QFileDevice::ExeOther);
        qputenv("PATH", alone ? QFile::encodeName(m_bin)
                              : QFile::encodeName(m_bin) + ":" + m_oldPath);
    }
    QStringList workspaceEntries() const
    {
        return m_window->workspace()->workspace().entryList(QDir::AllEntries
                                                            | QDir::NoDotAndDotDot
                                                            | QDir::Hidden);
    }
    void expectOldArchiveAndNoLeftovers()
    {
        EXPECT_EQ(readFile(m_archive), m_good);
        EXPECT_TRUE(workspaceEntries().isEmpty()) << workspaceEntries().join(' ').toStdString();
        EXPECT_EQ(m_project->filename(), m_archive);
    }
    // True when `other` was made, on a file system other than that of the test's folder.
    bool onAnotherFileSystem(const QTemporaryDir& other) const
    {
        struct stat here {};
        struct stat there {};
        return other.isValid() && ::stat(QFile::encodeName(m_dir.path()).constData(), &here) == 0
               && ::stat(QFile::encodeName(other.path()).constData(), &there) == 0
               && here.st_dev != there.st_dev;
    }
    // A save over the archive that another program's write into the new archive stops: no
    // box, the failure says so, and the earlier archive stays with nothing left beside it.
    void expectSaveStoppedByAWriteIntoTheNewArchive()
    {
        guimisc::UserDialogScript script;
        EXPECT_FALSE(m_project->zipTo(m_archive));
        EXPECT_TRUE(script.records().empty());
        EXPECT_EQ(m_project->zipFailure(), writtenIntoBefore(m_archive));
        expectOldArchiveAndNoLeftovers();
    }

    QTemporaryDir m_dir;
    QString m_bin;
    QByteArray m_oldPath;
    std::unique_ptr<TestMainWindow> m_window;
    std::unique_ptr<TestProject> m_project;
    QString m_archive;
    QByteArray m_good;
};

} // namespace

TEST_F(ArchiveFaultTest, AToolThatFailsOrDiesLeavesTheOldArchive)
{
    // $2 is the archive; the tool's own temporary file lies beside it.
    const QByteArray failures[] = {
        "exit 1",
        "echo x > \"$(dirname \"$2\")/ziAb12Cd\"\nkill -9 $$",
        "printf 'PK\\003\\004half' > \"$2\"\necho x > \"$(dirname \"$2\")/ziaXYZ\"\nexit 2",
    };
    for (const QByteArray& body : failures) {
        fakeZip(body);
        EXPECT_FALSE(m_project->zipTo(m_archive)) << body.constData();
        expectOldArchiveAndNoLeftovers();
    }
}

TEST_F(ArchiveFaultTest, AnEmptyArchiveFromATrustingToolIsNoSuccess)
{
    fakeZip(": > \"$2\"\nexit 0");
    EXPECT_FALSE(m_project->zipTo(m_archive));
    expectOldArchiveAndNoLeftovers();
}

TEST_F(ArchiveFaultTest, AMissingToolFailsAtOnce)
{
    fakeZip("exit 0", true);
    QFile::remove(QDir(m_bin).filePath(QStringLiteral("zip")));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(m_project->zipTo(m_archive));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(visibleWaitDialog(), nullptr);
    expectOldArchiveAndNoLeftovers();
}

TEST_F(ArchiveFaultTest, ASlowToolGetsTheWaitDialogOnlyAfterThreeSeconds)
{
    fakeZip("sleep 5\nexec \"$REAL_ZIP\" \"$@\"");
    qputenv("REAL_ZIP", "/usr/bin/zip");
    m_project->mainfile()->setModified(true);
    bool dialogEarly = true;
    QString message;
    // Timers fire only while the project turns the event loop: the first one once the
    // first three seconds of waiting are over, the second one while the dialog shows.
    QTimer::singleShot(1000, [&] { dialogEarly = visibleWaitDialog() != nullptr; });
    QTimer::singleShot(3500, [&] { visibleWaitDialog(&message); });
    EXPECT_TRUE(m_project->zipTo(m_archive));
    qunsetenv("REAL_ZIP");
    EXPECT_FALSE(dialogEarly);
    EXPECT_EQ(message, QStringLiteral("Saving project file..."));
    EXPECT_EQ(visibleWaitDialog(), nullptr);
    EXPECT_FALSE(readFile(m_archive).isEmpty());
}

TEST_F(ArchiveFaultTest, CancellingTheWaitKillsTheToolAndKeepsTheOldArchive)
{
    fakeZip("exec sleep 60");
    QElapsedTimer clock;
    qint64 cancelledAt = -1;
    QTimer::singleShot(3500, [&] {
        if (auto dialog = visibleWaitDialog()) {
            cancelledAt = clock.elapsed();
            dialog->reject();
        }
    });
    clock.start();
    EXPECT_FALSE(m_project->zipTo(m_archive));
    ASSERT_GE(cancelledAt, 0) << "no wait dialog was shown";
    EXPECT_LT(clock.elapsed() - cancelledAt, 1000);
    EXPECT_FALSE(m_project->zipFailureReported()) << "a cancel tells the user nothing";
    expectOldArchiveAndNoLeftovers();
}

TEST_F(ArchiveFaultTest, ATargetTakenByAFolderCannotBeOverwritten)
{
    const QString folder = m_dir.filePath(QStringLiteral("taken.cmvn"));
    ASSERT_TRUE(QDir().mkdir(folder));
    guimisc::UserDialogScript script;
    EXPECT_FALSE(m_project->zipTo(folder));
    ASSERT_EQ(script.records().size(), 1u);
    EXPECT_EQ(script.records()[0].kind, guimisc::UserDialogs::Kind::Critical);
    EXPECT_EQ(script.records()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(script.records()[0].text,
              QStringLiteral("Could not overwrite %1.").arg(QDir::toNativeSeparators(folder)));
    EXPECT_TRUE(m_project->zipFailureReported()) << "the caller adds no second box";
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(m_project->filename(), m_archive);
    ASSERT_TRUE(m_project->zipTo(m_archive));
    EXPECT_FALSE(m_project->zipFailureReported());
}

namespace {

// The one box a failed replacement shows: "Could not overwrite <archive>."
void expectCouldNotOverwrite(const guimisc::UserDialogScript& script, const QString& archive)
{
    ASSERT_EQ(script.records().size(), 1u);
    EXPECT_EQ(script.records()[0].kind, guimisc::UserDialogs::Kind::Critical);
    EXPECT_EQ(script.records()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(script.records()[0].text,
              QStringLiteral("Could not overwrite %1.").arg(QDir::toNativeSeparators(archive)));
}

} // namespace

// Another program writes the archive while the save packs (the zip tool is a second
// program here, and so is what it runs first): the save does not put its archive over that
// program's work, says that it could not overwrite the archive and leaves that program's
// file as it left it.
TEST_F(ArchiveFaultTest, AnArchiveAnotherProgramWritesWhileTheSavePacksIsNotOverwritten)
{
    qputenv("REAL_ZIP", "/usr/bin/zip");
    qputenv("ARCHIVE", QFile::encodeName(m_archive));
    const QString theirs = m_dir.filePath(QStringLiteral("theirs"));
    qputenv("THEIRS", QFile::encodeName(theirs));
    struct Case {
        const char* what;
        QByteArray script;
        QByteArray left; // what the archive holds afterwards ("-" for no file)
    };
    const Case cases[] = {
        {"grown", "printf more >> \"$ARCHIVE\"", m_good + "more"},
        {"replaced", "printf theirs > \"$THEIRS\" && mv \"$THEIRS\" \"$ARCHIVE\"", "theirs"},
        {"removed", "rm \"$ARCHIVE\"", "-"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(m_archive, m_good));
        fakeZip(c.script + "\nexec \"$REAL_ZIP\" \"$@\"");
        guimisc::UserDialogScript script;
        EXPECT_FALSE(m_project->zipTo(m_archive)) << c.what;
        expectCouldNotOverwrite(script, m_archive);
        if (c.left == "-") {
            EXPECT_FALSE(QFileInfo::exists(m_archive)) << c.what;
        } else {
            EXPECT_EQ(readFile(m_archive), c.left) << c.what;
        }
        EXPECT_TRUE(workspaceEntries().isEmpty()) << workspaceEntries().join(' ').toStdString();
        EXPECT_EQ(m_project->filename(), m_archive);
    }

    // A new archive that another program makes meanwhile.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.cmvn"));
    qputenv("ARCHIVE", QFile::encodeName(fresh));
    fakeZip("printf theirs > \"$ARCHIVE\"\nexec \"$REAL_ZIP\" \"$@\"");
    guimisc::UserDialogScript script;
    EXPECT_FALSE(m_project->zipTo(fresh));
    expectCouldNotOverwrite(script, fresh);
    EXPECT_EQ(readFile(fresh), "theirs");
    EXPECT_EQ(m_project->filename(), m_archive);
    for (const char* name : {"REAL_ZIP", "ARCHIVE", "THEIRS"}) {
        qunsetenv(name);
    }
}

// A pipe or a device at the archive's name (or where its link leads) is no archive of the
// user's: it is not replaced, and the save says so at once.
TEST_F(ArchiveFaultTest, ATargetThatIsNoRegularFileIsNotReplaced)
{
    QStringList targets;
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.cmvn"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    targets << pipe;
    const QString link = m_dir.filePath(QStringLiteral("link.cmvn"));
    ASSERT_TRUE(QFile::link(pipe, link));
    targets << link;
    const QString device = m_dir.filePath(QStringLiteral("null.cmvn"));
    if (::geteuid() == 0) {
        // A node of the null device of its own, so that nothing of the system's is at stake.
        ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        targets << device;
    }
    for (const QString& target : targets) {
        guimisc::UserDialogScript script;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(m_project->zipTo(target)) << target.toStdString();
        EXPECT_LT(clock.elapsed(), 10000);
        expectCouldNotOverwrite(script, target);
        EXPECT_TRUE(m_project->zipFailureReported());
    }
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    if (targets.contains(device)) {
        ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
    EXPECT_EQ(m_project->filename(), m_archive);
}

// The new archive is on the disk before it replaces the earlier one and its folder after
// the rename, so that a power cut leaves the one or the other under the archive's name.
TEST_F(ArchiveFaultTest, TheArchiveIsOnTheDiskBeforeAndAfterItReplacesTheEarlierOne)
{
    common::test::DiskSyncRecorder disk;
    // What the items write in the work folder is packed into the archive: it is not flushed
    // file by file.
    const QString member = m_project->absoluteFileName(QStringLiteral("points.bin"));
    common::io::SafeFileWriter::writeBinary(QFile::encodeName(member).toStdString(),
                                            [](std::ostream& out) { out << "other points"; });
    for (const auto& event : disk.events()) {
        EXPECT_EQ(event.kind, common::test::DiskSyncRecorder::Event::Rename) << event.path;
    }
    ASSERT_TRUE(m_project->zipTo(m_archive));
    const int renamed = disk.renameTo(m_archive.toStdString());
    ASSERT_GE(renamed, 0);
    EXPECT_GE(disk.syncOfRenamedFile(renamed), 0) << "the archive is flushed before the rename";
    EXPECT_GT(disk.syncOf(m_dir.path().toStdString(), renamed), renamed)
        << "the folder is flushed after the rename";
}

TEST_F(ArchiveFaultTest, AnArchiveOnAnotherFileSystemIsReplacedWhole)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/brask-XXXXXX"));
    if (!onAnotherFileSystem(other)) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    const QString archive = other.filePath(QStringLiteral("river.cmvn"));
    {
        QFile old(archive);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older archive");
    }
    common::test::DiskSyncRecorder disk;
    ASSERT_TRUE(m_project->zipTo(archive));
    // The copy beside the archive is on the disk before it replaces it, and the folder after.
    const int renamed = disk.renameTo(archive.toStdString());
    ASSERT_GE(renamed, 0);
    EXPECT_GE(disk.syncOfRenamedFile(renamed), 0);
    EXPECT_GT(disk.syncOf(other.path().toStdString(), renamed), renamed);
    EXPECT_EQ(membersOf(archive), membersOf(m_archive)) << "the same tree packs to the same members";
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"river.cmvn"}));
}

// The folder a save packs in is locked as a work folder is, and named as one: a start's
// clean-up while the save runs leaves it be, and the folder a program killed while packing
// leaves behind (its lock free, half an archive and the tool's temporary file in it) goes at
// the next start, unless another program holds its lock.
TEST_F(ArchiveFaultTest, AStartRemovesTheFolderOfAKilledSaveAndNotThatOfASaveUnderWay)
{
    const QString seen = m_dir.filePath(QStringLiteral("seen"));
    const QString go = m_dir.filePath(QStringLiteral("go"));
    qputenv("SEEN", QFile::encodeName(seen));
    qputenv("GO", QFile::encodeName(go));
    qputenv("REAL_ZIP", "/usr/bin/zip");
    // $2 is the archive, in the folder of the save. The tool tells which folder and waits
    // (at most 30 s) for the start made meanwhile before it packs.
    fakeZip("d=$(dirname \"$2\")\n"
            "printf 'PK\\003\\004half' > \"$d/ziAb12Cd\"\n"
            "echo \"$d\" > \"$SEEN.part\" && mv \"$SEEN.part\" \"$SEEN\"\n"
            "i=0\n"
            "while [ ! -e \"$GO\" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i + 1)); done\n"
            "exec \"$REAL_ZIP\" \"$@\"");
    const mvc::proj::ProjectWorkspace* workspace = m_window->workspace();
    QString folder;
    bool lockFreeMeanwhile = true;
    int removedMeanwhile = -1;
    bool keptMeanwhile = false;
    // Another start, in a thread of its own, while this one waits for the tool.
    std::thread startMeanwhile([&] {
        for (int i = 0; i < 3000 && !QFileInfo::exists(seen); ++i) {
            QThread::msleep(10);
        }
        folder = QString::fromLocal8Bit(readFile(seen)).trimmed();
        if (!folder.isEmpty()) {
            lockFreeMeanwhile = lockableByAnotherProgram(folder + "/lock");
            removedMeanwhile = workspace->removeAbandonedWorkFolders();
            keptMeanwhile = QFileInfo(folder + "/ziAb12Cd").isFile();
        }
        writeFile(go, "");
    });
    const bool saved = m_project->zipTo(m_archive);
    startMeanwhile.join();
    for (const char* name : {"SEEN", "GO", "REAL_ZIP"}) {
        qunsetenv(name);
    }
    ASSERT_FALSE(folder.isEmpty()) << "the tool did not run";
    EXPECT_EQ(QFileInfo(folder).absolutePath(), workspace->workspace().absolutePath());
    EXPECT_FALSE(lockFreeMeanwhile);
    EXPECT_EQ(removedMeanwhile, 0);
    EXPECT_TRUE(keptMeanwhile);
    EXPECT_TRUE(saved);
    const QString earlier = m_dir.filePath(QStringLiteral("earlier.cmvn"));
    ASSERT_TRUE(writeFile(earlier, m_good));
    EXPECT_EQ(membersOf(m_archive), membersOf(earlier)) << "the same tree packs to the same members";
    EXPECT_FALSE(QFileInfo::exists(folder));

    // What a killed save leaves (the folder it made and locked, with its mark), under the
    // name this save had, and a second such folder whose lock another program holds. A
    // folder of that kind from an earlier build, whose "lock" is empty, is not known to be
    // the program's: it stays.
    const QString held = mvc::proj::Project::newWorkfolderName(workspace->workspace().path());
    const QString earlierBuild =
        mvc::proj::Project::newWorkfolderName(workspace->workspace().path());
    for (const QString& left : {folder, held}) {
        mvc::proj::WorkFolderLock lock;
        ASSERT_TRUE(lock.acquire(left));
        ASSERT_TRUE(writeFile(left + "/ziAb12Cd", "PK\003\004half"));
    }
    ASSERT_TRUE(QDir().mkdir(earlierBuild));
    ASSERT_TRUE(writeFile(earlierBuild + "/lock", ""));
    ASSERT_TRUE(writeFile(earlierBuild + "/ziAb12Cd", "PK\003\004half"));
    QProcess holder;
    ASSERT_TRUE(holdLockInAnotherProgram(holder, held + "/lock"));
    EXPECT_EQ(workspace->removeAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(held + "/ziAb12Cd").isFile());

    // Killed, the holder lets go: the next start removes that one too.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(workspace->removeAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo(earlierBuild + "/ziAb12Cd").isFile());
    QDir(earlierBuild).removeRecursively();
}

namespace {

// For the length of a scope this thread goes without the rights by which root reads any
// folder (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that a folder of write and search rights
// only is as unreadable to the save as it is to any other user. Nothing to lower for others.
class WithoutReadingAnyFolder {
public:
    WithoutReadingAnyFolder()
    {
        m_lowered = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (m_lowered) {
            __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
        }
    }
    ~WithoutReadingAnyFolder()
    {
        if (m_lowered) {
            ::syscall(SYS_capset, &m_header, m_saved);
        }
    }
    WithoutReadingAnyFolder(const WithoutReadingAnyFolder&) = delete;
    WithoutReadingAnyFolder& operator=(const WithoutReadingAnyFolder&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

} // namespace

// Once the new archive is renamed over the earlier one the save has succeeded, though the
// folder cannot be flushed after it: one that cannot be opened for reading (write and search
// rights only) or a file system that flushes no folder. No box, and the project is the
// archive's.
TEST_F(ArchiveFaultTest, ASaveIntoAFolderThatCannotBeReadOrFlushedSucceeds)
{
    const QString folder = m_dir.filePath(QStringLiteral("drop"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString archive = folder + QStringLiteral("/river.cmvn");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0333), 0);
    bool saved = false;
    bool unreadable = false;
    guimisc::UserDialogScript script;
    {
        const WithoutReadingAnyFolder user;
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        unreadable = fd < 0;
        if (fd >= 0) {
            ::close(fd);
        }
        saved = unreadable && m_project->zipTo(archive);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    if (unreadable) {
        EXPECT_TRUE(saved);
        EXPECT_EQ(m_project->filename(), archive);
        EXPECT_EQ(membersOf(archive), membersOf(m_archive));
    }
    for (const int error : {EINVAL, ENOTSUP}) {
        ASSERT_TRUE(writeFile(m_archive, "an older archive"));
        common::test::DiskSyncRecorder disk;
        disk.failFolderSyncs(error);
        EXPECT_TRUE(m_project->zipTo(m_archive)) << error;
        EXPECT_NE(readFile(m_archive), "an older archive");
        EXPECT_EQ(m_project->filename(), m_archive);
    }
    EXPECT_TRUE(script.records().empty());
    EXPECT_FALSE(m_project->zipFailureReported());
    if (!unreadable) {
        GTEST_SKIP() << "this user reads a folder of mode 0333";
    }
}

// Another program writes into the new archive after the tool packed it and before it replaces
// the earlier one (past its end, as pwrite may): the save fails naming the archive, which keeps
// its earlier bytes.
TEST_F(ArchiveFaultTest, ANewArchiveAnotherProgramWroteIntoIsNotPutInPlace)
{
    common::test::DiskSyncRecorder disk;
    disk.beforeSync([](const std::string& flushed) {
        if (QString::fromStdString(flushed).endsWith(QStringLiteral("/project.zip"))) {
            EXPECT_TRUE(common::test::DiskSyncRecorder::writePastEnd(flushed)) << flushed;
        }
    });
    expectSaveStoppedByAWriteIntoTheNewArchive();
}

namespace {

// Another program's write of as many bytes as the file at `path` holds, over it.
void rewriteInItsSize(const std::string& path)
{
    EXPECT_TRUE(common::test::DiskSyncRecorder::rewriteInItsSize(path)) << path;
}

// Renames a file of another program's, of the same size as the file at `path`, over it.
void renameTheirsOver(const std::string& path)
{
    const QString theirs = QFileInfo(QString::fromStdString(path)).absolutePath() + QStringLiteral("/theirs");
    ASSERT_TRUE(writeFile(theirs, QByteArray(static_cast<int>(QFileInfo(QString::fromStdString(path)).size()), 'T')));
    ASSERT_EQ(std::rename(QFile::encodeName(theirs).constData(), path.c_str()), 0);
}

QString canonicalFolder(const QString& folder)
{
    return QFileInfo(folder).canonicalFilePath();
}

} // namespace

// The new archive's folder cannot be flushed after the rename (an error of the disk): the
// archive holds the new members and is the project's file, and the save says exactly that
// rather than that it could not overwrite the archive; no box of its own.
TEST_F(ArchiveFaultTest, AFolderFlushFailingAfterTheRenameIsToldAsSuch)
{
    const QString other = m_dir.filePath(QStringLiteral("other.cmvn"));
    ASSERT_TRUE(writeFile(other, "an older archive"));
    guimisc::UserDialogScript script;
    {
        common::test::DiskSyncRecorder disk;
        disk.failFolderSyncs(EIO);
        EXPECT_FALSE(m_project->zipTo(other));
    }
    EXPECT_TRUE(m_project->archiveReplaced());
    EXPECT_FALSE(m_project->zipFailureReported());
    EXPECT_EQ(m_project->zipFailure(),
              QStringLiteral("%1 was replaced by the new archive, but the system could not confirm that it is on "
                             "the disk. Save the project again.")
                  .arg(QDir::toNativeSeparators(other)));
    EXPECT_TRUE(script.records().empty());
    EXPECT_EQ(membersOf(other), membersOf(m_archive)) << "the archive holds the project";
    EXPECT_EQ(m_project->filename(), other);
    EXPECT_TRUE(workspaceEntries().isEmpty()) << workspaceEntries().join(' ').toStdString();

    // Confirmed on the disk, the same save succeeds.
    EXPECT_TRUE(m_project->zipTo(other));
    EXPECT_TRUE(m_project->archiveReplaced());
    EXPECT_TRUE(m_project->zipFailure().isEmpty());
}

// Another program renames its file over the archive while the folder is flushed, right after
// the save put its own there: the save is no success and that program's file stays.
TEST_F(ArchiveFaultTest, AnArchiveReplacedRightAfterTheRenameIsNoSuccess)
{
    const std::string folder = canonicalFolder(m_dir.path()).toStdString();
    const std::string archive = QFile::encodeName(m_archive).toStdString();
    common::test::DiskSyncRecorder disk;
    int replaced = 0;
    disk.beforeSync([&](const std::string& flushed) {
        if (flushed == folder && replaced++ == 0) {
            renameTheirsOver(archive);
        }
    });
    guimisc::UserDialogScript script;
    EXPECT_FALSE(m_project->zipTo(m_archive));
    EXPECT_EQ(replaced, 1);
    expectCouldNotOverwrite(script, m_archive);
    EXPECT_FALSE(m_project->archiveReplaced());
    EXPECT_EQ(readFile(m_archive), QByteArray(readFile(m_archive).size(), 'T'));
    EXPECT_EQ(m_project->filename(), m_archive);
}

// Another program finds the new archive once it is packed and, before it replaces the
// earlier one, writes as many bytes into it as it holds, or renames its own file of that
// size over it: the size tells nothing, the file's identity and change time do. Nothing is
// put in place; the earlier archive stays.
TEST_F(ArchiveFaultTest, ANewArchiveRewrittenInItsSizeOrReplacedIsNotPutInPlace)
{
    for (auto intrude : {rewriteInItsSize, renameTheirsOver}) {
        common::test::DiskSyncRecorder disk;
        int intruded = 0;
        disk.beforeSync([&](const std::string& flushed) {
            if (QString::fromStdString(flushed).endsWith(QStringLiteral("/project.zip"))) {
                ++intruded;
                intrude(flushed);
            }
        });
        expectSaveStoppedByAWriteIntoTheNewArchive();
        EXPECT_EQ(intruded, 1);
    }
}

// On another file system the archive is copied beside the earlier one first. A write of
// another program's into that copy, of its size, is found by the copy's bytes, and a folder
// swapped for another while the copy is made stops the save; either way the earlier archive
// stays, checked by the zip tool itself, and the copy goes from the folder it was made in.
TEST_F(ArchiveFaultTest, ACopyOnAnotherFileSystemThatIsWrittenIntoOrWhoseFolderIsSwappedIsNotPutInPlace)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/brask-XXXXXX"));
    if (!onAnotherFileSystem(other)) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    const QString folder = other.filePath(QStringLiteral("drop"));
    const QString moved = other.filePath(QStringLiteral("moved"));
    const QString archive = folder + QStringLiteral("/river.cmvn");
    const std::string copies = canonicalFolder(other.path()).toStdString();
    const std::function<void(const std::string&)> intrusions[] = {
        rewriteInItsSize,
        [&](const std::string&) {
            ASSERT_TRUE(QDir().rename(folder, moved));
            ASSERT_TRUE(QDir().mkdir(folder));
        },
    };
    for (const auto& intrude : intrusions) {
        QDir(folder).removeRecursively();
        QDir(moved).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(QFile::copy(m_archive, archive));
        common::test::DiskSyncRecorder disk;
        int intruded = 0;
        disk.beforeSync([&](const std::string& flushed) {
            const QString name = QFileInfo(QString::fromStdString(flushed)).fileName();
            if (flushed.rfind(copies, 0) == 0 && name.startsWith(QStringLiteral("tmp"))) {
                ++intruded;
                intrude(flushed);
            }
        });
        guimisc::UserDialogScript script;
        EXPECT_FALSE(m_project->zipTo(archive));
        EXPECT_EQ(intruded, 1);
        const bool swapped = QFileInfo::exists(moved);
        const QString earlier = swapped ? moved + QStringLiteral("/river.cmvn") : archive;
        EXPECT_EQ(readFile(earlier), m_good);
        QProcess test;
        test.start(QStringLiteral("unzip"), {QStringLiteral("-tqq"), earlier});
        ASSERT_TRUE(test.waitForFinished(60000));
        EXPECT_EQ(test.exitCode(), 0) << "unzip -t passes the earlier archive";
        EXPECT_EQ(QDir(swapped ? moved : folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("river.cmvn")});
        if (swapped) {
            EXPECT_TRUE(QDir(folder).isEmpty());
            expectCouldNotOverwrite(script, archive);
        } else {
            EXPECT_EQ(m_project->zipFailure(), writtenIntoBefore(archive));
        }
        EXPECT_EQ(m_project->filename(), m_archive);
    }
}

// A link made at the archive's name while a first save packs, or a link at it turned to
// another archive meanwhile, would send the new archive where the name no longer leads while
// the save reports success: the save is refused as for a changed archive, and the files on
// both sides and the links stay as they were.
TEST_F(ArchiveFaultTest, ALinkMadeOrTurnedWhileTheSavePacksSendsNoArchiveElsewhere)
{
    qputenv("REAL_ZIP", "/usr/bin/zip");
    // A save to `at` while the tool, before it packs, runs `ln` to make `at` a link to `to`.
    const auto saveWhileLinking = [this](const QByteArray& ln, const QString& at, const QString& to) {
        qputenv("LINK", QFile::encodeName(at));
        qputenv("TO", QFile::encodeName(to));
        fakeZip(ln + " \"$TO\" \"$LINK\"\nexec \"$REAL_ZIP\" \"$@\"");
        guimisc::UserDialogScript script;
        EXPECT_FALSE(m_project->zipTo(at));
        expectCouldNotOverwrite(script, at);
    };
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.cmvn"));
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere.cmvn"));
    saveWhileLinking("ln -s", fresh, elsewhere);
    EXPECT_TRUE(QFileInfo(fresh).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "no archive went where the link leads";

    const QString link = m_dir.filePath(QStringLiteral("link.cmvn"));
    const QString second = m_dir.filePath(QStringLiteral("second.cmvn"));
    ASSERT_TRUE(writeFile(second, "a second archive"));
    ASSERT_TRUE(QFile::link(m_archive, link));
    saveWhileLinking("ln -sfn", link, second);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), second);
    EXPECT_EQ(readFile(second), "a second archive");
    expectOldArchiveAndNoLeftovers();
    for (const char* name : {"REAL_ZIP", "LINK", "TO"}) {
        qunsetenv(name);
    }
}

// Another program renames its own file over the new archive inside the rename that puts it
// in place, after every check: its file takes the archive's place for an instant. The save
// takes it out at once, puts the earlier archive back and says that another program wrote
// into the new one; nothing is left beside the archive.
TEST_F(ArchiveFaultTest, AFileRenamedOverTheNewArchiveAtTheRenameLeavesTheEarlierOne)
{
    const QStringList beside = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    common::test::DiskSyncRecorder disk;
    int intruded = 0;
    disk.beforeRename([&](const std::string& from) {
        if (QString::fromStdString(from).endsWith(QStringLiteral("/project.zip")) && intruded++ == 0) {
            renameTheirsOver(from);
        }
    });
    expectSaveStoppedByAWriteIntoTheNewArchive();
    EXPECT_EQ(intruded, 1);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), beside);
}
