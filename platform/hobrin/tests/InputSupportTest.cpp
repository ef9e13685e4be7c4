// Command ids, the pick radius, the Enter keys and comma-separated fields.
#include "TestSupport.h"
#include "guimisc/KeyboardSupport.h"
#include "guimisc/MouseSupport.h"
#include "guimisc/QUndoCommandSupport.h"
#include "guimisc/StringSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace guimisc;

// The test pins three things about generateCommandId: no name gets -1, five names give five
// different ids (the empty name and a name that differs only in case each get their own), and the
// id comes from the text, since a QString built by concatenation gets the same id as the literal.
TEST(InputSupport, CommandIdsAreStablePerNameAndDistinct)
{
    const QStringList names{"EditCommand", "DefineEndCommand", "MoveVertexCommand", "",
                            "editcommand"};
    std::set<int> ids;
    for (const QString& name : names) {
        const int id = QUndoCommandSupport::generateCommandId(name);
        EXPECT_NE(id, -1) << "-1 would turn merging off";
        ids.insert(id);
    }
    // Every id went into a std::set, so the set being as large as the list means no two names
    // collided.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        // Asking again for each name tests stability: the second id must already be in the set.
        EXPECT_EQ(ids.count(QUndoCommandSupport::generateCommandId(name)), 1u);
    }
    EXPECT_EQ(QUndoCommandSupport::generateCommandId(QString("Edit") + "Command"),
              QUndoCommandSupport::generateCommandId("EditCommand"));
}

TEST(InputSupport, NearnessAndEnterKeys)
{
    const double r = MouseSupport::nearRadius();
    EXPECT_EQ(r, 3);
    // (10,10) to (13,10) is exactly 3 apart, so the boundary counts as near.
    EXPECT_TRUE(MouseSupport::isNear({10, 10}, {13, 10}, r));
    EXPECT_TRUE(MouseSupport::isNear({10, 10}, {8, 12}, r)); // 2.83 apart
    // Each axis differs by only 2.5, below 3, but the distance is about 3.54, so nearness is
    // measured by Euclidean distance and not by a square around the point.
    EXPECT_FALSE(MouseSupport::isNear({10, 10}, {12.5, 12.5}, r)) << "the corner of the square";
    // A NaN or infinite coordinate must never count as near, so an undefined position picks
    // nothing.
    EXPECT_FALSE(MouseSupport::isNear({std::nan(""), 0}, {0, 0}, r));
    EXPECT_FALSE(MouseSupport::isNear({0, 0}, {std::numeric_limits<double>::infinity(), 0}, r));

    EXPECT_TRUE(KeyboardSupport::isEnterKey(Qt::Key_Return));
    EXPECT_TRUE(KeyboardSupport::isEnterKey(Qt::Key_Enter));
    // 0 and the raw characters '\r' (13) and '\n' (10) are not the Qt key codes, so they must not
    // count as Enter.
    for (int key : {int(Qt::Key_Space), int(Qt::Key_Escape), 0, int('\r'), int('\n')}) {
        EXPECT_FALSE(KeyboardSupport::isEnterKey(key)) << key;
    }
}

TEST(InputSupport, CsvFieldsKeepBlanksAndQuotedCommas)
{
    // The comma inside quotes does not split, the spaces around a quoted field stay in it (" b,c
    // "), and a doubled quote inside quotes becomes one quote.
    EXPECT_EQ(StringSupport::parseCSVLine(R"(a, "b,c" ,"x""y")"),
              QStringList({"a", " b,c ", "x\"y"}));
    // An empty line is one empty field, and n commas give n+1 fields: ",," gives three.
    EXPECT_EQ(StringSupport::parseCSVLine(""), QStringList({""}));
    EXPECT_EQ(StringSupport::parseCSVLine(",,"), QStringList({"", "", ""}));
    // A quote that is never closed runs to the end of the line, and its text is still returned.
    EXPECT_EQ(StringSupport::parseCSVLine(R"("open, to the end)"),
              QStringList({"open, to the end"}));
    // The outer pair of quotes encloses one doubled quote, so the field is a single quote
    // character.
    EXPECT_EQ(StringSupport::parseCSVLine(R"("""")"), QStringList({"\""}));
}

// Of U+0000 to U+00FF only ASCII's controls count: C0 and DEL, not the C1 block above.
TEST(InputSupport, ControlCharactersAreTheAsciiOnes)
{
    // Each code from 0 to 0xFF stands between two letters; only 0x00 to 0x1F and 0x7F must be
    // flagged. For example, tab (0x09) counts, and 0x85 does not.
    for (ushort code = 0; code < 0x100; ++code) {
        const QString text = QStringLiteral("a") + QChar(code) + QStringLiteral("b");
        const bool control = code < 0x20 || code == 0x7f;
        EXPECT_EQ(StringSupport::hasControlCharacter(text), control) << code;
    }
    EXPECT_FALSE(StringSupport::hasControlCharacter(QString()));
    EXPECT_FALSE(StringSupport::hasControlCharacter(QStringLiteral("鬼怒川 No.1")));
}

// Codes that stand for no character count as control characters too, and what XML cannot
// hold is dropped, a surrogate pair kept whole, checked against XML's own list of characters.
TEST(InputSupport, NoCharactersAreRefusedAndDroppedAsXmlDefinesThem)
{
    const QChar high(ushort(0xd83d));
    const QChar low(ushort(0xde00)); // with `high`: U+1F600
    const QString pair = QString(high) + low;
    EXPECT_FALSE(StringSupport::hasControlCharacter("a" + pair + "b"));
    const QString noCharacters[] = {QString("a") + QChar(ushort(0xfffe)),
                                    QString("a") + QChar(ushort(0xffff)), QString(high) + "b",
                                    QString("a") + low, QString(low) + high, QString(high)};
    for (const QString& text : noCharacters) {
        EXPECT_TRUE(StringSupport::hasControlCharacter(text)) << text.toUcs4().value(0);
    }

    // Every code unit alone between two letters, and beside either half of a pair.
    for (uint code = 0; code <= 0xffff; ++code) {
        const QChar c{ushort(code)};
        // A unit placed just before or after a valid pair must not be joined to it: a low
        // surrogate after the pair stays alone and is dropped, while the pair stays.
        for (const QString& text : {"a" + QString(c) + "b", pair + c, QString(c) + pair}) {
            const QString kept = StringSupport::withoutNonXmlCharacters(text);
            QString expected;
            // The expected text is built apart from the code under test: codePoints keeps lone
            // halves as they are, and each code point that XML's Char accepts is written back,
            // those above U+FFFF as their two halves.
            for (uint u : hobrintest::codePoints(text)) {
                if (hobrintest::isXmlChar(u) && QChar::requiresSurrogates(u)) {
                    expected += QChar(QChar::highSurrogate(u));
                    expected += QChar(QChar::lowSurrogate(u));
                } else if (hobrintest::isXmlChar(u)) {
                    expected += QChar(ushort(u));
                }
            }
            // ASSERT stops at the first mismatch, so a wrong rule cannot flood the output across
            // 196,608 texts.
            ASSERT_EQ(kept, expected) << "code " << code;
        }
    }
    const QString clean = QStringLiteral("tab\tline\r\n\x7f");
    // Tab, CR and LF are XML characters, and 0x7F lies in XML's 0x20 to 0xD7FF range, so nothing
    // is dropped, although hasControlCharacter flags 0x7F.
    EXPECT_EQ(StringSupport::withoutNonXmlCharacters(clean), clean);
}

TEST(InputSupport, CsvFieldsAgreeWithPythonsReader)
{
    // Quotes at the start of fields, as spreadsheets write them.
    const QStringList lines{
        R"(S1,100.5,200.25,101.0,201.0)",
        R"("Section, north",1e3,-2.5,,)",
        R"( padded ,"","he said ""go""",x,)",
        QString::fromUtf8("断面,\"河川, 右岸\",0"),
    };
    // The lines go to a temporary file, Python's csv.reader parses them in a child process, and
    // its rows, printed as JSON, become the expected fields.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString input = tmp.filePath("lines.csv");
    ASSERT_TRUE(hobrintest::writeFile(input, lines.join('\n').toUtf8() + '\n'));
    bool ok = false;
    // ok is true only when python3 ran and exited with 0 within 30 seconds, so a missing
    // interpreter fails the test here instead of comparing against empty output.
    const QByteArray output = hobrintest::run(
        "python3",
        {"-c", "import csv, json, sys\n"
               "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))\n"
               "sys.stdout.write(json.dumps(rows))\n",
         input},
        &ok);
    ASSERT_TRUE(ok);
    const QJsonArray rows = QJsonDocument::fromJson(output).array();
    // The row count must match before rows[i] is read.
    ASSERT_EQ(rows.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        QStringList expected;
        for (const auto& field : rows[i].toArray()) {
            expected << field.toString();
        }
        EXPECT_EQ(StringSupport::parseCSVLine(lines[i]), expected);
    }
}
