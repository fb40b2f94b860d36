#pragma once

#include <QString>
#include <optional>

class Alert;

// Before a destination is stored: a disk with less free space than the first backup needs is
// named in a warning, and the user may go on anyway.

// Free bytes of the disk that holds `folder` (its nearest existing parent while it does not
// exist yet); nothing when it cannot be told.
std::optional<qint64> freeBytesForFolder(const QString &folder);

// True when the destination may be stored: it has room (or a figure is unknown), or the user
// chose "Use Anyway" in the warning.
bool confirmRoom(Alert &alert, qint64 freeBytes, qint64 neededBytes);
