#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// One backup of the destination in use. `root` is the folder under which the user's own
// absolute paths are found as they were then: root + "/home/me/letter.odt".
struct CatalogBackup
{
    QString id;
    QDateTime date;
    QString root;
};

enum class CatalogKind { File, Folder, Link, Other };

struct CatalogEntry
{
    QString name;
    CatalogKind kind = CatalogKind::Other;
    qint64 size = 0;
    QDateTime modified;
    uint mode = 0;
};

// A path in one backup: whether it is there and how it differs from the backup before.
struct CatalogVersion
{
    enum class Change { Appeared, Changed, Unchanged, Disappeared, Returned, Absent };
    QString backupId;
    QDateTime date;
    Change change = Change::Absent;
    bool present = false;
    CatalogEntry entry; // its name is the path's last part
};

struct CatalogHit
{
    QString backupId;
    QString path; // the user's own absolute path
    CatalogEntry entry;
};

// What a backups window asks the backup engine, all of it asynchronous: each request answers
// with a signal. Requests of one kind replace the one still running (the newest folder, the
// newest search); restores run one at a time.
class BackupCatalog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BackupCatalog() override = default;

    // The user's home folder, where the window starts.
    virtual QString homePath() const = 0;

    virtual void loadBackups() = 0;
    virtual void loadFolder(const CatalogBackup &backup, const QString &path) = 0;
    virtual void loadVersions(const QList<CatalogBackup> &backups, const QString &path) = 0;
    // In one backup, or in all when `backup` is null.
    virtual void startSearch(const QList<CatalogBackup> &backups, const CatalogBackup *backup,
                             const QString &text) = 0;
    virtual void stopSearch() = 0;
    // Copies `path` of `backup` to `target`, which does not exist yet; never over anything.
    virtual void startRestore(const CatalogBackup &backup, const QString &path,
                              const QString &target) = 0;
    virtual void stopRestore() = 0;

signals:
    void backupsLoaded(const QList<CatalogBackup> &backups);
    void backupsFailed(const QString &message);
    void folderLoaded(const QString &backupId, const QString &path,
                      const QList<CatalogEntry> &entries);
    void folderFailed(const QString &backupId, const QString &path, const QString &message);
    void versionsLoaded(const QString &path, const QList<CatalogVersion> &versions);
    void versionsFailed(const QString &path, const QString &message);
    void searchFound(const QList<CatalogHit> &hits);
    void searchEnded(bool stopped, const QString &error);
    void restoreProgress(qint64 bytes, qint64 total);
    // `stopped` true when it was stopped; otherwise an empty `error` means it is in place.
    void restoreEnded(bool stopped, const QString &error);
};
