/*
 * Moves files into a plain folder in place of the desktop's trash, or fails on demand before
 * touching anything.
 */
#include "tests/support/FolderTrash.h"

#include <QDir>
#include <QFileInfo>

FolderTrash::FolderTrash(const QString &folder) : folder(folder)
{
    QDir().mkpath(folder);
}

bool FolderTrash::moveToTrash(const QString &path, QString *whereNow)
{
    if (refuse)
        return false;
    const QString name = QFileInfo(path).fileName();
    QString target = folder + u'/' + name;
    // A second "letter.txt" becomes "letter.txt.2", the next "letter.txt.3".
    for (int n = 2; QFileInfo::exists(target) && n < 1000; ++n)
        target = folder + u'/' + name + u'.' + QString::number(n);
    if (!QDir().rename(path, target))
        return false;
    moved.append(path);
    if (whereNow)
        *whereNow = target;
    return true;
}
