/*
 * Moves a file to the trash through Qt, optionally reporting its new path.
 */
#include "platform/DesktopTrash.h"

#include <QFile>

bool DesktopTrash::moveToTrash(const QString &path, QString *whereNow)
{
    QString inTrash;
    const bool moved = QFile::moveToTrash(path, &inTrash);
    if (whereNow)
        *whereNow = inTrash;
    return moved;
}
