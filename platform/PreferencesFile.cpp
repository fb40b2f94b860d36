#include "platform/PreferencesFile.h"

#include "platform/IniTextReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Far above anything the program writes; a larger file is not its preferences.
constexpr qint64 largestFile = 1 << 20;

QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> result;
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        result.append(text.mid(start, end - start));
        start = end + 1;
    }
    return result;
}

// The INI reader turns a value starting with "@Variant(" or "@DateTime(" into whatever the
// binary form inside describes, allocating what it claims (gigabytes from a few bytes). The
// program writes no "@" and no escaped character code, so a line holding either is dropped
// before the reader sees the file; "\x40" and "\100" also spell "@".
bool mayHideABinaryValue(const QByteArray &line)
{
    if (line.contains('@'))
        return true;
    for (qsizetype index = line.indexOf('\\'); index >= 0 && index + 1 < line.size();
         index = line.indexOf('\\', index + 2)) {
        const char next = line[index + 1];
        if (next == 'x' || next == 'X' || (next >= '0' && next <= '7'))
            return true;
    }
    return false;
}

// Every key line the file holds, section and key as written, by a plain scan of its lines.
// Comment lines (";"), blank lines and section headers carry no key; "[General]" is the top
// level. As for the reader, "#" starts no comment.
qsizetype countKeyLines(const QList<QByteArray> &fileLines)
{
    QSet<QPair<QByteArray, QByteArray>> keys;
    QByteArray section;
    for (const QByteArray &untrimmed : fileLines) {
        const QByteArray line = untrimmed.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            if (section == "General")
                section.clear();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0)
            keys.insert({section, line.left(equals).trimmed()});
    }
    return keys.size();
}

// Far above the program's own keys: salvaging a damaged file reads this many lines at most.
constexpr int largestSalvage = 200;

// A damaged file read again one key line at a time under its section, so that a stray quote
// swallows nothing but its own line. Later lines win, as in the reader.
QVariantMap readLineByLine(const QList<QByteArray> &fileLines)
{
    QVariantMap values;
    QByteArray section = "[General]";
    int read = 0;
    for (const QByteArray &untrimmed : fileLines) {
        const QByteArray line = untrimmed.trimmed();
        if (line.startsWith('[')) {
            section = line;
            continue;
        }
        if (line.isEmpty() || line.startsWith(';') || !line.contains('='))
            continue;
        if (++read > largestSalvage)
            break;
        values.insert(readIniText(section + '\n' + line + '\n'));
    }
    values.remove(QString()); // the store has no key without a name
    return values;
}

} // namespace

PreferencesFileReading readPreferencesText(const QByteArray &bytes)
{
    PreferencesFileReading reading;
    if (bytes.size() > largestFile) {
        reading.whole = false;
        return reading;
    }
    QList<QByteArray> kept = lines(bytes);
    const qsizetype allLines = kept.size();
    kept.removeIf(mayHideABinaryValue);
    // With nothing left out, the values are the file's own reading, line breaks as written.
    const bool nothingLeftOut = kept.size() == allLines;
    reading.values = readIniText(nothingLeftOut ? bytes : kept.join('\n'));
    // A stray quote or a continued line swallows the key lines after it: counting the keys
    // tells what was lost.
    reading.whole = nothingLeftOut && reading.values.size() >= countKeyLines(kept);
    if (reading.whole)
        reading.values.remove(QString()); // the store has no key without a name
    else
        reading.values = readLineByLine(kept);
    return reading;
}

PreferencesFileReading readPreferencesFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > largestFile) {
        PreferencesFileReading tooLarge;
        tooLarge.whole = false;
        return tooLarge;
    }
    // read(largestFile) would allocate and clear a whole MiB for a file of a few lines.
    return readPreferencesText(file.readAll());
}

QString setPreferencesFileAside(const QString &path, const QDateTime &when)
{
    const QString stem =
        path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A taken name is skipped, never overwritten.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString candidate = attempt == 1 ? stem : stem + QStringLiteral("-%1").arg(attempt);
        if (QFileInfo::exists(candidate))
            continue;
        if (QFile::rename(path, candidate))
            return candidate;
        if (!QFileInfo::exists(path))
            return {};
    }
    return {};
}
