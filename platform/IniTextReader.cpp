#include "platform/IniTextReader.h"

#include "platform/IniValueReader.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

// Qt exports none of its INI reading, so it is followed here step by step (Qt 6.4's order and
// corner cases, odd ones included): the store's reading must not depend on which of the two
// read a file.

namespace {

// Qt's table of the characters a line scan stops at: one look-up, not six comparisons.
enum : unsigned char { Space = 1, Special = 2 };
constexpr auto characterKinds = [] {
    std::array<unsigned char, 256> kinds{};
    kinds['\t'] = kinds[' '] = Space;
    kinds['\n'] = kinds['\r'] = Space | Special;
    kinds['"'] = kinds[';'] = kinds['='] = kinds['\\'] = Special;
    return kinds;
}();

bool isSpace(char ch)
{
    return characterKinds[static_cast<unsigned char>(ch)] & Space;
}

bool isSpecial(char ch)
{
    return characterKinds[static_cast<unsigned char>(ch)] & Special;
}

// One logical line from `position` on: a quote carries it over line breaks, a backslash joins
// the next line, a ';' ends it (or makes all of it a comment when it comes first). False at
// the end of the text.
struct Line
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1; // the first '=' outside quotes, from the text's start
};

bool readLine(QByteArrayView data, qsizetype &position, Line &line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.start = position;
    while (line.start < size && isSpace(data[line.start]))
        ++line.start;

    qsizetype i = line.start;
    while (i < size) {
        char ch = data[i];
        while (!isSpecial(ch)) {
            if (++i == size)
                goto lineEnd;
            ch = data[i];
        }
        ++i;
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                goto lineEnd;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char next = data[i++];
                if (i < size) {
                    const char after = data[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == line.start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isSpace(data[i]))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                goto lineEnd;
            }
        }
    }
lineEnd:
    position = i;
    line.length = i - line.start;
    return line.length > 0;
}

// "\" names a nesting level, "%XX" and "%UXXXX" a character; anything else stays as written.
void appendUnescapedKey(QByteArrayView key, QString &result)
{
    const bool plainAscii = std::all_of(key.begin(), key.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x80 && ch != '\\' && ch != '%';
    });
    if (plainAscii) {
        result.append(QLatin1StringView(key.data(), key.size()));
        return;
    }
    const QString decoded = QString::fromUtf8(key);
    const qsizetype size = decoded.size();
    result.reserve(result.size() + size);
    qsizetype i = 0;
    while (i < size) {
        // Plain characters in one run.
        qsizetype end = i;
        while (end < size && decoded.at(end) != u'\\' && decoded.at(end) != u'%')
            ++end;
        result.append(QStringView(decoded).sliced(i, end - i));
        i = end;
        if (i == size)
            break;
        if (decoded.at(i) == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (i == size - 1) {
            result += u'%';
            ++i;
            continue;
        }
        qsizetype numDigits = 2;
        qsizetype firstDigit = i + 1;
        if (decoded.at(i + 1) == u'U') {
            ++firstDigit;
            numDigits = 4;
        }
        bool ok = false;
        const ushort code =
            firstDigit + numDigits > size
                ? 0
                : QStringView(decoded).sliced(firstDigit, numDigits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = firstDigit + numDigits;
    }
}

// The prefix a header line gives its keys: "" for "[General]", else the unescaped name and '/'.
QString sectionName(QByteArrayView header)
{
    qsizetype close = header.indexOf(']');
    if (close < 0)
        close = header.size();
    const QByteArrayView name = header.first(close).sliced(1).trimmed();
    QString section;
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return section;
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        section = QString::fromLatin1(name.sliced(1));
    else
        appendUnescapedKey(name, section);
    section += u'/';
    return section;
}

// Like Qt, a section's text is split off first and its key lines read later; sections met
// again are joined, and all are read in the order of their names. A section met once is a
// view of `data`, which must outlive the result.
QMap<QString, QByteArray> sectionsOf(QByteArrayView data)
{
    QMap<QString, QByteArray> sections;
    QString current;
    qsizetype currentStart = 0;
    qsizetype position = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Line line;
    const auto flush = [&] {
        const QByteArrayView piece = data.sliced(currentStart, line.start - currentStart);
        auto found = sections.find(current);
        if (found == sections.end()) {
            // Nothing to read yet: the entry would only ever be met again as an empty one.
            if (!piece.isEmpty())
                sections.insert(current, QByteArray::fromRawData(piece.data(), piece.size()));
        } else if (found->isEmpty()) {
            *found = QByteArray::fromRawData(piece.data(), piece.size());
        } else {
            found->append('\n').append(piece);
        }
    };
    while (readLine(data, position, line)) {
        const QByteArrayView text = data.sliced(line.start, line.length);
        if (!text.startsWith('['))
            continue;
        flush();
        current = sectionName(text);
        currentStart = position;
    }
    flush(); // readLine left the line's start at the end of the text

    return sections;
}

// The key and value of a logical line that holds an '='.
std::pair<QString, QVariant> readKeyLine(const QString &section, QByteArrayView data,
                                         const Line &line)
{
    const QByteArrayView text = data.sliced(line.start, line.length);
    const qsizetype equals = line.equals - line.start;
    const QByteArrayView keyText = text.first(equals).trimmed();
    QString key;
    key.reserve(section.size() + keyText.size());
    key += section;
    appendUnescapedKey(keyText, key);
    return {key, readIniValue(text.sliced(equals + 1))};
}

void readSection(const QString &section, QByteArrayView data, QMap<QString, QVariant> &values)
{
    qsizetype position = 0;
    Line line;
    while (readLine(data, position, line)) {
        if (line.equals == -1)
            continue;
        auto [key, value] = readKeyLine(section, data, line);
        values.insert(key, value);
    }
}

// QSettings' lookup spelling of a key: no empty levels, no slash at either end.
bool isNormalized(const QString &key)
{
    for (qsizetype i = 0; i < key.size(); ++i)
        if (key[i] == u'/' && (i == 0 || i == key.size() - 1 || key[i + 1] == u'/'))
            return false;
    return true;
}

QString normalizedKey(const QString &key)
{
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

} // namespace

qsizetype countIniKeys(QByteArrayView text)
{
    std::vector<QString> keys;
    const QMap<QString, QByteArray> sections = sectionsOf(text);
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        const QByteArrayView data = it.value();
        qsizetype position = 0;
        Line line;
        while (readLine(data, position, line)) {
            if (line.equals == -1)
                continue;
            QString key = it.key();
            appendUnescapedKey(data.sliced(line.start, line.equals - line.start).trimmed(), key);
            keys.push_back(std::move(key));
        }
    }
    std::sort(keys.begin(), keys.end());
    return std::unique(keys.begin(), keys.end()) - keys.begin();
}

QVariantMap readIniText(QByteArrayView text)
{
    QVariantMap values;
    const QMap<QString, QByteArray> sections = sectionsOf(text);
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        readSection(it.key(), it.value(), values);
    // allKeys() lists keys as stored; value() looks each up by its normalized spelling, which
    // may be another key's ("a//b" reads "a/b", "/" reads ""), or none; it refuses "" itself.
    QVariantMap looked;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().isEmpty() || !isNormalized(it.key()))
            looked.insert(it.key(),
                          it.key().isEmpty() ? QVariant() : values.value(normalizedKey(it.key())));
    values.insert(looked);
    return values;
}

void IniLineReader::setHeader(QByteArrayView header)
{
    // Read alone, the header ends at its own line break, or at a ';' whose comment runs to it;
    // else a quote or a trailing backslash carries it over the line read next, which then
    // holds no key.
    QByteArray text;
    text.reserve(header.size() + 1);
    text.append(header).append('\n');
    qsizetype position = 0;
    Line line;
    readLine(text, position, line);
    headerTakesTheLine = position > header.size();
    section = sectionName(QByteArrayView(text).sliced(line.start, line.length));
}

void IniLineReader::read(QByteArrayView keyLine, QVariantMap &values)
{
    if (headerTakesTheLine)
        return;
    buffer.resize(0);
    buffer.append(keyLine).append('\n');
    qsizetype position = 0;
    Line line;
    // One logical line at most holds a key: the first; what a ';' ends it with is a comment.
    while (readLine(buffer, position, line)) {
        if (line.equals == -1)
            continue;
        auto [key, value] = readKeyLine(section, buffer, line);
        // Alone in its reading, a key spelt otherwise than it is looked up finds no value.
        const bool found = !key.isEmpty() && isNormalized(key);
        values.insert(key, found ? value : QVariant());
    }
}
