// Programs that end without closing their project (a crash, SIGKILL) leave its unpacked copy
// in the workspace; the next start removes it, and never the copy of a program still running,
// nor anything of the user's in a workspace the user chose. Each program is a process of its
// own on one home folder: the program itself holds an STL surface open, the startup probe is
// the next start, and util-linux's flock tells from outside whether a work folder's lock is
// held.
#include "ProjectTestSupport.h"
#include "StartupProbeRun.h"

#include "movarin/shell/SettingsKeys.h"
#include "support/ScratchSettings.h"
#include "support/TerrainStl.h"

#include "brask/proj/WorkFolderLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace varnel::test {
namespace {

bool lockableByAnotherProgram(const QString& lockFile)
{
    return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"),
                                                       lockFile, QStringLiteral("true")})
           == 0;
}

// What a program of this build that was killed leaves: a work folder it made and locked,
// with its files, the lock free.
void leaveAbandonedWorkFolder(const QString& path, int files = 1)
{
    mvc::proj::WorkFolderLock lock;
    ASSERT_TRUE(lock.acquire(path));
    ASSERT_TRUE(QDir().mkpath(path + "/tins"));
    for (int i = 0; i < files; ++i) {
        const QString folder = path + "/tins/" + QString::number(i / 1000);
        if (i % 1000 == 0) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        ASSERT_TRUE(writeFileBytes(folder + "/" + QString::number(i) + ".tin", QByteArray(64, 'x')));
    }
}

class AbandonedWorkFolderTest : public ScratchSettingsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_files.isValid());
        ScratchSettings::writeStartupDefaults();
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("HOME", m_scratch.homePath());
        m_environment.insert("XDG_CONFIG_HOME", m_scratch.homePath() + "/.config");
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_workspace = m_scratch.homePath() + "/.movarin_workspace";
    }

    /// The work folders in the workspace, sorted.
    QStringList workFolders() const
    {
        return QDir(m_workspace).entryList({QStringLiteral("????????????????????????????????")},
                                           QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    /// One start of the program that ends as soon as its window is up.
    void startAndEnd()
    {
        QProcess probe;
        probe.setProcessEnvironment(m_environment);
        probe.start(QStringLiteral(MOVARIN_STARTUP_PROBE), QStringList());
        ASSERT_TRUE(probe.waitForFinished(60000));
        ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    }

    QTemporaryDir m_files;
    QProcessEnvironment m_environment;
    QString m_workspace;
};

TEST_F(AbandonedWorkFolderTest, AStartRemovesTheCopiesOfKilledProgramsAndNoneInUse)
{
    const QString surface = m_files.filePath(QStringLiteral("terrain.stl"));
    TerrainStl::write(surface, true, 8, 6);

    // A program that holds the surface open as a project, until it is killed.
    QProcess holder;
    holder.setProcessEnvironment(m_environment);
    holder.start(QStringLiteral(MOVARIN_PROGRAM), {surface});
    ASSERT_TRUE(holder.waitForStarted(30000));
    QString held;
    QElapsedTimer clock;
    clock.start();
    while (held.isEmpty() && clock.elapsed() < 60000 && holder.state() == QProcess::Running) {
        for (const QString& name : workFolders()) {
            const QString lock = m_workspace + "/" + name + "/lock";
            if (QFileInfo(lock).isFile() && !lockableByAnotherProgram(lock)) {
                held = m_workspace + "/" + name;
            }
        }
        QThread::msleep(50);
    }
    ASSERT_FALSE(held.isEmpty()) << "the program opened no project: "
                                 << holder.readAllStandardError().constData();

    // The copy of a program killed earlier, as it left it.
    const QString killedEarlier = m_workspace + "/" + QString(32, QLatin1Char('c'));
    leaveAbandonedWorkFolder(killedEarlier);

    // The next start, while the holder runs.
    startAndEnd();
    EXPECT_EQ(workFolders(), QStringList{QFileInfo(held).fileName()});
    EXPECT_TRUE(QFileInfo(held + "/lock").isFile());
    EXPECT_FALSE(lockableByAnotherProgram(held + "/lock"));
    EXPECT_EQ(holder.state(), QProcess::Running);

    // Killed, the holder leaves its copy; the start after that removes it.
    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_TRUE(QFileInfo(held).isDir());
    startAndEnd();
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(held));
}

// The workspace is the user's to choose (Option > Preferences takes any folder): here it is
// the user's documents folder, which holds folders of theirs named as work folders are, and
// another user's world-writable one. The next start removes the copy a killed program left
// and finishes a removal cut short, and leaves everything else as it was.
TEST_F(AbandonedWorkFolderTest, AStartLeavesTheUsersFoldersInAWorkspaceOfTheirs)
{
    const QString documents = m_scratch.homePath() + "/Documents";
    {
        QSettings settings;
        settings.setValue(QString::fromLatin1(settings::generalWorkspace), documents);
        settings.sync();
    }
    m_workspace = documents;
    const auto userFolder = [&](const QString& name, const QByteArray& lock) {
        const QString folder = documents + "/" + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFileBytes(folder + "/thesis.txt", "chapter 1"));
        if (!lock.isNull()) {
            ASSERT_TRUE(writeFileBytes(folder + "/lock", lock));
        }
    };
    // A folder named by a digest, one with a file "lock" of the user's (or an earlier
    // build's: an empty one), and folders named as a removal names them.
    QStringList users{QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"),
                      QStringLiteral("0123456789abcdef0123456789abcdef"),
                      QStringLiteral("00000000000000000000000000000000"),
                      QStringLiteral(".removing-11111111111111111111111111111111"),
                      QStringLiteral(".removing-22222222222222222222222222222222")};
    userFolder(users[0], QByteArray());
    userFolder(users[1], QByteArray("my lock"));
    userFolder(users[2], QByteArray(""));
    userFolder(users[3], QByteArray());
    userFolder(users[4], QByteArray(""));
    if (::geteuid() == 0) {
        // Another user's world-writable folder, and a work folder of this program's making
        // whose lock belongs to another user.
        const QString theirs = QStringLiteral("33333333333333333333333333333333");
        userFolder(theirs, QByteArray());
        ASSERT_EQ(::chown(QFile::encodeName(documents + "/" + theirs).constData(), 4242, 4242), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(documents + "/" + theirs).constData(), 0777), 0);
        const QString theirLock = QStringLiteral("44444444444444444444444444444444");
        leaveAbandonedWorkFolder(documents + "/" + theirLock);
        ASSERT_TRUE(writeFileBytes(documents + "/" + theirLock + "/thesis.txt", "chapter 1"));
        ASSERT_EQ(::chown(QFile::encodeName(documents + "/" + theirLock + "/lock").constData(), 4242,
                          4242),
                  0);
        users << theirs << theirLock;
    }
    // What this program left: a killed program's copy, and one whose removal was cut short.
    const QString killed = documents + "/" + QString(32, QLatin1Char('c'));
    leaveAbandonedWorkFolder(killed);
    const QString cutShort = documents + "/" + QString(32, QLatin1Char('e'));
    leaveAbandonedWorkFolder(cutShort);
    ASSERT_TRUE(QDir().rename(cutShort, documents + "/.removing-" + QString(32, QLatin1Char('e'))));

    const QMultiMap<QString, QString> probe = startProbe(m_scratch, m_files.path());
    EXPECT_EQ(probe.value(QStringLiteral("workspace")), documents);
    users.sort();
    EXPECT_EQ(QDir(documents)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name)
                  .join(' ')
                  .toStdString(),
              users.join(' ').toStdString());
    for (const QString& name : users) {
        EXPECT_EQ(fileBytes(documents + "/" + name + "/thesis.txt"), "chapter 1")
            << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(documents + "/d41d8cd98f00b204e9800998ecf8427e/lock"))
        << "the start makes no lock";
    EXPECT_EQ(fileBytes(documents + "/0123456789abcdef0123456789abcdef/lock"), "my lock");
}

// A start killed while it removes a large abandoned copy leaves it moved aside with its
// lock and mark; the next start finishes the removal.
TEST_F(AbandonedWorkFolderTest, ARemovalCutShortByAKilledStartIsFinishedByTheNext)
{
    const QString name = QString(32, QLatin1Char('a'));
    const QString folder = m_workspace + "/" + name;
    const QString aside = m_workspace + "/.removing-" + name;
    ASSERT_TRUE(QDir().mkpath(m_workspace));
    leaveAbandonedWorkFolder(folder, 40000);

    QProcess probe;
    probe.setProcessEnvironment(m_environment);
    probe.start(QStringLiteral(MOVARIN_STARTUP_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForStarted(30000));
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(aside) && clock.elapsed() < 60000
           && probe.state() == QProcess::Running) {
        QThread::usleep(200);
    }
    ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_TRUE(QFileInfo(aside).isDir()) << "the start was not caught while it removed the copy";
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(aside + "/lock").isFile()) << "the lock goes last";

    startAndEnd();
    EXPECT_FALSE(QFileInfo::exists(aside));
    EXPECT_TRUE(QDir(m_workspace).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

} // namespace
} // namespace varnel::test
