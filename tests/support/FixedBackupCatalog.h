/*
 * Supplies fixed catalog data without touching the disk. Both loading calls that answer emit their
 * signal before they return, so receivers must be connected beforehand; versions, searches and
 * restores are ignored without a signal.
 */
#pragma once

#include "timemachine/BackupCatalog.h"

// A catalog that answers at once: three backups on three days, each holding the same small
// home folder.
class FixedCatalog : public BackupCatalog
{
public:
    QString homePath() const override { return QStringLiteral("/home/me"); }
    void loadBackups() override
    {
        // A fixed clock keeps the days stable: 15, 14 and 13 June, newest first.
        const QDateTime now(QDate(2026, 6, 15), QTime(10, 0));
        emit backupsLoaded({{"c3", now, "/nonexistent/c3"},
                            {"b2", now.addDays(-1), "/nonexistent/b2"},
                            {"a1", now.addDays(-2), "/nonexistent/a1"}});
    }
    void loadFolder(const CatalogBackup &backup, const QString &path) override
    {
        const QDateTime when(QDate(2026, 6, 1), QTime(9, 0));
        // The id and path are echoed, so the receiver can match the answer to its request. The
        // octal modes carry the file type as well as the permissions.
        emit folderLoaded(backup.id, path,
                          {{"Documents", CatalogKind::Folder, 0, when, 040755},
                           {"letter.txt", CatalogKind::File, 12, when, 0100644}});
    }
    void loadVersions(const QList<CatalogBackup> &, const QString &) override {}
    void startSearch(const QList<CatalogBackup> &, const CatalogBackup *, const QString &) override
    {
    }
    void stopSearch() override {}
    void startRestore(const CatalogBackup &, const QString &, const QString &) override {}
    void stopRestore() override {}
};
