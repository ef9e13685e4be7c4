/*
 * Runs the main window fixture and the helpers the shell tests share. SetUp makes and shows the
 * window only once the test folder exists, and saveAs, makeArchive and file all resolve names
 * inside that folder. FakeTool and WaitDialogCanceller change process-wide state (PATH, polling of
 * top-level widgets) for as long as each object lives. The free functions read archives, menus,
 * folders and the object browser through Qt or the unzip and zip programs, and throw
 * std::runtime_error when a program fails.
 */
#include "MainWindowTestSupport.h"

#include "brask/core/Model.h"
#include "movarin/shell/CreateModeMainWindow.h"
#include "movarin/shell/CreateModeMainWindowModel.h"
#include "movarin/shell/Project.h"

#include <guimisc/SettingsSupport.h>
#include <guimisc/UserDialogScript.h>
#include <guimisc/dialog/WaitDialog.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace varnel::test {

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(m_files.isValid());
    // Made only after the folder check, because a failed ASSERT_TRUE returns from SetUp and leaves
    // m_window null.
    m_window = std::make_unique<MainWindow>();
    m_window->resize(1000, 800);
    m_window->show();
}

void MainWindowTest::TearDown()
{
    // Destroys the window here, while the test folder and the settings store still exist.
    m_window.reset();
}

QString MainWindowTest::file(const QString& name) const
{
    return QDir(m_files.path()).absoluteFilePath(name);
}

CreateModeMainWindow* MainWindowTest::createModeWindow() const
{
    Project* project = m_window->project();
    return project ? qobject_cast<CreateModeMainWindow*>(project->projectWindow()) : nullptr;
}

QString MainWindowTest::saveAs(const QString& name)
{
    guimisc::UserDialogScript script;
    script.answerFile(file(name));
    // The script answers the save dialog with the path, so the save must succeed without any
    // message box. If there is no open project, an empty string is returned.
    EXPECT_TRUE(m_window->saveProjectAs());
    EXPECT_TRUE(script.messageBoxes().empty());
    return m_window->project() ? m_window->project()->filename() : QString();
}

QString MainWindowTest::makeArchive(const QString& name)
{
    m_window->newCreateProject();
    const QString path = saveAs(name);
    EXPECT_TRUE(m_window->closeProject());
    return path;
}

QStringList MainWindowTest::recentProjects()
{
    return guimisc::SettingsSupport::value(QStringLiteral("general/recentprojects")).toStringList();
}

FakeTool::FakeTool(const QString& name, const QString& body) : m_previousPath(qgetenv("PATH"))
{
    if (!m_folder.isValid()) {
        // Both failures throw instead of leaving PATH changed with no script to find.
        throw std::runtime_error("Cannot make a folder for a fake tool");
    }
    QFile script(QDir(m_folder.path()).absoluteFilePath(name));
    if (!script.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("Cannot write the fake tool " + name.toStdString());
    }
    script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeUser
                          | QFile::ExeGroup | QFile::ExeOther);
    // With PATH "/usr/bin", the result is "<folder>:/usr/bin", so the fake is found before any
    // real tool of that name. The destructor puts back the saved value.
    qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_previousPath);
}

FakeTool::~FakeTool()
{
    qputenv("PATH", m_previousPath);
}

WaitDialogCanceller::WaitDialogCanceller(std::function<void()> whileWaiting)
    : m_whileWaiting(std::move(whileWaiting))
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &WaitDialogCanceller::poll);
    m_timer.start();
}

WaitDialogCanceller::~WaitDialogCanceller() = default;

void WaitDialogCanceller::poll()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto dialog = qobject_cast<guimisc::dialog::WaitDialog*>(widget);
        if (dialog && dialog->isVisible()) {
            // Stopped before whileWaiting runs, so a nested event loop inside it cannot call poll
            // again and reject a second time. Only the first visible wait dialog is handled.
            m_timer.stop();
            if (m_whileWaiting) {
                m_whileWaiting();
            }
            m_cancelled = true;
            dialog->reject();
            return;
        }
    }
}

QStringList unzipListing(const QString& archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
    // Fails on a nonzero exit or when unzip takes longer than ten seconds.
    if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0) {
        throw std::runtime_error("unzip -l failed on " + archive.toStdString());
    }
    // Between the two dashed lines: length, date, time, name.
    QStringList names;
    bool inTable = false;
    for (const QString& line : QString::fromLocal8Bit(unzip.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("---------"))) {
            if (inTable) {
                // The second dashed line ends the table, so the totals line below it is never read
                // as a name.
                break;
            }
            inTable = true;
            continue;
        }
        if (inTable) {
            // Fields 0 to 2 are length, date and time. Everything from field 3 on is kept, so a
            // name such as "my file.xml" stays whole.
            names << line.section(QLatin1Char(' '), 3, -1, QString::SectionSkipEmpty);
        }
    }
    return names;
}

void repackArchive(const QString& good, const QString& target,
                   const std::function<void(const QDir&)>& change)
{
    QTemporaryDir unpacked;
    const auto run = [&unpacked, &good](const QString& program, const QStringList& arguments) {
        QProcess process;
        // Each program runs inside the unpacked folder, which lets zip pack "." as paths relative
        // to the archive root.
        process.setWorkingDirectory(unpacked.path());
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            throw std::runtime_error(program.toStdString() + " failed on " + good.toStdString());
        }
    };
    run(QStringLiteral("unzip"), {QStringLiteral("-q"), good});
    change(QDir(unpacked.path()));
    // Removed first because zip adds to an archive that already exists rather than replacing it.
    QFile::remove(target);
    run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), target, "."});
}

std::vector<std::pair<QString, Qt::CheckState>> browserRows(const ProjectModelWindow* window)
{
    std::vector<std::pair<QString, Qt::CheckState>> rows;
    if (!window || !window->model()) {
        // No window or no model gives an empty list. Otherwise only the top rows are read, not
        // their children.
        return rows;
    }
    QStandardItemModel* model = window->model()->standardItemModel();
    for (int i = 0; i < model->rowCount(); ++i) {
        rows.emplace_back(model->item(i)->text(), model->item(i)->checkState());
    }
    return rows;
}

QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible()) {
            // Hidden entries are skipped, and a separator is listed as an empty string to keep its
            // place.
            texts << (action->isSeparator() ? QString() : action->text());
        }
    }
    return texts;
}

QStringList folderEntries(const QString& folder)
{
    // Hidden names are included, but "." and ".." are not.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace varnel::test
