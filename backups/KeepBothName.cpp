#include "backups/KeepBothName.h"

#include <QStringList>

namespace {

// Where the extension starts: the last dot, or the one before ".tar." style double endings;
// a leading dot (a hidden file) is part of the name.
qsizetype extensionStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name.size();
    const qsizetype before = name.lastIndexOf(u'.', dot - 1);
    if (before > 0 && name.mid(before, dot - before).compare(u".tar", Qt::CaseInsensitive) == 0)
        return before;
    return dot;
}

} // namespace

QString keepBothName(const QString &name, const QDateTime &backupDate, bool isFolder,
                     const std::function<bool(const QString &)> &taken)
{
    const qsizetype split = isFolder ? name.size() : extensionStart(name);
    const QString stem = name.left(split);
    const QString extension = name.mid(split);
    // Dots instead of colons: a colon is refused on some file systems and shown as a slash
    // by the Finder.
    const QString stamp = backupDate.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm"));
    QString candidate = stem + QStringLiteral(" (") + stamp + u')' + extension;
    for (int n = 2; taken(candidate) && n < 10000; ++n)
        candidate =
            stem + QStringLiteral(" (") + stamp + u' ' + QString::number(n) + u')' + extension;
    return candidate;
}
