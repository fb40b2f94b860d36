/*
 * Measures the free space for a folder and asks the user when it looks too small. The two steps
 * are separate: the caller brings the figures, tooSmallWarning() judges them, and an empty warning
 * means that no question is asked.
 */
#include "settings/RoomCheck.h"

#include "platform/Alert.h"
#include "settings/FilesTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

std::optional<qint64> freeBytesForFolder(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // A path that does not exist has no storage to ask about, so the walk goes up: with only
    // /mnt/disk present, /mnt/disk/a/b becomes /mnt/disk/a, then /mnt/disk. It stops at the root
    // at the latest.
    while (!QFileInfo::exists(path) && path != QLatin1String("/") && !path.isEmpty())
        path = QFileInfo(path).path();
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    return storage.bytesAvailable();
}

bool confirmRoom(Alert &alert, qint64 freeBytes, qint64 neededBytes)
{
    const QString warning = tooSmallWarning(freeBytes, neededBytes);
    if (warning.isEmpty())
        return true;
    AlertSpec notice;
    notice.message = QCoreApplication::translate("FilesPane", "The destination may be too small");
    notice.informativeText =
        QCoreApplication::translate("FilesPane", "%1. The backup fails once the disk is full; "
                                                 "leave folders out or choose a larger disk.")
            .arg(warning);
    notice.defaultButton = QCoreApplication::translate("FilesPane", "Choose Another");
    notice.alternateButton = QCoreApplication::translate("FilesPane", "Use Anyway");
    // Any answer other than "Use Anyway" counts as a no.
    return alert.runModal(notice) == Alert::AlternateButton;
}
