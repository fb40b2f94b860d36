/*
 * Turns one destination record into the pane's values; the record's kind decides whether the
 * location comes from its mount point or its URL.
 */
#include "timemachine/DestinationRoom.h"

#include "timemachine/PropertyList.h"

DestinationRoom destinationRoomFrom(const QVariantMap &record)
{
    DestinationRoom room;
    const bool local = record.value(QStringLiteral("Kind")).toString() == QLatin1String("Local");
    room.where =
        record.value(local ? QStringLiteral("MountPoint") : QStringLiteral("URL")).toString();
    auto bytes = [&](const char *key) {
        const QVariant v = record.value(QLatin1String(key));
        // A missing key gives -1 and any negative number is raised to -1, while 0 stays a real
        // size.
        return v.isValid() ? qMax<qint64>(-1, propertyListInteger(v)) : qint64(-1);
    };
    room.freeBytes = bytes("FreeBytes");
    room.usedBytes = bytes("UsedBytes");
    room.oldestBackup = record.value(QStringLiteral("OldestBackupDate")).toDateTime();
    room.latestBackup = record.value(QStringLiteral("LatestBackupDate")).toDateTime();
    return room;
}
