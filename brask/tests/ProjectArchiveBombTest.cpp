// Archives from elsewhere that would exhaust the machine when unpacked, crafted by
// craft_archives.py from a good archive of a test project: a member the directory does not
// count, a member inflating far past the size it declares, members sharing one data block
// that together declare more than the disk holds, a "project.xml" over its limit and one
// holding an attribute over its limit. Each is refused before anything is unpacked (the work
// folder holds its lock and nothing else) or, for the attribute, before anything is read;
// the archives at the limits open.

#include "BraskTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <gtest/gtest.h>

using namespace brasktest;
using mvc::proj::Project;

namespace {

// The warnings of the program while it lives, collected in a list.
class WarningCapture {
public:
    explicit WarningCapture(QStringList* into)
    {
        target() = into;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && target()) {
                target()->append(text);
            }
        });
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(m_previous);
        target() = nullptr;
    }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

private:
    static QStringList*& target()
    {
        static QStringList* list = nullptr;
        return list;
    }
    QtMessageHandler m_previous = nullptr;
};

class ArchiveBombTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TestProject project(path(QStringLiteral("source")));
        TestItem* points = project.root()->addTopLevel(QStringLiteral("points"));
        points->setFilename("points.bin");
        points->payload = "1,2,3\n";
        ASSERT_TRUE(project.save());
        m_good = path(QStringLiteral("good.zip"));
        ASSERT_TRUE(project.zipTo(m_good));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    /// The good archive crafted into `kind` with `argument`.
    QString craft(const QString& kind, quint64 argument)
    {
        const QString out = path(kind + QStringLiteral(".zip"));
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral(BRASK_CRAFT_ARCHIVES), kind, m_good,
                                                 out, QString::number(argument)});
        EXPECT_TRUE(python.waitForFinished(120000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return out;
    }

    /// Unpacks `archive` into a fresh project; whether that succeeded, with the entries the
    /// work folder holds afterwards in `entries`.
    bool unpack(const QString& archive, QStringList* entries)
    {
        const QString work = path(QStringLiteral("work%1").arg(++m_works));
        TestProject project(work);
        const QString lock = QDir(work).filePath(QLatin1String(Project::LOCKFILENAME));
        const QByteArray mark = readFile(lock);
        const bool unpacked = project.unzipFrom(archive);
        *entries = QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(readFile(lock), mark) << "the lock file holds what the lock wrote";
        EXPECT_EQ(project.filename(), unpacked ? archive : QString());
        return unpacked;
    }

    QTemporaryDir m_dir;
    QString m_good;
    int m_works = 0;
};

} // namespace

TEST_F(ArchiveBombTest, BombsAreRefusedBeforeAnythingIsUnpacked)
{
    const quint64 free = static_cast<quint64>(QStorageInfo(m_dir.path()).bytesAvailable());
    struct Case {
        const char* kind;
        quint64 argument;
    };
    const Case cases[] = {
        {"unlisted", quint64(1) << 30},          // a member the end record does not count
        {"unlisted-outside", quint64(1) << 30},  // ... nor its directory size
        {"inflating", quint64(1) << 30},         // 1 GiB declared as 10 bytes
        {"overlapping", free},                   // 1 GiB entries past the free space
        {"big-xml", Project::MAX_PROJECT_XML_BYTES + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString archive = craft(QLatin1String(c.kind), c.argument);
        EXPECT_LT(QFileInfo(archive).size(), 4 << 20) << "the bomb is small";
        QStringList entries;
        EXPECT_FALSE(unpack(archive, &entries));
        EXPECT_EQ(entries.join(QLatin1Char(' ')).toStdString(), Project::LOCKFILENAME)
            << "nothing was unpacked";
    }

    // The good archive itself unpacks.
    QStringList entries;
    EXPECT_TRUE(unpack(m_good, &entries));
    EXPECT_TRUE(entries.contains(QStringLiteral("points.bin")));
}

// The rules hold for the name the zip tool writes a member under, not the one its header
// stores: "./", "/" and "../" are dropped, and a Unicode Path field names the file written.
// The tool itself shows that each archive is an attack (it writes a "project.xml" over the
// limit, or over the lock's mark); the project refuses each with a message naming the member,
// before anything is unpacked.
TEST_F(ArchiveBombTest, TheRulesHoldForTheNameTheToolWrites)
{
    struct Case {
        const char* kind;
        const char* named; // the member named in the message
        bool lock;         // the member goes over the lock (else a "project.xml" over its limit)
    };
    const Case cases[] = {
        {"big-xml-dot", "./project.xml", false},
        {"big-xml-slash", "/project.xml", false},
        {"big-xml-up", "../project.xml", false},
        {"big-xml-unicode", "project.xml", false},
        {"lock-unicode-local", "lock", true},
        {"lock-unicode-central", "lock", true},
    };
    const quint64 over = Project::MAX_PROJECT_XML_BYTES + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString archive = craft(QLatin1String(c.kind), c.lock ? 0 : over);
        EXPECT_LT(QFileInfo(archive).size(), 4 << 20) << "the bomb is small";
        // What the tool makes of it in a folder of its own, a mark at "lock".
        const QString tried = path(QStringLiteral("tried-%1").arg(QLatin1String(c.kind)));
        ASSERT_TRUE(QDir().mkpath(tried) && writeFile(tried + QStringLiteral("/lock"), "mark"));
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"), archive,
                                              QStringLiteral("-d"), tried});
        ASSERT_TRUE(unzip.waitForFinished(120000));
        if (!c.lock) {
            EXPECT_EQ(QFileInfo(tried + QStringLiteral("/project.xml")).size(), qint64(over));
        }

        QStringList warnings;
        const WarningCapture capture(&warnings);
        QStringList entries;
        EXPECT_FALSE(unpack(archive, &entries));
        EXPECT_EQ(entries.join(QLatin1Char(' ')).toStdString(), Project::LOCKFILENAME)
            << "nothing was unpacked";
        ASSERT_EQ(warnings.size(), 1);
        const QString why = c.lock ? QStringLiteral(": %1 would unpack over lock").arg(QLatin1String(c.named))
                                   : QStringLiteral(": %1 declares %2 bytes").arg(QLatin1String(c.named)).arg(over);
        EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("Refused ") + archive + QLatin1Char(':')))
            << warnings.front().toStdString();
        EXPECT_TRUE(warnings.front().contains(why)) << warnings.front().toStdString();
    }
}

TEST_F(ArchiveBombTest, AnAttributeOverTheLimitRefusesTheMainFileAndOneAtItOpens)
{
    // 50 MB of attribute in an archive of a few tens of kilobytes.
    QStringList entries;
    EXPECT_FALSE(unpack(craft(QStringLiteral("long-attribute"), 50000000), &entries));
    EXPECT_FALSE(unpack(craft(QStringLiteral("long-attribute"), Project::MAX_ATTRIBUTE_LENGTH + 1),
                        &entries));
    EXPECT_TRUE(unpack(craft(QStringLiteral("long-attribute"), Project::MAX_ATTRIBUTE_LENGTH),
                       &entries));
    EXPECT_TRUE(entries.contains(QStringLiteral("project.xml")));
}
