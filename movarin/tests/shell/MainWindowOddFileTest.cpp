// What the main window tells the user about files that are no project and saves the disk
// does not confirm: a pipe opened as a project is refused at once (a read of one waits for a
// writer that never comes), and a save whose archive was renamed into place but whose folder
// could not be flushed says so and leaves the project the archive's, still to be saved.
#include "MainWindowTestSupport.h"
#include "ProjectTestSupport.h"

#include "movarin/shell/MainWindowActionManager.h"
#include "movarin/shell/Project.h"
#include "movarin/shell/ProjectFile.h"

#include "support/QtPrinters.h"

#include <common/test/DiskSyncRecorder.h>
#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel::test {
namespace {

using Script = guimisc::UserDialogScript;

class MainWindowOddFileTest : public MainWindowTest {
protected:
    QAction* action(const char* name) { return window().actionManager()->action(QLatin1String(name)); }
};

// Lets a reader blocked on the pipe go after twenty seconds (a writer comes and goes) and
// notes that it had to: the open under test must not have waited for it.
class PipeWatchdog {
public:
    explicit PipeWatchdog(const QString& pipe) : m_pipe(QFile::encodeName(pipe))
    {
        m_thread = std::thread([this] {
            for (int i = 0; i < 200 && !m_done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            while (!m_done) {
                m_fired = true;
                const int writer = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    ::close(writer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~PipeWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    bool fired() const { return m_fired; }

private:
    QByteArray m_pipe;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace

TEST_F(MainWindowOddFileTest, APipeOpenedAsAProjectIsRefusedAtOnce)
{
    for (const char* name : {"pipe.cmvn", "pipe.stl"}) {
        SCOPED_TRACE(name);
        const QString pipe = file(QLatin1String(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        Script script;
        script.answerFile(pipe);
        {
            const PipeWatchdog watchdog(pipe);
            action("Open")->trigger();
            EXPECT_FALSE(watchdog.fired()) << "the open waited for a writer of the pipe";
        }
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].title, "Error");
        EXPECT_EQ(script.messageBoxes()[0].text, "Could not read project file " + pipe + ".");
        EXPECT_EQ(window().project(), nullptr);
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
    }
}

// The archive is renamed over its name but the disk fails the flush of its folder (EIO): the
// user is told that the file was replaced and is not confirmed on the disk; the project is
// the archive's (its title, its next save) and still modified, so that closing asks.
TEST_F(MainWindowOddFileTest, ASaveTheDiskDoesNotConfirmIsToldAsSuchAndStaysToBeSaved)
{
    window().newCreateProject();
    const QString earlier = saveAs(QStringLiteral("x"));
    const QString archive = file(QStringLiteral("y.cmvn"));
    window().project()->projectFile()->setModified(true);
    Script script;
    script.answerFile(archive);
    {
        common::test::DiskSyncRecorder disk;
        disk.failFolderSyncs(EIO);
        action("Save As")->trigger();
    }
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].title, "Error");
    EXPECT_EQ(script.messageBoxes()[0].text,
              archive
                  + " was replaced by the new archive, but the system could not confirm that it is "
                    "on the disk. Save the project again.");
    EXPECT_EQ(unzipListing(archive).value(0), "project.xml") << "the archive holds the project";
    EXPECT_EQ(window().project()->filename(), archive);
    EXPECT_EQ(window().windowTitle(), "y.cmvn - Movarin");
    EXPECT_TRUE(window().project()->projectFile()->isModified());
    EXPECT_NE(earlier, archive);

    // Saved again with a disk that confirms it, the save is done.
    Script again;
    action("Save")->trigger();
    EXPECT_TRUE(again.messageBoxes().empty());
    EXPECT_FALSE(window().project()->projectFile()->isModified());
    EXPECT_EQ(window().project()->filename(), archive);
}

} // namespace varnel::test
