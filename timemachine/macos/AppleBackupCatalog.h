#pragma once

#include "timemachine/BackupCatalog.h"

#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <memory>

// The catalog of Apple's Time Machine: `tmutil listbackups` names the backups, each a folder
// that holds the backed-up volumes ("Macintosh HD - Data/Users/me/..."); folders, versions
// and searches read those folders off the main thread; `tmutil restore` copies out of them,
// into a hidden folder beside the target that is renamed into place only when complete.
class AppleBackupCatalog final : public BackupCatalog
{
    Q_OBJECT
public:
    AppleBackupCatalog(const QString &tmutilPath, const QString &homePath,
                       QObject *parent = nullptr);
    ~AppleBackupCatalog() override;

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
    void finishRestore(int code, QProcess::ExitStatus status);

    const QString tmutil;
    const QString home;
    std::shared_ptr<std::atomic_bool> searchStop;
    QPointer<QProcess> restore;
    std::unique_ptr<QTemporaryDir> scratch;
    QString restoreTarget, restoredName;
    std::shared_ptr<std::atomic<qint64>> restoreTotal;
    QTimer restoreTick;
    bool restoreStopped = false;
};
