#include "platform/IniTextReader.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringList>

// Qt exports none of its INI reading, so it is followed here step by step (Qt 6.4's order and
// corner cases, odd ones included): the store's reading must not depend on which of the two
// read a file. QSettings' own QDataStream decoding is used for the binary forms.

namespace {

bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool isSpecial(char ch)
{
    return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\';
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
    const QString decoded = QString::fromUtf8(key);
    const qsizetype size = decoded.size();
    qsizetype i = 0;
    while (i < size) {
        const char16_t ch = decoded.at(i).unicode();
        if (ch == '\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != '%' || i == size - 1) {
            result += QChar(ch);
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

// A value's text: quotes, C escapes (octal and hex of any length, folded into 16 bits) and
// commas that make it a list. The UTF-8 decoder runs across the pieces, as Qt's does.
class ValueReader
{
public:
    explicit ValueReader(QByteArrayView text) : text(text) {}

    // True when the value is a list (then in `list`), else the text is in `string`.
    bool read();
    QString string;
    QStringList list;

private:
    enum class State { SkipSpaces, Normal, Hex, Octal, End };
    State readNormal();
    State readEscape();
    State readNumber(int base);
    void chopTrailingSpaces();

    const QByteArrayView text;
    QStringDecoder fromUtf8{QStringDecoder::Utf8};
    qsizetype i = 0;
    qsizetype chopLimit = 0;
    char16_t escapeValue = 0;
    bool isList = false;
    bool inQuotes = false;
    bool currentIsQuoted = false;
};

void ValueReader::chopTrailingSpaces()
{
    qsizetype n = string.size() - 1;
    while (n >= chopLimit && (string.at(n) == u' ' || string.at(n) == u'\t'))
        string.truncate(n--);
}

bool ValueReader::read()
{
    State state = State::SkipSpaces;
    while (state != State::End) {
        switch (state) {
        case State::SkipSpaces:
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            state = State::Normal;
            break;
        case State::Normal:
            state = readNormal();
            break;
        case State::Hex:
            state = readNumber(16);
            break;
        case State::Octal:
            state = readNumber(8);
            break;
        case State::End:
            break;
        }
    }
    if (isList)
        list.append(string);
    return isList;
}

ValueReader::State ValueReader::readNormal()
{
    chopLimit = string.size();
    while (i < text.size()) {
        switch (text[i]) {
        case '\\': {
            const State next = readEscape();
            if (next != State::Normal)
                return next;
            break;
        }
        case '"':
            ++i;
            currentIsQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                return State::SkipSpaces;
            break;
        case ',':
            if (!inQuotes) {
                if (!currentIsQuoted)
                    chopTrailingSpaces();
                if (!isList) {
                    isList = true;
                    list.clear();
                }
                list.append(string);
                string.clear();
                currentIsQuoted = false;
                ++i;
                return State::SkipSpaces;
            }
            Q_FALLTHROUGH();
        default: {
            qsizetype j = i + 1;
            while (j < text.size() && text[j] != '\\' && text[j] != '"' && text[j] != ',')
                ++j;
            string += fromUtf8(text.sliced(i, j - i));
            i = j;
        }
        }
    }
    if (!currentIsQuoted)
        chopTrailingSpaces();
    return State::End;
}

// After a backslash. Normal goes on reading in the same run; a simple escape starts a new one.
ValueReader::State ValueReader::readEscape()
{
    static const char escapeCodes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                          {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                          {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    ++i;
    if (i >= text.size())
        return State::End;
    const char ch = text[i++];
    for (const auto &code : escapeCodes) {
        if (ch == code[0]) {
            string += QLatin1Char(code[1]);
            // A new run: the escaped character is never chopped as a trailing blank.
            chopLimit = string.size();
            return State::Normal;
        }
    }
    if (ch == 'x') {
        escapeValue = 0;
        if (i >= text.size())
            return State::End;
        const char digit = text[i];
        if ((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') ||
            (digit >= 'A' && digit <= 'F'))
            return State::Hex;
    } else if (ch >= '0' && ch <= '7') {
        escapeValue = char16_t(ch - '0');
        return State::Octal;
    } else if (ch == '\n' || ch == '\r') {
        if (i < text.size()) {
            const char after = text[i];
            if ((after == '\n' || after == '\r') && after != ch)
                ++i;
        }
    }
    chopLimit = string.size();
    return State::Normal;
}

ValueReader::State ValueReader::readNumber(int base)
{
    while (i < text.size()) {
        const char ch = text[i];
        int digit = -1;
        if (ch >= '0' && ch <= (base == 8 ? '7' : '9'))
            digit = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        if (digit < 0) {
            string += QChar(escapeValue);
            return State::Normal;
        }
        escapeValue = char16_t(escapeValue * base + digit);
        ++i;
    }
    string += QChar(escapeValue);
    return State::End;
}

QStringList splitArguments(const QString &s, qsizetype index)
{
    QStringList result;
    QString item;
    for (++index; index < s.size(); ++index) {
        const QChar c = s.at(index);
        if (c == u')') {
            result.append(item);
        } else if (c == u' ') {
            result.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return result;
}

QVariant decodedBinary(const QString &s, int offset, QDataStream::Version version)
{
    QByteArray bytes = QStringView(s).sliced(offset).toLatin1();
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    stream.setVersion(version);
    QVariant result;
    stream >> result;
    return result;
}

QVariant stringToVariant(const QString &s)
{
    if (!s.startsWith(u'@'))
        return s;
    if (s.endsWith(u')')) {
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QStringView(s).sliced(11).chopped(1).toLatin1();
        if (s.startsWith(QLatin1String("@String(")))
            return QStringView(s).sliced(8).chopped(1).toString();
        if (s.startsWith(QLatin1String("@Variant(")))
            return decodedBinary(s, 9, QDataStream::Qt_4_0);
        if (s.startsWith(QLatin1String("@DateTime(")))
            return decodedBinary(s, 10, QDataStream::Qt_5_6);
        if (s.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = splitArguments(s, 5);
            if (a.size() == 4)
                return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        } else if (s.startsWith(QLatin1String("@Size("))) {
            const QStringList a = splitArguments(s, 5);
            if (a.size() == 2)
                return QSize(a[0].toInt(), a[1].toInt());
        } else if (s.startsWith(QLatin1String("@Point("))) {
            const QStringList a = splitArguments(s, 6);
            if (a.size() == 2)
                return QPoint(a[0].toInt(), a[1].toInt());
        } else if (s == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (s.startsWith(QLatin1String("@@")))
        return s.sliced(1);
    return s;
}

// A list holding one "@" form (not "@@") is a list of variants, each read from its own text;
// else every "@@" loses one "@".
QVariant stringListToVariant(const QStringList &strings)
{
    QStringList plain = strings;
    for (QString &s : plain) {
        if (!s.startsWith(u'@'))
            continue;
        if (s.size() < 2 || s.at(1) != u'@') {
            QVariantList variants;
            for (const QString &each : strings)
                variants.append(stringToVariant(each));
            return variants;
        }
        s.remove(0, 1);
    }
    return plain;
}

// Like Qt, a section's text is split off first and its key lines read later; sections met
// again are joined, and all are read in the order of their names.
QMap<QString, QByteArray> sectionsOf(QByteArrayView data)
{
    QMap<QString, QByteArray> sections;
    QString current;
    qsizetype currentStart = 0;
    qsizetype position = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Line line;
    const auto flush = [&] {
        QByteArray &text = sections[current];
        if (!text.isEmpty())
            text.append('\n');
        text += data.sliced(currentStart, line.start - currentStart);
    };
    while (readLine(data, position, line)) {
        const QByteArrayView text = data.sliced(line.start, line.length);
        if (!text.startsWith('['))
            continue;
        flush();
        qsizetype close = text.indexOf(']');
        if (close < 0)
            close = text.size();
        const QByteArrayView name = text.first(close).sliced(1).trimmed();
        current.clear();
        if (name.compare("general", Qt::CaseInsensitive) != 0) {
            if (name.compare("%general", Qt::CaseInsensitive) == 0)
                current = QString::fromLatin1(name.sliced(1));
            else
                appendUnescapedKey(name, current);
            current += u'/';
        }
        currentStart = position;
    }
    flush(); // readLine left the line's start at the end of the text

    return sections;
}

void readSection(const QString &section, QByteArrayView data, QMap<QString, QVariant> &values)
{
    qsizetype position = 0;
    Line line;
    while (readLine(data, position, line)) {
        if (line.equals == -1)
            continue;
        const QByteArrayView text = data.sliced(line.start, line.length);
        const qsizetype equals = line.equals - line.start;
        QString key = section;
        appendUnescapedKey(text.first(equals).trimmed(), key);
        ValueReader value(text.sliced(equals + 1));
        values.insert(key, value.read() ? stringListToVariant(value.list)
                                        : stringToVariant(value.string));
    }
}

// QSettings' lookup spelling of a key: no empty levels, no slash at either end.
QString normalizedKey(const QString &key)
{
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

} // namespace

QVariantMap readIniText(QByteArrayView text)
{
    QMap<QString, QVariant> parsed;
    const QMap<QString, QByteArray> sections = sectionsOf(text);
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        readSection(it.key(), it.value(), parsed);
    // allKeys() lists keys as stored; value() looks each up by its normalized spelling, which
    // may be another key's ("a//b" reads "a/b", "/" reads ""), or none; it refuses "" itself.
    QVariantMap values;
    for (auto it = parsed.cbegin(); it != parsed.cend(); ++it)
        values.insert(it.key(),
                      it.key().isEmpty() ? QVariant() : parsed.value(normalizedKey(it.key())));
    return values;
}
