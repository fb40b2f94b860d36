#include "platform/PreferencesFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace {

// Every key line the file holds, section and key as written, by a plain scan of its lines.
// Comment lines (";"), blank lines and section headers carry no key; "[General]" is the top
// level. As for the reader, "#" starts no comment.
qsizetype countKeyLines(const QByteArray &bytes)
{
    QSet<QPair<QByteArray, QByteArray>> keys;
    QByteArray section;
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QByteArray line = text.mid(start, end - start).trimmed();
        start = end + 1;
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

} // namespace

PreferencesFileReading readPreferencesFile(const QString &path)
{
    PreferencesFileReading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return reading;
    const QByteArray bytes = file.readAll();
    file.close();

    const QSettings settings(path, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        if (!key.isEmpty())
            reading.values.insert(key, settings.value(key));
    // The reader's status is no help: it reports a format error only to the first reader of a
    // changed file, and one for harmless lines too. Counting the keys tells what was lost.
    reading.whole = keys.size() >= countKeyLines(bytes);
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
