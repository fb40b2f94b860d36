#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// Where one destination's backups go and how much room they have, as the Info pane shows it:
// read from one record of the stand-in's destination document (`destinationinfo -X`).
struct DestinationRoom
{
    QString where;         // the folder's full path, or the address (its password already "***")
    qint64 freeBytes = -1; // a folder's disk only; -1 unknown
    qint64 usedBytes = -1; // measured after the latest backup; -1 not yet
    QDateTime oldestBackup, latestBackup; // invalid: not yet measured
};

DestinationRoom destinationRoomFrom(const QVariantMap &record);
