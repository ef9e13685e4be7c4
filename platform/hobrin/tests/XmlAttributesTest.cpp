// Typed attributes and containers: a save with QXmlStreamWriter read back through a DOM.
#include "TestSupport.h"
#include "guimisc/ErrorMessage.h"
#include "guimisc/xml/BoolContainer.h"
#include "guimisc/xml/ColorContainer.h"
#include "guimisc/xml/CompositeContainer.h"
#include "guimisc/xml/DoubleContainer.h"
#include "guimisc/xml/IntContainer.h"
#include "guimisc/xml/OpacityContainer.h"
#include "guimisc/xml/QPointFContainer.h"
#include "guimisc/xml/StringContainer.h"
#include "guimisc/xml/XmlSupport.h"

#include <QBuffer>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace guimisc::xml;

namespace {

// Writes <Item ...> with `write` filling in the attributes and parses it back.
QDomElement roundTrip(const std::function<void(QXmlStreamWriter*)>& write,
                      QByteArray* text = nullptr)
{
    // The buffer collects the written bytes in memory, and the same bytes are parsed below, so the
    // checks see exactly what the writer produced.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.writeStartDocument("1.0");
    writer.writeStartElement("Item");
    // The callback runs between the start and the end of Item, so any attributes it writes land on
    // that element.
    write(&writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    QDomDocument document;
    // A parse failure is recorded as a test failure, but the function still returns; the root
    // element is then null.
    EXPECT_TRUE(document.setContent(buffer.data()));
    // Callers that check the order of attributes pass a buffer, because that order is checked on
    // the raw text.
    if (text != nullptr) {
        *text = buffer.data();
    }
    // QDom nodes share their document's data by reference count, so the returned element stays
    // usable after the local document is gone.
    return document.documentElement();
}

// Parses a hand-written start tag, so tests can feed attribute text the writer would never
// produce, such as malformed numbers or missing attributes.
QDomElement element(const QString& attributes)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent("<Item " + attributes + "/>"));
    return document.documentElement();
}

// Compares the object representations rather than using ==, so -0.0 is told apart from 0.0 and a
// value that comes back only approximately fails.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A test composite of four typed members; the order of the list given to CompositeContainer is the
// order in which the composite test expects them saved.
struct Setting : CompositeContainer {
    // The base gets pointers to this object's own members; only their addresses are taken here,
    // before the members are constructed.
    Setting() : CompositeContainer({&color, &radius, &byValue, &corner}) {}
    // Delegates to the default constructor so the copy registers its own members, then copies only
    // their values.
    Setting(const Setting& other) : Setting() { copyValue(other); }
    // Assignment likewise copies values only and leaves the registered pointers on this object's
    // members.
    Setting& operator=(const Setting& other)
    {
        copyValue(other);
        return *this;
    }
    // The first argument is the attribute name, the second the default that a load falls back to
    // when the attribute is missing.
    ColorContainer color{"color", Qt::cyan};
    IntContainer radius{"radius", 2};
    // The XML name differs from the member name: the file holds useColorByValue.
    BoolContainer byValue{"useColorByValue", true};
    // A point is written as two attributes, topLeftX and topLeftY, as the later tests read them.
    QPointFContainer corner{"topLeft", QPointF(1, 2)};
};

} // namespace

TEST(XmlAttributes, DoublesSurviveBitForBit)
{
    // Values a text format easily loses: 0.1 has no exact binary form, 1e-300 and 5e-324 (the
    // smallest subnormal) test the low exponents, -0.0 differs from 0.0 only in its sign bit, and
    // infinity has no digits at all.
    const double values[] = {0.1, 1e-300, -123456.789012345, -0.0, 5e-324,
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        SCOPED_TRACE(v);
        // The default 7.0 differs from every tested value, so a load that silently fell back to it
        // fails the bit comparison.
        DoubleContainer saved("value", 7.0);
        saved = v;
        const QDomElement e = roundTrip([&](QXmlStreamWriter* w) { saved.save(w); });
        DoubleContainer loaded("value", 7.0);
        loaded.load(e);
        // loaded converts to its double value here; the sign of -0.0 and the infinity must both
        // come back exactly.
        EXPECT_TRUE(sameBits(loaded, v));
    }
    // Checks the written text itself, not only the value read back.
    const QDomElement e = roundTrip([](QXmlStreamWriter* w) { XmlSupport::setDoubleAttribute(w, "a", 0.1); });
    EXPECT_EQ(e.attribute("a"), "0.1"); // shortest form, not 0.10000000000000001
}

TEST(XmlAttributes, IntegersBooleansAndTheirDefaults)
{
    const QDomElement e = roundTrip([](QXmlStreamWriter* w) {
        // INT_MIN is written with a default of 5, so a fallback instead of a real read shows.
        XmlSupport::setIntAttribute(w, "min", std::numeric_limits<int>::min());
        XmlSupport::setBooleanAttribute(w, "no", false);
    });
    EXPECT_EQ(XmlSupport::getIntAttribute(e, "min", 5), std::numeric_limits<int>::min());
    // false is read against the opposite default, true, so only a real read passes.
    EXPECT_FALSE(XmlSupport::getBooleanAttribute(e, "no", true));

    // Values the integer reader must refuse, except blank; big exceeds the largest int where int
    // has 32 bits.
    const QDomElement odd = element("one='1' zero='0' word='yes' comma='1,5' big='99999999999' "
                                    "trail='12abc' blank=' 42 ' empty=''");
    // Booleans also read from the digits 1 and 0.
    EXPECT_TRUE(XmlSupport::getBooleanAttribute(odd, "one", false));
    EXPECT_FALSE(XmlSupport::getBooleanAttribute(odd, "zero", true));
    // Spaces around the digits do not make the integer invalid: ' 42 ' reads as 42.
    EXPECT_EQ(XmlSupport::getIntAttribute(odd, "blank", 0), 42);
    // Each of these falls back to the default: a word, a decimal comma, an overflowing number,
    // trailing letters, a missing attribute and an empty one. Booleans are tried only with the
    // default true, so this shows just that none of them reads as false.
    for (const char* name : {"word", "comma", "big", "trail", "missing", "empty"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(XmlSupport::getIntAttribute(odd, name, -7), -7);
        EXPECT_TRUE(XmlSupport::getBooleanAttribute(odd, name, true));
    }
    // The double reader also refuses the decimal comma, keeping -7.5 rather than reading 1.
    EXPECT_EQ(XmlSupport::getDoubleAttribute(odd, "comma", -7.5), -7.5);
}

TEST(XmlAttributes, AFiniteDoubleRefusesWhatReadsAsNoFiniteNumberNamingTheElement)
{
    // nan, inf (signed and padded with spaces) and huge, which overflows a double, all parse to
    // non-finite values; tiny underflows and word is no number.
    const QDomElement e = element("ok='-12.5' nan='nan' inf=' -inf ' huge='1e309' word='yes' "
                                  "tiny='1e-400'");
    EXPECT_EQ(XmlSupport::getFiniteDoubleAttribute(e, "ok", 3.0), -12.5);
    // What is no number at all, or missing, keeps the default as the plain reader does.
    for (const char* name : {"word", "missing", "tiny"}) {
        // Here the finite reader only has to agree with the plain one, whatever that one makes of
        // the underflowing tiny.
        EXPECT_EQ(XmlSupport::getFiniteDoubleAttribute(e, name, 3.0),
                  XmlSupport::getDoubleAttribute(e, name, 3.0))
            << name;
    }
    // Each value that parses to NaN or an infinity throws instead of falling back to the default.
    for (const char* name : {"nan", "inf", "huge"}) {
        SCOPED_TRACE(name);
        try {
            XmlSupport::getFiniteDoubleAttribute(e, name, 3.0);
            // Reached only if no exception was thrown.
            ADD_FAILURE() << "read";
        } catch (const guimisc::ErrorMessage& error) {
            // The message names the attribute and the element with its line, which QDom records
            // while parsing; element() parses a single line, so the line here is 1.
            EXPECT_EQ(error.message(),
                      QStringLiteral("Invalid coordinate: not a finite number: attribute %1 of "
                                     "element Item (line %2)")
                          .arg(QLatin1String(name))
                          .arg(e.lineNumber()));
        }
    }
}

TEST(XmlAttributes, StringsColoursAndPointsRoundTrip)
{
    // A character outside the BMP, which UTF-16 stores as a surrogate pair; the characters the
    // writer must escape; a newline and a tab, which a parser turns into spaces unless they are
    // written as references; and spaces at both ends that must not be trimmed.
    const QString texts[] = {QString::fromUtf8("河川 測量 ü ß 🌊"), "quote \" ' <&>\n\t", "  padded  "};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        StringContainer saved("caption", "default");
        saved = text;
        StringContainer loaded("caption", "default");
        loaded.load(roundTrip([&](QXmlStreamWriter* w) { saved.save(w); }));
        EXPECT_EQ(loaded.value(), text);
    }
    StringContainer missing("caption", "default");
    missing = "changed";
    // A missing attribute resets the container to its default instead of keeping "changed".
    missing.load(element(""));
    EXPECT_EQ(missing.value(), "default");

    ColorContainer savedColor("color", Qt::red);
    savedColor = QColor(12, 34, 56);
    ColorContainer color("color", Qt::red);
    color.load(roundTrip([&](QXmlStreamWriter* w) { savedColor.save(w); }));
    EXPECT_EQ(color.value(), QColor(12, 34, 56));
    // An unparsable colour also gives the default red, not the (12, 34, 56) loaded just before.
    color.load(element("color='not a colour'"));
    EXPECT_EQ(color.value(), QColor(Qt::red));

    QPointFContainer saved("topLeft");
    // Each coordinate goes through its own double attribute and must come back bit for bit.
    saved = QPointF(-0.1, 1e-300);
    QPointFContainer loaded("topLeft", QPointF(9, 9));
    loaded.load(roundTrip([&](QXmlStreamWriter* w) { saved.save(w); }));
    EXPECT_TRUE(sameBits(loaded.value().x(), -0.1));
    EXPECT_TRUE(sameBits(loaded.value().y(), 1e-300));
    // The coordinates load independently: X takes 5, and only the unreadable Y falls back to the
    // default's 9.
    loaded.load(element("topLeftX='5' topLeftY='x'"));
    EXPECT_EQ(loaded.value(), QPointF(5, 9));
}

TEST(XmlAttributes, CompositeLoadsSavesAndCopiesItsMembersTogether)
{
    Setting saved;
    saved.color = QColor(1, 2, 3);
    saved.radius = 7;
    saved.byValue = false;
    // 1e6 + 0.25 is exact in binary, so plain equality is enough for the point below.
    saved.corner = QPointF(1e6 + 0.25, -3.5);
    QByteArray text;
    // The raw text is kept so that the order of the attributes can be checked on it.
    const QDomElement e = roundTrip([&](QXmlStreamWriter* w) { saved.save(w); }, &text);
    // In member order.
    const int c = text.indexOf("color="), r = text.indexOf("radius="),
              b = text.indexOf("useColorByValue="), x = text.indexOf("topLeftX=");
    // Each name must be present and come after the one before it, which is the order of the list
    // passed to CompositeContainer.
    EXPECT_TRUE(c >= 0 && c < r && r < b && b < x) << text.constData();

    Setting loaded;
    loaded.load(e);
    EXPECT_EQ(loaded.color.value(), QColor(1, 2, 3));
    EXPECT_EQ(loaded.radius, 7);
    EXPECT_FALSE(loaded.byValue);
    EXPECT_EQ(loaded.corner.value(), QPointF(1e6 + 0.25, -3.5));

    // A partial element: present members load, missing ones take their defaults.
    loaded.load(element("radius='4'"));
    // Only radius is present, so it reads 4, while color and byValue return to their defaults even
    // though the full load had set them.
    EXPECT_EQ(loaded.radius, 4);
    EXPECT_EQ(loaded.color.value(), QColor(Qt::cyan));
    EXPECT_TRUE(loaded.byValue);

    // Copies are values of their own: they point at their own members.
    Setting copy(saved);
    saved.radius = 99;
    // The copy keeps 7 after the original changed to 99.
    EXPECT_EQ(copy.radius, 7);
    EXPECT_EQ(copy.color.value(), QColor(1, 2, 3));

    // copyValue between kinds that do not match changes nothing.
    IntContainer number("n", 1);
    number.copyValue(DoubleContainer("n", 5.0));
    EXPECT_EQ(number, 1);
}

TEST(XmlAttributes, OpacityIsSetInPercentAndReadAsFraction)
{
    // A composite that puts opacity beside an int, so opacity is saved and loaded through the
    // composite.
    struct Style : CompositeContainer {
        Style() : CompositeContainer({&width, &opacity}) {}
        IntContainer width{"lineWidth", 1};
        // Default-constructed; the checks below show that its attribute is named opacity and that
        // it starts fully opaque.
        OpacityContainer opacity;
    };
    Style saved;
    // Assignment takes a percentage, and the conversion to double gives the fraction: 50 becomes
    // 0.5.
    saved.opacity = 50;
    EXPECT_EQ(static_cast<double>(saved.opacity), 0.5);
    const QDomElement e = roundTrip([&](QXmlStreamWriter* w) { saved.save(w); });
    // The stored attribute is the percentage, so the file holds "50" rather than "0.5".
    EXPECT_EQ(e.attribute("opacity"), "50");

    Style loaded;
    EXPECT_EQ(static_cast<double>(loaded.opacity), 1.0) << "opaque until set";
    loaded.load(e);
    EXPECT_EQ(loaded.opacity.percent(), 50);
    // Implicit conversion, the form in which a painter's opacity is handed over.
    const double painterOpacity = loaded.opacity;
    EXPECT_EQ(painterOpacity, 0.5);

    // A missing or malformed attribute is opaque; a stored value out of range is clamped.
    loaded.load(element("lineWidth='3'"));
    // The earlier load had set 50; a missing attribute brings back 1.0, not the previous value.
    EXPECT_EQ(static_cast<double>(loaded.opacity), 1.0);
    loaded.load(element("opacity='half'"));
    EXPECT_EQ(loaded.opacity.percent(), 100);
    // 250 is clamped to 100 percent.
    loaded.load(element("opacity='250'"));
    EXPECT_EQ(loaded.opacity.percent(), 100);
    // Assignment clamps too: -5 becomes 0 percent, a fraction of 0.0.
    loaded.opacity = -5;
    EXPECT_EQ(static_cast<double>(loaded.opacity), 0.0);

    Style copy;
    // copyValue on the composite carries the percentage through the member list.
    copy.copyValue(saved);
    EXPECT_EQ(copy.opacity.percent(), 50);
}

TEST(XmlSupport, ChildWithAttributeIsTheFirstOfThatTagAndValue)
{
    QDomDocument document;
    // The Other named a comes between the matches, the Group with n=2 has no name, and two Groups
    // named a follow.
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<Top><Group name='b' n='1'/><Other name='a'/><Group n='2'/><Group name='a' n='3'/>"
        "<Group name='a' n='4'/><Group name='A' n='5'/></Top>")));
    const QDomElement top = document.documentElement();
    // The first match in document order wins, n=3 and not n=4; the earlier Other named a is
    // skipped because its tag differs.
    EXPECT_EQ(XmlSupport::getChildNodeWithAttribute(top, "Group", "name", "a").attribute("n"), "3");
    EXPECT_EQ(XmlSupport::getChildNodeWithAttribute(top, "Group", "name", "b").attribute("n"), "1");
    EXPECT_TRUE(XmlSupport::getChildNodeWithAttribute(top, "Group", "name", "").isNull())
        << "a missing attribute is no empty one";
    EXPECT_TRUE(XmlSupport::getChildNodeWithAttribute(top, "Group", "name", "c").isNull());
    // Other has no attribute n, so nothing matches.
    EXPECT_TRUE(XmlSupport::getChildNodeWithAttribute(top, "Other", "n", "3").isNull());
}

TEST(XmlSupport, LoadDomReportsTheFileAndWhereItBreaks)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A non-ASCII file name checks that the path reaches the file system intact.
    const QString good = tmp.filePath(QString::fromUtf8("プロジェクト.xml"));
    ASSERT_TRUE(hobrintest::writeFile(good, "<?xml version='1.0'?>\n<Project version='1.2'/>\n"));
    QDomDocument document;
    // On success nothing is thrown and the document holds the parsed tree.
    guimisc::xml::XmlSupport::loadDom(good, &document);
    EXPECT_EQ(document.documentElement().attribute("version"), "1.2");

    // Loads a path that must fail and returns the error's message; the checks inside run for each
    // failure.
    auto messageOf = [](const QString& path) {
        QDomDocument d;
        try {
            XmlSupport::loadDom(path, &d);
        } catch (const guimisc::ErrorMessage& e) {
            // A failed load leaves the document without a root element.
            EXPECT_TRUE(d.documentElement().isNull());
            // what() gives the message as UTF-8, so a non-ASCII path survives either way.
            EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
            return e.message();
        }
        ADD_FAILURE() << "no error for " << path.toStdString();
        return QString();
    };
    const QString missing = tmp.filePath("missing.xml");
    // Even a missing file is reported with its path.
    EXPECT_TRUE(messageOf(missing).contains(missing));

    const QString broken = tmp.filePath(QString::fromUtf8("壊れた.xml"));
    ASSERT_TRUE(hobrintest::writeFile(broken, "<Project>\n  <View a='1'>\n</Project>\n"));
    const QString text = messageOf(broken);
    EXPECT_TRUE(text.contains(broken)) << text.toStdString();
    EXPECT_TRUE(text.contains("line 3")) << text.toStdString();
    EXPECT_TRUE(text.contains("column")) << text.toStdString();

    EXPECT_TRUE(messageOf(tmp.path()).contains(tmp.path())); // a folder is no file
}

TEST(XmlSupport, LoadDomRefusesNestingBeyondTheBoundBeforeBuildingTheTree)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // `levels` elements, each inside the one before, the innermost on the second line.
    auto nested = [&tmp](int levels) {
        const QString path = tmp.filePath(QStringLiteral("deep%1.xml").arg(levels));
        const QByteArray xml = "<a>" + QByteArray("<a>").repeated(levels - 2) + "\n<b/>"
                               + QByteArray("</a>").repeated(levels - 1) + "\n";
        EXPECT_TRUE(hobrintest::writeFile(path, xml));
        return path;
    };
    QDomDocument document;
    // A document exactly at the bound loads.
    XmlSupport::loadDom(nested(XmlSupport::maxDepth), &document);
    EXPECT_FALSE(document.documentElement().isNull());

    // One level more is refused like malformed XML; far more (which overflowed the stack of
    // the tree builder) as well.
    for (const int levels : {XmlSupport::maxDepth + 1, 25000}) {
        const QString path = nested(levels);
        const int line = levels == XmlSupport::maxDepth + 1 ? 2 : 1; // where the bound is passed
        try {
            XmlSupport::loadDom(path, &document);
            ADD_FAILURE() << levels << " levels were read";
        } catch (const guimisc::ErrorMessage& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("line %1,").arg(line)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("column"))) << e.message().toStdString();
        }
        // The document held a tree from the accepted load, and a refused load must leave it empty.
        EXPECT_TRUE(document.documentElement().isNull());
    }
}

// Markup that hides element tags (comments, processing instructions, CDATA, quoted values
// holding "/>") and entities that expand to elements do not hide the depth: a
// document one level past the bound is refused wherever its tags are disguised, one at
// the bound is read.
TEST(XmlSupport, NestingIsCountedThroughMarkupThatHidesTags)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Each level is one real <a>: its quoted values contain "/>" and "a>/b", and the comment,
    // processing instruction and CDATA section hold "</a>" text that closes nothing, so a depth
    // counted from raw tags would go wrong on each.
    const QByteArray level = "<a t=\"/>\" u='a>/b'><!-- </a></a> --><?p </a>?><![CDATA[</a>]]>";
    const auto write = [&tmp](const QString& name, const QByteArray& xml) {
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(hobrintest::writeFile(path, xml));
        return path;
    };
    const auto disguised = [&level](int levels) {
        // n levels are opened, then closed by n real closing tags, all on one line.
        return level.repeated(levels) + QByteArray("</a>").repeated(levels) + "\n";
    };
    QDomDocument document;
    XmlSupport::loadDom(write("within.xml", disguised(XmlSupport::maxDepth)), &document);
    // The outermost element's u value reads back literally, so the quoted ">" was not taken for
    // the end of a tag.
    EXPECT_EQ(document.documentElement().attribute("u"), "a>/b");

    // Entities declared in the document type expand to elements in the tree.
    const QByteArray entity = "<!DOCTYPE r [<!ENTITY e '" + QByteArray("<a>").repeated(200)
                              + QByteArray("</a>").repeated(200) + "'>]>\n<r>"
                              + QByteArray("<b>").repeated(100) + "&e;"
                              + QByteArray("</b>").repeated(100) + "</r>\n";
    const QStringList refused{write("beyond.xml", disguised(XmlSupport::maxDepth + 1)),
                              write("entity.xml", entity)};
    for (const QString& path : refused) {
        try {
            XmlSupport::loadDom(path, &document);
            ADD_FAILURE() << path.toStdString() << " was read";
        } catch (const guimisc::ErrorMessage& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_TRUE(document.documentElement().isNull());
    }
}

// A large file's tree is built on the DOM thread: it reads the same as a small file's, a
// fault in it is reported with its line as well, and a discarded tree is freed in the
// background while the caller goes on.
TEST(XmlSupport, LargeDocumentsReadTheSameAndAreDiscardedInTheBackground)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QByteArray xml = "<?xml version='1.0'?>\n<Project>\n";
    const int rows = 40000; // about 1.5 MB
    for (int i = 0; i < rows; ++i) {
        xml += "  <Item name=\"S" + QByteArray::number(i) + "\" x=\"" + QByteArray::number(i * 0.5)
               + "\"/>\n";
    }
    // Guards that the file, before its closing tag is added, exceeds 1 MiB.
    ASSERT_GT(xml.size() + 12, 1 << 20);
    const QString large = tmp.filePath("large.xml");
    ASSERT_TRUE(hobrintest::writeFile(large, xml + "</Project>\n"));
    QDomDocument document;
    XmlSupport::loadDom(large, &document);
    int count = 0;
    QDomElement last;
    for (QDomElement e = document.documentElement().firstChildElement("Item"); !e.isNull();
         e = e.nextSiblingElement("Item")) {
        ++count;
        last = e;
    }
    EXPECT_EQ(count, rows);
    EXPECT_EQ(last.attribute("name"), QStringLiteral("S%1").arg(rows - 1));
    // QByteArray::number writes six significant digits by default, which 19999.5, the last row's
    // x, fits exactly.
    EXPECT_EQ(XmlSupport::getDoubleAttribute(last, "x"), (rows - 1) * 0.5);
    // Drops the last handle into the tree before the tree is discarded.
    last = QDomElement();
    // discardDom returns with the document already null, while the tree is freed in the
    // background.
    XmlSupport::discardDom(&document);
    EXPECT_TRUE(document.isNull());
    // Waits for the background freeing to end before the next load.
    XmlSupport::waitForDiscardedDoms();

    const QString broken = tmp.filePath("broken.xml");
    ASSERT_TRUE(hobrintest::writeFile(broken, xml + "  <Item>\n</Project>\n"));
    try {
        XmlSupport::loadDom(broken, &document);
        ADD_FAILURE() << "a large broken file was read";
    } catch (const guimisc::ErrorMessage& e) {
        EXPECT_TRUE(e.message().contains(broken)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("line %1,").arg(rows + 4)))
            << e.message().toStdString();
    }
    EXPECT_TRUE(document.documentElement().isNull());
}

namespace {

// Every attribute value and text of the tree, by code point, is a character of XML 1.0.
bool holdsOnlyXmlCharacters(const QDomNode& node)
{
    // Checks a value code point by code point with hobrintest::isXmlChar.
    const auto allowed = [](const QString& text) {
        const std::vector<uint> points = hobrintest::codePoints(text);
        return std::all_of(points.begin(), points.end(), hobrintest::isXmlChar);
    };
    // Walks the direct children: elements have their attributes checked and are then searched
    // recursively, and every other node is checked by its own value.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            const QDomNamedNodeMap attributes = child.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                if (!allowed(attributes.item(i).nodeValue())) {
                    return false;
                }
            }
            if (!holdsOnlyXmlCharacters(child)) {
                return false;
            }
        } else if (!allowed(child.nodeValue())) {
            return false;
        }
    }
    return true;
}

} // namespace

// A character reference or a raw control byte gives the parser characters that XML has no
// place for; they never reach the tree, also of a file large enough to be parsed on the helper
// thread, and each value they were dropped from is named in file order.
TEST(XmlSupport, LoadDomDropsWhatXmlCannotHoldAndSaysWhere)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QByteArray body = "<Project>\n";
    // Grows the body past 2 MiB so the file is large enough for the helper thread.
    while (body.size() < (2 << 20)) {
        body += "  <Item name=\"plain\"/>\n";
    }
    // The number of lines so far plus one, the line that the Setting element lands on.
    const int line = body.count('\n') + 1;
    // &#1; and &#0; are no XML characters, but &#9; is; in Name, &#xFFFE;, the lone surrogate
    // &#xD800; and the raw byte 0x01 are no XML characters either, while Other holds only allowed
    // ones.
    body += "  <Setting riverName=\"a&#1;b\" surveyDate=\"&#0;\" kept=\"x&#9;y\"/>\n"
            "  <Name>t&#xFFFE;e&#xD800;x\x01t</Name>\n"
            "  <Other note=\"\xf0\x9f\x98\x80&#x7f;\"/>\n" // U+1F600, a pair in the tree
            "</Project>\n";
    const QString path = tmp.filePath("project.xml");
    ASSERT_TRUE(hobrintest::writeFile(path, body));
    QDomDocument document;
    // The list is prefilled so the load has to replace it rather than append to it.
    QStringList dropped{"left from before"};
    XmlSupport::loadDom(path, &document, &dropped);
    const QString setting = QStringLiteral("attribute %1 of element Setting (line %2)");
    // One entry per value, in file order, even when a value lost several characters, as Name did.
    EXPECT_EQ(dropped, (QStringList{setting.arg("riverName").arg(line),
                                    setting.arg("surveyDate").arg(line),
                                    QStringLiteral("the text of element Name (line %1)")
                                        .arg(line + 1)}));
    const QDomElement root = document.documentElement();
    const QDomElement values = root.firstChildElement("Setting");
    // Only the bad character is removed: "a&#1;b" becomes "ab", and surveyDate stays as an empty
    // attribute.
    EXPECT_EQ(values.attribute("riverName"), "ab");
    EXPECT_EQ(values.attribute("surveyDate"), "");
    EXPECT_EQ(values.attribute("kept"), "x\ty");
    // Three removals leave "text".
    EXPECT_EQ(root.firstChildElement("Name").text(), "text");
    EXPECT_EQ(root.firstChildElement("Other").attribute("note"),
              QString::fromUtf8("\xf0\x9f\x98\x80") + QChar(0x7f));
    EXPECT_TRUE(holdsOnlyXmlCharacters(document));
    XmlSupport::discardDom(&document);

    ASSERT_TRUE(hobrintest::writeFile(path, "<Project a=\"tab&#9;&amp;\"/>"));
    XmlSupport::loadDom(path, &document, &dropped);
    // A load that drops nothing clears the list that held the three entries.
    EXPECT_TRUE(dropped.isEmpty());
    // The allowed reference &#9; and &amp; expand as usual.
    EXPECT_EQ(document.documentElement().attribute("a"), "tab\t&");
    XmlSupport::waitForDiscardedDoms();
}

// A prefetched file reads as `loadDom` would read it then: the tree when the file is still
// the one read ahead, its message when it is broken, and the file as it is now when it was
// replaced meanwhile or is a link (never followed by the prefetch).
TEST(XmlSupport, APrefetchedFileReadsAsTheFileIsWhenLoaded)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.filePath("project.xml");
    // Loads the file as the application would, takes the root's v attribute and discards the tree.
    const auto versionRead = [&path] {
        QDomDocument document;
        XmlSupport::loadDom(path, &document);
        const QString version = document.documentElement().attribute("v");
        XmlSupport::discardDom(&document);
        return version;
    };
    ASSERT_TRUE(hobrintest::writeFile(path, "<Project v='1'/>"));
    XmlSupport::prefetchDom(path);
    EXPECT_EQ(versionRead(), "1");
    // A prefetched tree serves one load; the next load reads the file again.
    EXPECT_EQ(versionRead(), "1") << "read anew once taken";

    XmlSupport::prefetchDom(path);
    XmlSupport::waitForDiscardedDoms(); // the prefetch has read the first file
    const QString replacement = tmp.filePath("replacement.xml");
    ASSERT_TRUE(hobrintest::writeFile(replacement, "<Project v='2' longer='yes'/>"));
    // rename puts a different, longer file at the path the prefetch read.
    ASSERT_EQ(std::rename(QFile::encodeName(replacement), QFile::encodeName(path)), 0);
    EXPECT_EQ(versionRead(), "2");

    // Open is never closed.
    ASSERT_TRUE(hobrintest::writeFile(path, "<Project v='3'>\n<Open>\n</Project>\n"));
    QString expected;
    try {
        QDomDocument document;
        XmlSupport::loadDom(path, &document);
    } catch (const guimisc::ErrorMessage& e) {
        // The message of a direct load, to compare with the one the prefetch leads to.
        expected = e.message();
    }
    ASSERT_FALSE(expected.isEmpty());
    XmlSupport::prefetchDom(path);
    try {
        versionRead();
        ADD_FAILURE() << "a broken prefetched file was read";
    } catch (const guimisc::ErrorMessage& e) {
        EXPECT_EQ(e.message(), expected);
    }

    const QString target = tmp.filePath("target.xml");
    ASSERT_TRUE(hobrintest::writeFile(target, "<Project v='4'/>"));
    ASSERT_TRUE(QFile::remove(path));
    // path is now a symbolic link to target.
    ASSERT_TRUE(QFile::link(target, path));
    XmlSupport::prefetchDom(path);
    EXPECT_EQ(versionRead(), "4") << "what loadDom itself reads";

    XmlSupport::prefetchDom(path);
    XmlSupport::discardPrefetchedDom();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(hobrintest::writeFile(path, "<Project v='5'/>"));
    // After discardPrefetchedDom, the rewritten file is read, not a tree prefetched earlier.
    EXPECT_EQ(versionRead(), "5");
}

// The longest attribute is found whichever quotes enclose it, however the other kind of
// quote cuts it up, and through the entities it refers to; the DOM is never built for it.
TEST(XmlSupport, AnAttributeLongerThanTheLimitIsFoundByItsQuotesOrItsEntities)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Exactly the limit of 1000 characters; each file that should be found adds one character to
    // it.
    const QByteArray run(1000, 'a');
    QByteArray apostrophes;
    for (int i = 0; i < 10; ++i) {
        // Ten runs of 99 b, each ended by an apostrophe, make 1000 characters, and the x below
        // makes 1001 inside double quotes, though no run between two apostrophes is longer than
        // 99.
        apostrophes += QByteArray(99, 'b') + '\'';
    }
    QByteArray references;
    for (int i = 0; i < 20; ++i) {
        // Twenty references, 60 characters as written, expand to 20 × 60 = 1200 characters.
        references += "&e;";
    }
    // short holds 999 and 500 characters, both under the limit; text has 2000 characters between
    // quotes, but in element text, not in an attribute.
    const std::pair<const char*, QByteArray> files[] = {
        {"short.xml", "<Item a=\"" + run.left(999) + "\" b='" + run.left(500) + "'/>"},
        {"double.xml", "<Item a=\"" + run + "a\"/>"},
        {"single.xml", "<Item a='" + run + "a'/>"},
        {"apostrophes.xml", "<Item a=\"" + apostrophes + "x\"/>"},
        {"entities.xml", "<!DOCTYPE Item [<!ENTITY e \"" + run.left(60) + "\">]><Item a=\"" + references + "\"/>"},
        {"text.xml", "<Item a=\"1\">\"" + run + run + "\"</Item>"},
    };
    const bool holds[] = {false, true, true, true, true, false};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i].first);
        const QString path = tmp.filePath(QLatin1String(files[i].first));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(files[i].second);
        file.close();
        EXPECT_EQ(XmlSupport::holdsAttributeLongerThan(path, 1000), holds[i]);
    }
    // A missing file reports no long attribute rather than throwing.
    EXPECT_FALSE(XmlSupport::holdsAttributeLongerThan(tmp.filePath("missing.xml"), 1000));
}
