#pragma once

#include "timemachine/BackupCatalog.h"

#include <QPointer>
#include <QProcess>
#include <QStringList>

// The catalog of the Linux stand-in: the backups, versions and searches from its commands
// (`backupinfo -X`, `versions -X`, `search`), folders read through the folder `browse` mounts
// (the kernel caches what was read there, which makes going back instant), restores by its
// `restore -P`, which never leaves a partial item. Every command runs with an argument list,
// never a shell.
class StandInBackupCatalog final : public BackupCatalog
{
    Q_OBJECT
public:
    StandInBackupCatalog(const QString &tmutilPath, const QString &homePath,
                         QObject *parent = nullptr);
    ~StandInBackupCatalog() override;

    QString homePath() const override { return home; }
    void loadBackups() override;
    void loadFolder(const CatalogBackup &backup, const QString &path) override;
    void loadVersions(const QList<CatalogBackup> &backups, const QString &path) override;
    void startSearch(const QList<CatalogBackup> &backups, const CatalogBackup *backup,
                     const QString &text) override;
    void stopSearch() override;
    void startRestore(const CatalogBackup &backup, const QString &path,
                      const QString &target) override;
    void stopRestore() override;

private:
    QProcess *start(const QStringList &arguments);
    static QString failureText(QProcess *process, const QByteArray &errors);
    void finishBackups();
    void readSearchLines();
    void readRestoreLines();

    const QString tmutil;
    const QString home;
    QString mountFolder;
    QByteArray listing;
    int pendingForBackups = 0;
    QString backupsError;
    QPointer<QProcess> search;
    QByteArray searchBuffer;
    bool searchStopped = false;
    QPointer<QProcess> versionsRun;
    QPointer<QProcess> restore;
    QByteArray restoreBuffer;
    bool restoreStopped = false;
};
