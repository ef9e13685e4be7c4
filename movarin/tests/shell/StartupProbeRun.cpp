/*
 * Runs the start-up probe as a process of its own with its home and config folders under the
 * scratch home, so it reads and writes the scratch settings store, and gathers its output lines as
 * key and value.
 */
#include "StartupProbeRun.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace varnel::test {

QMultiMap<QString, QString> startProbe(const ScratchSettings& scratch, const QString& folder,
                                       const QStringList& arguments)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", scratch.homePath());
    environment.insert("XDG_CONFIG_HOME", scratch.homePath() + "/.config");
    // Lets the probe build its window without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    probe.setProcessEnvironment(environment);
    probe.setWorkingDirectory(folder);
    probe.start(QStringLiteral(MOVARIN_STARTUP_PROBE), arguments);
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    QMultiMap<QString, QString> values;
    for (const QString& line :
         QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // The key is the text before the first '=' and the value all after it, so "a=b=c" gives
        // "a" and "b=c"; repeated keys such as "recent" keep each line.
        values.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return values;
}

} // namespace varnel::test
