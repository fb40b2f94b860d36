#include "settings/RoomCheck.h"

#include "platform/Alert.h"
#include "settings/FilesTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

std::optional<qint64> freeBytesForFolder(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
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
    AlertSpec spec;
    spec.message = QStringLiteral("The destination may be too small");
    spec.informativeText =
        warning + QStringLiteral(". The backup fails once the disk is full; leave "
                                 "folders out or choose a larger disk.");
    spec.defaultButton = QStringLiteral("Choose Another");
    spec.alternateButton = QStringLiteral("Use Anyway");
    return alert.runModal(spec) == Alert::AlternateButton;
}
