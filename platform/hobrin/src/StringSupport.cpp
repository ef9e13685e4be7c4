/*
 * Small text helpers over `QString`: conversion to the local 8-bit encoding, an ASCII test, tests
 * and filtering for characters that XML 1.0 cannot hold (C0 controls other than tab, LF and CR,
 * U+FFFE, U+FFFF and unpaired surrogates), and a splitter for one CSV line with doubled-quote
 * escapes.
 */
#include "guimisc/StringSupport.h"

namespace guimisc {

std::string StringSupport::toStr(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

bool StringSupport::isAscii(const QString& text)
{
    // The loop runs over UTF-16 code units, so any surrogate half also counts as non-ASCII.
    for (const QChar c : text) {
        if (c.unicode() >= 128) {
            return false;
        }
    }
    return true;
}

namespace {

// Whether the code unit at `i` stands for no character: U+FFFE, U+FFFF, or a surrogate
// without its partner.
bool isNoCharacterAt(const QString& text, int i)
{
    const QChar c = text.at(i);
    if (c.unicode() == 0xfffe || c.unicode() == 0xffff) {
        return true;
    }
    // A surrogate is a character only as half of a pair: a high one needs a low one after it, and
    // a low one a high one before it.
    if (c.isHighSurrogate()) {
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    }
    if (c.isLowSurrogate()) {
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    }
    return false;
}

bool isXmlCharacterAt(const QString& text, int i)
{
    const ushort c = text.at(i).unicode();
    if (c < 0x20) {
        return c == '\t' || c == '\n' || c == '\r';
    }
    return !isNoCharacterAt(text, i);
}

} // namespace

bool StringSupport::hasControlCharacter(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        // Unlike `isXmlCharacterAt`, this also counts tab, LF, CR and DEL.
        if (c < 0x20 || c == 0x7f || isNoCharacterAt(text, i)) {
            return true;
        }
    }
    return false;
}

QString StringSupport::withoutNonXmlCharacters(const QString& text)
{
    int first = 0;
    // The first pass only looks for the first character to drop; when there is none, `text` itself
    // is returned and no copy is made.
    while (first < text.size() && isXmlCharacterAt(text, first)) {
        ++first;
    }
    if (first == text.size()) {
        return text;
    }
    // For "a\x01b", `first` is 1, `kept` starts as "a", \x01 is skipped and "ab" is returned.
    QString kept = text.left(first);
    kept.reserve(text.size());
    for (int i = first; i < text.size(); ++i) {
        if (isXmlCharacterAt(text, i)) {
            kept += text.at(i);
        }
    }
    return kept;
}

QStringList StringSupport::parseCSVLine(const QString& line)
{
    const QChar quote = QLatin1Char('"');
    const QChar comma = QLatin1Char(',');
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == quote) {
            // Inside quotes, a doubled quote stands for one quote; any other quote toggles quoting
            // and is not kept. For `a,"b,""c"""` the fields are "a" and `b,"c"`.
            if (quoted && i + 1 < line.size() && line.at(i + 1) == quote) {
                field += quote;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == comma && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so an empty line gives one empty field and "a," gives two.
    fields << field;
    return fields;
}

} // namespace guimisc
