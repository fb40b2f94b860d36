#pragma once

#include "timemachine/BackupCatalog.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

// Backups that are folders (a mount, or Apple's backup volumes) read off the main thread, so
// that a slow disk or server never freezes the window.
namespace catalogfolders {

// The entries of `folder`, without following links; nothing and an error when unreadable.
QList<CatalogEntry> read(const QString &folder, QString *error);

// How `path` is in each backup, oldest first, marked against the one before.
QList<CatalogVersion> versions(const QList<CatalogBackup> &backups, const QString &path);

// Runs `work` on a pool thread and hands its result to `done` on `receiver`'s thread, unless
// the receiver has gone by then. The receiver lives on the main thread.
void runInBackground(QObject *receiver, std::function<std::function<void()>()> work);

} // namespace catalogfolders
