// Programs that end without closing their project (a crash, SIGKILL) leave its unpacked copy
// in the workspace; the next start removes it, and never the copy of a program still running.
// Each program is a process of its own on one home folder: the program itself holds an STL
// surface open, the startup probe is the next start, and util-linux's flock tells from
// outside whether a work folder's lock is held.
#include "ProjectTestSupport.h"

#include "support/ScratchSettings.h"
#include "support/TerrainStl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>

namespace varnel::test {
namespace {

bool lockableByAnotherProgram(const QString& lockFile)
{
    return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"),
                                                       lockFile, QStringLiteral("true")})
           == 0;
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
    ASSERT_TRUE(QDir().mkpath(killedEarlier + "/tins"));
    ASSERT_TRUE(writeFileBytes(killedEarlier + "/lock", ""));
    ASSERT_TRUE(writeFileBytes(killedEarlier + "/tins/readOnlyTin.tin", QByteArray(4096, 'x')));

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

} // namespace
} // namespace varnel::test
