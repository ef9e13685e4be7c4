// The workspace's clean-up at a program's start: the work folders this program made and no
// program holds any more go; those held by a project of this program or by another program
// stay, and so does everything that is not a work folder this program made, however it is
// named: the workspace is the user's to choose. The lock itself is checked by util-linux's
// flock, a second program that knows nothing of this one.
#include "BraskTestSupport.h"

#include "brask/proj/WorkFolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

using namespace brasktest;
using mvc::proj::WorkFolderLock;

namespace {

// 32 lower-case hexadecimal digits, as the program names its work folders.
QString hexName(char digit)
{
    return QString(32, QLatin1Char(digit));
}

// A folder at `path` holding some content and, when `withLock`, an empty file "lock" (what
// an earlier build made, or a user's own file of that name).
void makeFolder(const QString& path, bool withLock = true)
{
    ASSERT_TRUE(QDir().mkpath(path + "/images"));
    ASSERT_TRUE(writeFile(path + "/images/a.png", "png"));
    if (withLock) {
        ASSERT_TRUE(writeFile(path + "/lock", ""));
    }
}

// What a program of this build that ended without closing its project leaves: a work
// folder that it made and locked, with some content, its lock free.
void makeAbandonedWorkFolder(const QString& path)
{
    WorkFolderLock lock;
    ASSERT_TRUE(lock.acquire(path));
    ASSERT_TRUE(QDir().mkpath(path + "/images"));
    ASSERT_TRUE(writeFile(path + "/images/a.png", "png"));
}

// Removes the folder when the test ends, after the projects made later (QDir removes
// links, not what they lead to).
struct FolderRemover {
    QString path;
    ~FolderRemover() { QDir(path).removeRecursively(); }
};

QStringList entriesOf(const QDir& folder)
{
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name);
}

class ProjectWorkspaceTest : public ::testing::Test {
protected:
    void TearDown() override { WorkFolderLock::setOpenedHookForTesting(nullptr); }

    QString inWorkspace(const QString& name)
    {
        return m_window.workspace()->workspace().absoluteFilePath(name);
    }

    TestMainWindow m_window{QStringLiteral("cleanup_workspace")};
    FolderRemover m_removeAfterwards{m_window.workspace()->workspace().absolutePath()};
};

} // namespace

TEST_F(ProjectWorkspaceTest, OnlyWorkFoldersNoProgramHoldsAreRemoved)
{
    QTemporaryDir outsideDir;
    const QDir workspace = m_window.workspace()->workspace();

    // Held: by a project of this program, and by another program (until it is killed).
    TestProject live(inWorkspace(hexName('1')), &m_window);
    ASSERT_TRUE(live.isLocked());
    EXPECT_FALSE(lockableByAnotherProgram(live.workFolder() + "/lock"));
    const QString other = inWorkspace(hexName('2'));
    makeAbandonedWorkFolder(other);
    QProcess holder;
    ASSERT_TRUE(holdLockInAnotherProgram(holder, other + "/lock"));

    // Abandoned: with a free lock, and one a removal left half done.
    makeAbandonedWorkFolder(inWorkspace(hexName('3')));
    makeAbandonedWorkFolder(inWorkspace(hexName('5')));
    ASSERT_TRUE(QDir().rename(inWorkspace(hexName('5')), inWorkspace(".removing-" + hexName('5'))));

    // Not work folders of the workspace, or not to be followed: they all stay as they are.
    const QString outside = outsideDir.filePath(QStringLiteral("outside"));
    makeFolder(outside);
    ASSERT_TRUE(QFile::link(outside, inWorkspace(hexName('6'))));
    const QString linkedLock = inWorkspace(hexName('7'));
    makeFolder(linkedLock, false);
    ASSERT_TRUE(QFile::link(outside + "/images/a.png", linkedLock + "/lock"));
    const QStringList untouched{QStringLiteral("notes"), hexName('A'), hexName('b') + "0"};
    for (const QString& name : untouched) {
        makeFolder(inWorkspace(name));
    }
    ASSERT_TRUE(writeFile(inWorkspace(hexName('8')), "a file"));

    EXPECT_EQ(m_window.workspace()->removeAbandonedWorkFolders(), 1);
    QStringList expected = untouched;
    expected << hexName('1') << hexName('2') << hexName('6') << hexName('7') << hexName('8');
    expected.sort();
    EXPECT_EQ(entriesOf(workspace), expected);
    EXPECT_TRUE(QFileInfo(other + "/images/a.png").isFile());
    EXPECT_EQ(readFile(outside + "/images/a.png"), "png");
    EXPECT_TRUE(QFileInfo(outside + "/lock").isFile());
    EXPECT_TRUE(QFileInfo(linkedLock + "/lock").isSymLink());
    EXPECT_TRUE(QFileInfo(live.workFolder() + "/lock").isFile());

    // The other program ends without letting go: the system releases its lock.
    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(m_window.workspace()->removeAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_FALSE(lockableByAnotherProgram(live.workFolder() + "/lock"));
}

// The workspace may be a folder of the user's (Option > Preferences takes any): a folder of
// theirs named like a work folder, without a lock, with an empty one (the user's, or an
// earlier build's), with one of another user, or a copy of a work folder under another name,
// is theirs, and so is a ".removing-" folder that holds no mark of this program.
TEST_F(ProjectWorkspaceTest, TheUsersFoldersNamedLikeWorkFoldersAreLeftAlone)
{
    const QStringList users{hexName('4'), hexName('9'), hexName('c'), hexName('d'),
                            ".removing-" + hexName('e'), ".removing-" + hexName('f')};
    makeFolder(inWorkspace(hexName('4')), false);
    ASSERT_TRUE(writeFile(inWorkspace(hexName('4')) + "/thesis.txt", "chapter 1"));
    makeFolder(inWorkspace(hexName('9')));
    // A work folder copied under another name: its lock names the folder it was made as.
    makeAbandonedWorkFolder(inWorkspace(hexName('3')));
    makeFolder(inWorkspace(hexName('c')), false);
    ASSERT_TRUE(QFile::copy(inWorkspace(hexName('3')) + "/lock", inWorkspace(hexName('c')) + "/lock"));
    // A work folder whose lock has a second name elsewhere: a file that is not the folder's
    // alone.
    makeAbandonedWorkFolder(inWorkspace(hexName('d')));
    makeFolder(inWorkspace(hexName('d')), false);
    ASSERT_EQ(::link(QFile::encodeName(inWorkspace(hexName('d')) + "/lock").constData(),
                     QFile::encodeName(inWorkspace(QStringLiteral("second name"))).constData()),
              0);
    makeFolder(inWorkspace(".removing-" + hexName('e')), false);
    makeFolder(inWorkspace(".removing-" + hexName('f')));

    QStringList expected = users;
    expected << QStringLiteral("second name");
    if (::geteuid() == 0) {
        // Work folders of this program's making, but of another user: the lock, or the folder.
        const QString otherLock = inWorkspace(hexName('0'));
        makeAbandonedWorkFolder(otherLock);
        ASSERT_EQ(::chown(QFile::encodeName(otherLock + "/lock").constData(), 4242, 4242), 0);
        const QString otherFolder = inWorkspace(".removing-" + hexName('2'));
        makeAbandonedWorkFolder(inWorkspace(hexName('2')));
        ASSERT_TRUE(QDir().rename(inWorkspace(hexName('2')), otherFolder));
        ASSERT_EQ(::chown(QFile::encodeName(otherFolder).constData(), 4242, 4242), 0);
        expected << hexName('0') << ".removing-" + hexName('2');
    }
    expected.sort();

    EXPECT_EQ(m_window.workspace()->removeAbandonedWorkFolders(), 1) << "the work folder";
    EXPECT_EQ(entriesOf(m_window.workspace()->workspace()), expected);
    EXPECT_EQ(readFile(inWorkspace(hexName('4')) + "/thesis.txt"), "chapter 1");
    EXPECT_FALSE(QFileInfo::exists(inWorkspace(hexName('4')) + "/lock")) << "no lock is made";
    for (const QString& name : users) {
        EXPECT_EQ(readFile(inWorkspace(name) + "/images/a.png"), "png") << name.toStdString();
    }
}

// Between the clean-up's opening of a folder's "lock" and its taking the lock, another
// start finished that folder's removal and a program made it again under the same name and
// holds its new lock: the clean-up, which then finds the old file's lock free, must see that
// the file is no longer the folder's "lock" and leave the folder.
TEST_F(ProjectWorkspaceTest, AFolderWhoseLockWasReplacedWhileTheCleanUpOpenedItStays)
{
    const QString folder = inWorkspace(hexName('3'));
    makeAbandonedWorkFolder(folder);
    QProcess holder;
    bool replaced = false;
    WorkFolderLock::setOpenedHookForTesting([&](const QString& lockFile) {
        if (replaced) {
            return;
        }
        replaced = true;
        // The old file keeps its name elsewhere (still open in the clean-up), and the new
        // "lock", of the same mark, is held by another program.
        ASSERT_TRUE(QFile::rename(lockFile, lockFile + ".old"));
        ASSERT_TRUE(QFile::copy(lockFile + ".old", lockFile));
        ASSERT_TRUE(holdLockInAnotherProgram(holder, lockFile));
    });
    EXPECT_EQ(m_window.workspace()->removeAbandonedWorkFolders(), 0);
    WorkFolderLock::setOpenedHookForTesting(nullptr);
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(QFileInfo(folder + "/images/a.png").isFile());
    EXPECT_FALSE(lockableByAnotherProgram(folder + "/lock"));
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
}

// A program takes the lock of its work folder while a start's clean-up moves a folder of
// that name away and another program makes it again and holds its lock: the lock of the
// file that went is no lock of the folder, and the program must not take the folder for its
// own while another holds it.
TEST_F(ProjectWorkspaceTest, ALockTakenOnAFileThatIsNoLongerTheFoldersIsNotHeld)
{
    const QString folder = inWorkspace(hexName('3'));
    ASSERT_TRUE(QDir().mkdir(folder));
    QProcess holder;
    bool replaced = false;
    WorkFolderLock::setOpenedHookForTesting([&](const QString& lockFile) {
        if (replaced) {
            return;
        }
        replaced = true;
        ASSERT_TRUE(QFile::rename(lockFile, lockFile + ".old"));
        ASSERT_TRUE(holdLockInAnotherProgram(holder, lockFile));
    });
    WorkFolderLock lock;
    EXPECT_FALSE(lock.acquire(folder));
    WorkFolderLock::setOpenedHookForTesting(nullptr);
    ASSERT_TRUE(replaced);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lockableByAnotherProgram(folder + "/lock"));

    // Once the other program ends, the lock is this one's.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(lock.acquire(folder));
    EXPECT_FALSE(lockableByAnotherProgram(folder + "/lock"));
}

// The work folder a project leaves when its program is killed carries the mark; one it made
// in a folder that was there already does not, and neither goes at the next start.
TEST_F(ProjectWorkspaceTest, OnlyAFolderTheProgramMadeCarriesTheMark)
{
    const QString existing = inWorkspace(hexName('9'));
    makeFolder(existing, false);
    {
        WorkFolderLock lock;
        ASSERT_TRUE(lock.acquire(existing));
    }
    const QString made = inWorkspace(hexName('3'));
    {
        TestProject project(made, &m_window);
        ASSERT_TRUE(project.isLocked());
        // The project goes, its work folder with it, lock last.
    }
    EXPECT_FALSE(QFileInfo::exists(made));
    makeAbandonedWorkFolder(made);
    EXPECT_EQ(m_window.workspace()->removeAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(readFile(existing + "/images/a.png"), "png");
}
