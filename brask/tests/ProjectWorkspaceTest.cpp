// The workspace's clean-up at a program's start: the work folders whose lock no program
// holds go; those held by a project of this program or by another program stay, and so does
// everything that is not a work folder of the workspace. The lock itself is checked by
// util-linux's flock, a second program that knows nothing of this one.
#include "BraskTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>

using namespace brasktest;

namespace {

// 32 lower-case hexadecimal digits, as the program names its work folders.
QString hexName(char digit)
{
    return QString(32, QLatin1Char(digit));
}

// A folder at `path` holding some content and, when `withLock`, a file "lock".
void makeFolder(const QString& path, bool withLock = true)
{
    ASSERT_TRUE(QDir().mkpath(path + "/images"));
    ASSERT_TRUE(writeFile(path + "/images/a.png", "png"));
    if (withLock) {
        ASSERT_TRUE(writeFile(path + "/lock", ""));
    }
}

// Removes the folder when the test ends, after the projects made later (QDir removes
// links, not what they lead to).
struct FolderRemover {
    QString path;
    ~FolderRemover() { QDir(path).removeRecursively(); }
};

} // namespace

TEST(ProjectWorkspaceTest, OnlyWorkFoldersNoProgramHoldsAreRemoved)
{
    QTemporaryDir outsideDir;
    TestMainWindow window(QStringLiteral("cleanup_workspace"));
    const QDir workspace = window.workspace()->workspace();
    const FolderRemover removeAfterwards{workspace.absolutePath()};
    const auto inWorkspace = [&workspace](const QString& name) {
        return workspace.absoluteFilePath(name);
    };

    // Held: by a project of this program, and by another program (until it is killed).
    TestProject live(inWorkspace(hexName('1')), &window);
    ASSERT_TRUE(live.isLocked());
    EXPECT_FALSE(lockableByAnotherProgram(live.workFolder() + "/lock"));
    const QString other = inWorkspace(hexName('2'));
    makeFolder(other);
    QProcess holder;
    ASSERT_TRUE(holdLockInAnotherProgram(holder, other + "/lock"));

    // Abandoned: with a free lock, without a lock file, and one a removal left half done.
    makeFolder(inWorkspace(hexName('3')));
    makeFolder(inWorkspace(hexName('4')), false);
    makeFolder(inWorkspace(".removing-" + hexName('5')));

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

    EXPECT_EQ(window.workspace()->removeAbandonedWorkFolders(), 2);
    QStringList expected = untouched;
    expected << hexName('1') << hexName('2') << hexName('6') << hexName('7') << hexName('8');
    expected.sort();
    EXPECT_EQ(workspace.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name),
              expected);
    EXPECT_TRUE(QFileInfo(other + "/images/a.png").isFile());
    EXPECT_EQ(readFile(outside + "/images/a.png"), "png");
    EXPECT_TRUE(QFileInfo(outside + "/lock").isFile());
    EXPECT_TRUE(QFileInfo(linkedLock + "/lock").isSymLink());
    EXPECT_TRUE(QFileInfo(live.workFolder() + "/lock").isFile());

    // The other program ends without letting go: the system releases its lock.
    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(window.workspace()->removeAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_FALSE(lockableByAnotherProgram(live.workFolder() + "/lock"));
}
