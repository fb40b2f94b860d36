/*
 * Turns the raw bytes after a key's '=' into a QVariant in two passes. The first is a small state
 * machine that walks the bytes once, takes away quotes and escapes and splits at commas outside
 * quotes. The second sees only the finished text, where a leading "@" may make it a typed value;
 * text that matches no form stays text. Since the quotes are gone by then, a quoted "@Size(1 2)"
 * becomes a QSize just as an unquoted one does. Position, quote flags and list are kept in the
 * reader and not reset, so each value needs a fresh one.
 */
#include "platform/IniValueReader.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringList>

// As QSettings reads a value of its INI form, step by step (Qt 6.4), and with its own
// QDataStream decoding of the binary forms.

namespace {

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
    // Hex and Octal are entered with escapeValue already set and `i` on the next possible digit.
    enum class State { SkipSpaces, Normal, Hex, Octal, End };
    State readNormal();
    State readEscape();
    State readNumber(int base);
    void chopTrailingSpaces();
    void appendUtf8(QByteArrayView piece);

    const QByteArrayView text;
    QStringDecoder fromUtf8{QStringDecoder::Utf8};
    qsizetype i = 0;
    // Blanks below this length of `string` came from quotes, escapes or an earlier run and are not
    // chopped.
    qsizetype chopLimit = 0;
    char16_t escapeValue = 0;
    bool isList = false;
    // Kept between calls: a numeric escape leaves readNormal() and comes back to it, perhaps still
    // inside the quotes.
    bool inQuotes = false;
    // Set by the first quote of an item and cleared only at the comma that ends it; such an item
    // keeps its trailing blanks.
    bool currentIsQuoted = false;
};

void ValueReader::chopTrailingSpaces()
{
    qsizetype n = string.size() - 1;
    while (n >= chopLimit && (string.at(n) == u' ' || string.at(n) == u'\t'))
        string.truncate(n--);
}

// Decoded into the text's own buffer: no text of its own for each piece.
void ValueReader::appendUtf8(QByteArrayView piece)
{
    const qsizetype size = string.size();
    // Room for the most the decoder can write; the second resize cuts the text back to what it did
    // write.
    string.resize(size + fromUtf8.requiredSpace(piece.size()));
    const QChar *end = fromUtf8.appendToBuffer(string.data() + size, piece);
    string.resize(end - string.constData());
}

bool ValueReader::read()
{
    string.reserve(fromUtf8.requiredSpace(text.size()));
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
    // The item after the last comma is still in `string`, so "a," gives "a" and an empty text.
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
            // Blanks after a closing quote are skipped and the item goes on: "a" b, with only the
            // a quoted, reads as ab. An opening quote stays in this loop, so blanks inside quotes
            // are kept.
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
            // A comma inside quotes is text. The run below starts its search at i + 1, so it takes
            // in the comma instead of stopping at it again.
            Q_FALLTHROUGH();
        default: {
            qsizetype j = i + 1;
            while (j < text.size() && text[j] != '\\' && text[j] != '"' && text[j] != ',')
                ++j;
            appendUtf8(text.sliced(i, j - i));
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
    // A lone backslash at the end is dropped, and the blanks before it stay, since End skips the
    // chopping.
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
        // A line break of two different characters counts as one; both vanish, which joins the
        // lines.
        if (i < text.size()) {
            const char after = text[i];
            if ((after == '\n' || after == '\r') && after != ch)
                ++i;
        }
    }
    // An unknown escape ends here too and leaves nothing: "\q" is dropped whole, and so is "\x"
    // without a hex digit after it.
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
        // The character that ends the number is not consumed; readNormal() reads it next, be it a
        // quote, a comma or text.
        if (digit < 0) {
            string += QChar(escapeValue);
            return State::Normal;
        }
        // Only the low 16 bits are kept: for \x12345, 0x1234 * 16 + 5 is 0x12345, stored as
        // 0x2345.
        escapeValue = char16_t(escapeValue * base + digit);
        ++i;
    }
    string += QChar(escapeValue);
    return State::End;
}

// `index` is the place of the '('. Each single space ends an item, so "@Size(10  20)" with two
// spaces gives three items, fails the caller's count and stays text.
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
    // One byte for each character. The closing ')' goes along as a last byte, which a complete
    // value leaves unread.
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
    // Reached by "@" texts that matched no form above: "@@x" becomes "@x", while "@x" stays as it
    // is.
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
        // The size is tested first because a lone "@" has no second character; it too makes the
        // list one of variants.
        if (s.size() < 2 || s.at(1) != u'@') {
            QVariantList variants;
            // Read from the untouched `strings`, as earlier items of `plain` may have lost an "@"
            // already, and "@@Size(1 2)" would then turn into a size.
            for (const QString &each : strings)
                variants.append(stringToVariant(each));
            return variants;
        }
        s.remove(0, 1);
    }
    return plain;
}

} // namespace

QVariant readIniValue(QByteArrayView text)
{
    ValueReader value(text);
    return value.read() ? stringListToVariant(value.list) : stringToVariant(value.string);
}
