#include "platform/PreferencesFile.h"

#include "platform/IniTextReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace {

// Far above anything the program writes; a larger file is not its preferences.
constexpr qint64 largestFile = 1 << 20;

// The file's lines, as views of its bytes.
QList<QByteArrayView> lines(QByteArrayView bytes)
{
    QList<QByteArrayView> result;
    result.reserve(bytes.count('\n') + bytes.count('\r') + 1);
    const QByteArrayView text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        result.append(text.sliced(start, end - start));
        start = end + 1;
    }
    return result;
}

// The INI reader turns a value starting with "@Variant(" or "@DateTime(" into whatever the
// binary form inside describes, allocating what it claims (gigabytes from a few bytes). The
// program writes no "@" and no escaped character code, so a line holding either is dropped
// before the reader sees the file; "\x40" and "\100" also spell "@".
bool mayHideABinaryValue(QByteArrayView line)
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
qsizetype countKeyLines(const QList<QByteArrayView> &fileLines)
{
    std::vector<std::pair<QByteArrayView, QByteArrayView>> keys;
    QByteArrayView section;
    for (const QByteArrayView untrimmed : fileLines) {
        const QByteArrayView line = untrimmed.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            section = line.sliced(1, close < 0 ? line.size() - 1 : close - 1).trimmed();
            if (section == "General")
                section = {};
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0)
            keys.emplace_back(section, line.first(equals).trimmed());
    }
    std::sort(keys.begin(), keys.end());
    return std::unique(keys.begin(), keys.end()) - keys.begin();
}

// Far above the program's own keys: salvaging a damaged file reads this many lines at most.
constexpr int largestSalvage = 200;

// A damaged file read again one key line at a time under its section, so that a stray quote
// swallows nothing but its own line. Later lines win, as in the reader.
QVariantMap readLineByLine(const QList<QByteArrayView> &fileLines)
{
    QVariantMap values;
    IniLineReader reader;
    reader.setHeader("[General]");
    int read = 0;
    for (const QByteArrayView untrimmed : fileLines) {
        const QByteArrayView line = untrimmed.trimmed();
        if (line.startsWith('[')) {
            reader.setHeader(line);
            continue;
        }
        if (line.isEmpty() || line.startsWith(';') || !line.contains('='))
            continue;
        if (++read > largestSalvage)
            break;
        reader.read(line, values);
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
    QList<QByteArrayView> kept = lines(bytes);
    const qsizetype allLines = kept.size();
    kept.removeIf(mayHideABinaryValue);
    // A stray quote or a continued line swallows the key lines after it: counting the keys
    // tells what was lost. The values are the file's own reading, line breaks as written.
    reading.whole = kept.size() == allLines && countIniKeys(bytes) >= countKeyLines(kept);
    if (reading.whole) {
        reading.values = readIniText(bytes);
        reading.values.remove(QString()); // the store has no key without a name
    } else {
        reading.values = readLineByLine(kept);
    }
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
