#include "platform/PreferencesFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryFile>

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

// A line the reader reads the same alone as among others: no quote (which would carry it on
// into the next lines), no backslash at its end (which joins the next line to it), and no
// key text that names another key ("a/", "a\\b" and "%2F" all read as something else).
bool standsAlone(const QByteArray &line)
{
    if (line.contains('"') || line.endsWith('\\'))
        return false;
    const qsizetype equals = line.indexOf('=');
    const QByteArray key = equals < 0 ? line : line.left(equals);
    return !key.contains('/') && !key.contains('\\') && !key.contains('%');
}

// Reads the lines (each followed by a line break) with the INI reader, through a private copy;
// later lines win. False when the copy could not be written. Each reading has a copy of its
// own: the reader keeps what it read of a path and reads it again only when the file's size or
// its time to the millisecond changed, so one file rewritten with lines of the same length
// gave the first line's values again.
bool readLines(const QByteArray &lines, QVariantMap &values)
{
    QTemporaryFile single;
    if (!single.open() || single.write(lines) < 0 || !single.flush())
        return false;
    const QSettings settings(single.fileName(), QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        if (!key.isEmpty())
            values.insert(key, settings.value(key));
    return true;
}

// A damaged file read again one key line at a time, so that a stray quote swallows nothing
// but its own line. Later lines win, as in the reader. Consecutive lines of one section that
// each stand alone are read together: they give what reading them one by one gives, and one
// reading a line made the salvage of a long damaged file slow.
QVariantMap readLineByLine(const QList<QByteArray> &fileLines)
{
    QVariantMap values;
    QByteArray section = "[General]";
    QByteArray batch;
    // A key met again goes to the next batch: where the reader ignores case (not on Linux) it
    // would keep the first spelling of a key where one by one both spellings are kept.
    QSet<QString> batchKeys;
    const auto flush = [&] {
        const bool written = batch.isEmpty() || readLines(section + '\n' + batch, values);
        batch.clear();
        batchKeys.clear();
        return written;
    };
    int read = 0;
    for (const QByteArray &untrimmed : fileLines) {
        const QByteArray line = untrimmed.trimmed();
        if (line.startsWith('[')) {
            if (!flush())
                return values;
            section = line;
            continue;
        }
        if (line.isEmpty() || line.startsWith(';') || !line.contains('='))
            continue;
        if (++read > largestSalvage)
            break;
        if (standsAlone(section) && standsAlone(line)) {
            const QString key = QString::fromUtf8(line.left(line.indexOf('=')).trimmed()).toLower();
            if (batchKeys.contains(key) && !flush())
                return values;
            batchKeys.insert(key);
            batch += line + '\n';
            continue;
        }
        if (!flush() || !readLines(section + '\n' + line + '\n', values))
            return values;
    }
    flush();
    return values;
}

} // namespace

PreferencesFileReading readPreferencesFile(const QString &path)
{
    PreferencesFileReading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return reading;
    if (file.size() > largestFile) {
        reading.whole = false;
        return reading;
    }
    // read(largestFile) would allocate and clear a whole MiB for a file of a few lines.
    QList<QByteArray> kept = lines(file.readAll());
    file.close();
    const qsizetype allLines = kept.size();
    kept.removeIf(mayHideABinaryValue);

    // The reader takes a path: the kept lines go to a private copy, so that the file itself
    // never reaches it.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(kept.join('\n')) < 0 || !copy.flush()) {
        reading.whole = false;
        return reading;
    }
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        if (!key.isEmpty())
            reading.values.insert(key, settings.value(key));
    // The reader's status is no help: it reports a format error only to the first reader of a
    // changed file, and one for harmless lines too. Counting the keys tells what was lost.
    reading.whole = kept.size() == allLines && keys.size() >= countKeyLines(kept);
    if (!reading.whole)
        reading.values = readLineByLine(kept);
    return reading;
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
