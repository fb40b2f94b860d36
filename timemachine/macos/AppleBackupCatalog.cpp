/*
 * Lists backups and restores items with tmutil, but reads folders, versions and search hits
 * straight from the backups' own folders. Work that reads the disk at length runs in the
 * background and hands back a function that emits the result. A restore is copied into a hidden
 * scratch folder beside its target and gets its final name in one rename, so a failed or stopped
 * one leaves nothing at the target. The scratch folder, target and name set by startRestore must
 * stay unchanged until finishRestore has used them.
 */
#include "timemachine/macos/AppleBackupCatalog.h"

#include "timemachine/CatalogFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>

namespace {

// "2026-12-19-150102" or "2026-12-19-150102.backup", in local time.
QDateTime dateOfBackupName(QString name)
{
    // "2026-12-19-150102.backup" gives 19 December 2026, 15:01:02. Any other form gives an invalid
    // date, by which loadBackups skips the line.
    name.remove(QStringLiteral(".backup"));
    return QDateTime::fromString(name, QStringLiteral("yyyy-MM-dd-HHmmss"));
}

// The folder inside a backup under which the user's absolute paths are found: the backed-up
// volume that holds the home folder ("Macintosh HD - Data"), else the backup itself.
QString rootOf(const QString &backup, const QString &home)
{
    // With home "/Users/a" and a folder "/B/Data/Users/a" in backup "/B", the root is "/B/Data".
    // If several volumes hold the home folder, the first by name wins.
    const QFileInfoList volumes =
        QDir(backup).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &v : volumes)
        if (QFileInfo(v.filePath() + home).isDir())
            return v.filePath();
    return backup;
}

qint64 bytesUnder(const QString &path)
{
    const QFileInfo top(path);
    // A single file counts its own size; a missing path or a link to a folder counts 0 and is not
    // walked.
    if (!top.isDir() || top.isSymLink())
        return top.isFile() ? top.size() : 0;
    qint64 total = 0;
    // Hidden files count, links do not, so nothing outside the folder enters the sum.
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

AppleBackupCatalog::AppleBackupCatalog(const QString &tmutilPath, const QString &homePath,
                                       QObject *parent)
    : BackupCatalog(parent), tmutil(tmutilPath), home(QDir::cleanPath(homePath))
{
    // tmutil's own output is not used for progress: four times a second the size of the scratch
    // folder is measured instead. The total stays 0 until the background count of the source is
    // done.
    restoreTick.setInterval(250);
    connect(&restoreTick, &QTimer::timeout, this, [this] {
        if (scratch)
            emit restoreProgress(bytesUnder(scratch->path()),
                                 restoreTotal ? restoreTotal->load() : 0);
    });
}

AppleBackupCatalog::~AppleBackupCatalog()
{
    stopSearch();
    if (restore) {
        // Disconnected first, because waitForFinished would otherwise call finishRestore on an
        // object being destroyed. The wait lets the tool stop writing before the scratch folder is
        // removed with the other members.
        restore->disconnect(this);
        restore->kill();
        restore->waitForFinished(5000);
    }
}

void AppleBackupCatalog::loadBackups()
{
    auto *p = new QProcess(this);
    p->setStandardInputFile(QProcess::nullDevice());
    connect(p, &QProcess::finished, p, &QObject::deleteLater);
    // A process that never started emits no finished signal, so this handler has to report the
    // failure and delete the process itself.
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            emit backupsFailed(tr("tmutil could not be started."));
            p->deleteLater();
        }
    });
    connect(p, &QProcess::finished, this, [this, p](int code) {
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        if (code != 0) {
            const QString why = QString::fromUtf8(p->readAllStandardError()).trimmed();
            emit backupsFailed(why.isEmpty() ? tr("The backups could not be listed.") : why);
            return;
        }
        const QStringList paths = out.split(u'\n', Qt::SkipEmptyParts);
        const QString user = home;
        // Finding each backup's volume reads the backup disk: off the main thread.
        catalogfolders::runInBackground(this, [this, paths, user] {
            QList<CatalogBackup> list;
            for (const QString &line : paths) {
                const QString path = line.trimmed();
                const QDateTime date = dateOfBackupName(QFileInfo(path).fileName());
                if (!date.isValid())
                    continue;
                list.append({path, date, rootOf(path, user)});
            }
            return std::function<void()>([this, list] { emit backupsLoaded(list); });
        });
    });
    p->start(tmutil, {QStringLiteral("listbackups")});
}

void AppleBackupCatalog::loadFolder(const CatalogBackup &backup, const QString &path)
{
    // Copies, since the background work can outlive the caller's references.
    const QString id = backup.id, folder = backup.root + path;
    catalogfolders::runInBackground(this, [this, id, path, folder] {
        QString error;
        QList<CatalogEntry> entries = catalogfolders::read(folder, &error);
        return std::function<void()>([this, id, path, entries, error] {
            if (error.isEmpty())
                emit folderLoaded(id, path, entries);
            else
                emit folderFailed(id, path, error);
        });
    });
}

void AppleBackupCatalog::loadVersions(const QList<CatalogBackup> &backups, const QString &path)
{
    // The caller's list may come in any order; it is sorted here so that versions() gets the
    // oldest backup first.
    QList<CatalogBackup> oldestFirst = backups;
    std::sort(oldestFirst.begin(), oldestFirst.end(),
              [](const CatalogBackup &a, const CatalogBackup &b) { return a.date < b.date; });
    catalogfolders::runInBackground(this, [this, oldestFirst, path] {
        QList<CatalogVersion> list = catalogfolders::versions(oldestFirst, path);
        return std::function<void()>([this, path, list] { emit versionsLoaded(path, list); });
    });
}

void AppleBackupCatalog::startSearch(const QList<CatalogBackup> &backups,
                                     const CatalogBackup *backup, const QString &text)
{
    stopSearch();
    // Each search has a flag of its own, shared with its background work. Reusing one flag would
    // revive a search that was just stopped.
    auto stop = std::make_shared<std::atomic_bool>(false);
    searchStop = stop;
    QList<CatalogBackup> within = backup ? QList<CatalogBackup>{*backup} : backups;
    const QString user = home;
    QPointer<AppleBackupCatalog> self(this);
    catalogfolders::runInBackground(this, [self, stop, within, user, text] {
        for (const CatalogBackup &b : within) {
            QList<CatalogHit> batch;
            // Only the home folder of each backup is searched, hidden items included.
            QDirIterator it(b.root + user, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext() && !*stop) {
                it.next();
                if (!it.fileName().contains(text, Qt::CaseInsensitive))
                    continue;
                const QFileInfo info = it.fileInfo();
                CatalogHit hit;
                hit.backupId = b.id;
                // Cutting off the root "/B/Data" turns "/B/Data/Users/a/x" into "/Users/a/x", the
                // form that loadFolder and startRestore add to a root again.
                hit.path = info.filePath().mid(b.root.size());
                hit.entry.name = info.fileName();
                // Links are tested first, because isDir follows them and would call a link to a
                // folder a folder.
                hit.entry.kind = info.isSymLink() ? CatalogKind::Link
                                 : info.isDir()   ? CatalogKind::Folder
                                                  : CatalogKind::File;
                hit.entry.size = info.isFile() ? info.size() : 0;
                hit.entry.modified = info.lastModified();
                batch.append(hit);
            }
            // Each backup's results as soon as it has been read.
            if (!batch.isEmpty())
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, batch] {
                        if (self)
                            emit self->searchFound(batch);
                    },
                    Qt::QueuedConnection);
            // Checked after the batch is posted, so hits found before a stop are still delivered.
            if (*stop)
                break;
        }
        const bool stopped = *stop;
        return std::function<void()>([self, stopped] {
            if (self)
                emit self->searchEnded(stopped, {});
        });
    });
}

void AppleBackupCatalog::stopSearch()
{
    if (searchStop)
        *searchStop = true;
    // This drops only the object's share; the running search keeps the flag alive and reads the
    // stop from it.
    searchStop.reset();
}

void AppleBackupCatalog::startRestore(const CatalogBackup &backup, const QString &path,
                                      const QString &target)
{
    // Scratch folder and target share a parent so that the last step can be a rename, which does
    // not work across volumes.
    const QString parent = QFileInfo(target).path();
    scratch =
        std::make_unique<QTemporaryDir>(parent + QStringLiteral("/.brindlewick-restore-XXXXXX"));
    if (!scratch->isValid()) {
        scratch.reset();
        emit restoreEnded(false, tr("Cannot write in %1; nothing was restored.").arg(parent));
        return;
    }
    restoreTarget = target;
    restoredName = QFileInfo(path).fileName();
    restoreStopped = false;
    const QString source = backup.root + path;
    // A new counter for each restore: a slow count left over from an earlier one writes into its
    // own and cannot disturb this total.
    restoreTotal = std::make_shared<std::atomic<qint64>>(0);
    auto total = restoreTotal;
    catalogfolders::runInBackground(this, [total, source] {
        total->store(bytesUnder(source));
        return std::function<void()>([] {});
    });
    auto *p = new QProcess(this);
    restore = p;
    p->setStandardInputFile(QProcess::nullDevice());
    // The deletion waits for the event loop, so finishRestore can still read the error output.
    connect(p, &QProcess::finished, p, &QObject::deleteLater);
    connect(p, &QProcess::finished, this, &AppleBackupCatalog::finishRestore);
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        restoreTick.stop();
        scratch.reset();
        p->deleteLater();
        emit restoreEnded(false, tr("tmutil could not be started."));
    });
    // Into the hidden folder, where it keeps its own name; renamed to the target when whole.
    p->start(tmutil, {QStringLiteral("restore"), source, scratch->path()});
    restoreTick.start();
}

void AppleBackupCatalog::finishRestore(int code, QProcess::ExitStatus status)
{
    restoreTick.stop();
    const QString error =
        restore ? QString::fromUtf8(restore->readAllStandardError()).trimmed() : QString();
    // Tested before the exit code, because a terminated tool looks like a failed one and the
    // user's stop would show as an error. A copy completed just before the stop took effect is
    // discarded too.
    if (restoreStopped) {
        scratch.reset();
        emit restoreEnded(true, {});
        return;
    }
    if (code != 0 || status != QProcess::NormalExit) {
        scratch.reset();
        emit restoreEnded(false, error.isEmpty() ? tr("The restore failed.") : error);
        return;
    }
    // Restoring "notes.txt" to "notes 2.txt" moves "notes.txt" out of the scratch folder under the
    // new name.
    const QByteArray from = QFile::encodeName(scratch->path() + u'/' + restoredName);
    const QByteArray to = QFile::encodeName(restoreTarget);
    // Never over something that appeared meanwhile.
    const int moved = ::renamex_np(from.constData(), to.constData(), RENAME_EXCL);
    // Saved at once, since removing the scratch folder makes system calls that can overwrite
    // errno.
    const int e = errno;
    scratch.reset();
    if (moved != 0) {
        emit restoreEnded(
            false, e == EEXIST
                       ? tr("%1 exists; nothing was restored over it.").arg(restoreTarget)
                       : tr("The restored copy could not be moved to %1.").arg(restoreTarget));
        return;
    }
    // The last tick may predate the final bytes, so done is reported as equal to the total.
    emit restoreProgress(restoreTotal->load(), restoreTotal->load());
    emit restoreEnded(false, {});
}

void AppleBackupCatalog::stopRestore()
{
    if (!restore)
        return;
    // Set before the signal is sent, so that finishRestore can tell a stop from a failure. The end
    // is reported there, once the tool has exited.
    restoreStopped = true;
    restore->terminate();
}
