/*
 * Answers catalogue requests by running a command-line tool for the backup list, versions,
 * searches and restores, and by reading folders directly below a backup's root. Each tool request
 * gets its own process from start(), and its outcome is reported later by a signal. Lists come as
 * property lists read after the process ends, while search hits and restore progress are read line
 * by line as they arrive, with an unfinished line kept in a buffer. loadBackups() builds the roots
 * that loadFolder() and startRestore() put before a path.
 */
#include "timemachine/StandInBackupCatalog.h"

#include "timemachine/CatalogFolders.h"
#include "timemachine/PropertyList.h"

#include <QDir>
#include <QVariantList>

namespace {

// A word not listed here, or an empty one, becomes Other.
CatalogKind kindNamed(const QString &kind)
{
    return kind == u"Folder" ? CatalogKind::Folder
           : kind == u"File" ? CatalogKind::File
           : kind == u"Link" ? CatalogKind::Link
                             : CatalogKind::Other;
}

// Anything unrecognised, a missing entry included, counts as Absent.
CatalogVersion::Change changeNamed(const QString &c)
{
    using C = CatalogVersion::Change;
    return c == u"Appeared"      ? C::Appeared
           : c == u"Changed"     ? C::Changed
           : c == u"Unchanged"   ? C::Unchanged
           : c == u"Disappeared" ? C::Disappeared
           : c == u"Returned"    ? C::Returned
                                 : C::Absent;
}

// Undoes the backslash escapes that let a path hold tabs and newlines although these separate
// fields and lines. A backslash before any other character gives that character, so two give one;
// a lone one at the end is kept. Working on bytes before decoding is fine, as UTF-8 never uses the
// backslash byte inside a longer character.
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char c = field[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += field[i];
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

StandInBackupCatalog::StandInBackupCatalog(const QString &tmutilPath, const QString &homePath,
                                           QObject *parent)
    : BackupCatalog(parent), tmutil(tmutilPath), home(QDir::cleanPath(homePath))
{
}

StandInBackupCatalog::~StandInBackupCatalog()
{
    // A search or restore still running is stopped; the restore removes what it had written.
    for (QProcess *p : {search.data(), versionsRun.data(), restore.data()})
        if (p) {
            // Without this, the wait below could run the finished handlers and emit signals from
            // an object being destroyed. The process's connection to its own deleteLater stays.
            // Each process may hold up the destructor for five seconds.
            p->disconnect(this);
            p->terminate();
            p->waitForFinished(5000);
        }
}

// Starts the tool and returns its process, which deletes itself after it ends or fails to start.
// Callers connect their own handlers afterwards and must not delete it.
QProcess *StandInBackupCatalog::start(const QStringList &arguments)
{
    auto *process = new QProcess(this);
    process->setProgram(tmutil);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    // Deletion waits for the event loop, so the callers' finished handlers, connected later, can
    // still read the output.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    // A process that failed to start emits no finished signal, so it needs its own way to be
    // deleted.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            process->deleteLater();
    });
    // Qt reports some failures (no program, no more processes) inside start(), before the
    // caller has connected: those are told again once it has.
    if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)
        QMetaObject::invokeMethod(
            process, [process] { emit process->errorOccurred(QProcess::FailedToStart); },
            Qt::QueuedConnection);
    return process;
}

// The tool's own error text without its prefix, or a general sentence when it gave none. A failed
// start is looked for first, as there can be no output then.
QString StandInBackupCatalog::failureText(QProcess *process, const QByteArray &errors)
{
    if (process->error() == QProcess::FailedToStart)
        return tr("The backup tool could not be started.");
    QString text = QString::fromUtf8(errors).trimmed();
    if (text.startsWith(u"tmutil: "))
        text = text.mid(8);
    return text.isEmpty() ? tr("The backup tool failed.") : text;
}

void StandInBackupCatalog::loadBackups()
{
    // One for each process below; every one counts down once in finishBackups(), by finished or by
    // a failed start.
    pendingForBackups = 2;
    backupsError.clear();
    listing.clear();
    QProcess *browse = start({QStringLiteral("browse")});
    QProcess *info = start({QStringLiteral("backupinfo"), QStringLiteral("-X")});
    auto finisher = [this](QProcess *p, bool isBrowse) {
        return [this, p, isBrowse](int code, QProcess::ExitStatus status) {
            const QByteArray out = p->readAllStandardOutput();
            // Any failure fails the whole load, even if the other process succeeds. When both
            // fail, the text of the later one is reported.
            if (code != 0 || status != QProcess::NormalExit)
                backupsError = failureText(p, p->readAllStandardError());
            else if (isBrowse)
                mountFolder = QString::fromUtf8(out).trimmed();
            else
                listing = out;
            finishBackups();
        };
    };
    for (auto [p, isBrowse] : {std::pair{browse, true}, std::pair{info, false}}) {
        connect(p, &QProcess::finished, this, finisher(p, isBrowse));
        // Other errors, such as a crash, are followed by finished; handling them here as well
        // would count the process twice.
        connect(p, &QProcess::errorOccurred, this, [this, p = p](QProcess::ProcessError e) {
            if (e != QProcess::FailedToStart)
                return;
            backupsError = failureText(p, {});
            finishBackups();
        });
    }
}

void StandInBackupCatalog::finishBackups()
{
    // The processes may end in either order: the first leaves its result in a member and the
    // second does the rest.
    if (--pendingForBackups > 0)
        return;
    if (!backupsError.isEmpty()) {
        emit backupsFailed(backupsError);
        return;
    }
    const auto doc = parsePropertyListDictionary(listing);
    if (!doc) {
        emit backupsFailed(tr("The list of backups could not be read."));
        return;
    }
    QList<CatalogBackup> backups;
    for (const QVariant &v : doc->value(QStringLiteral("Backups")).toList()) {
        const QVariantMap b = v.toMap();
        const QString shortId = b.value(QStringLiteral("ShortID")).toString();
        // Without a short id the root would be the "ids" folder itself instead of one backup.
        if (shortId.isEmpty())
            continue;
        // With the mount folder "/mnt" and the short id "ab12", the root is "/mnt/ids/ab12".
        backups.append({b.value(QStringLiteral("ID")).toString(),
                        b.value(QStringLiteral("Date")).toDateTime(),
                        mountFolder + QStringLiteral("/ids/") + shortId});
    }
    emit backupsLoaded(backups);
}

void StandInBackupCatalog::loadFolder(const CatalogBackup &backup, const QString &path)
{
    const QString id = backup.id;
    const QString folder = backup.root + path;
    // Everything needed is captured by value, since the caller's backup and path may be gone when
    // the work runs. The work hands back a function that holds the emits, which keeps reading
    // apart from reporting.
    catalogfolders::runInBackground(this, [this, id, path, folder] {
        QString error;
        QList<CatalogEntry> entries = catalogfolders::read(folder, &error);
        return std::function<void()>([this, id, path, entries, error] {
            // An empty error text means success, so an empty folder is reported as loaded with no
            // entries.
            if (error.isEmpty())
                emit folderLoaded(id, path, entries);
            else
                emit folderFailed(id, path, error);
        });
    });
}

void StandInBackupCatalog::loadVersions(const QList<CatalogBackup> &, const QString &path)
{
    // A newer request replaces the one running. It is disconnected before the kill, or its end
    // would be reported as a failure for the old path.
    if (versionsRun) {
        versionsRun->disconnect(this);
        versionsRun->kill();
    }
    QProcess *p = start({QStringLiteral("versions"), QStringLiteral("-X"), path});
    versionsRun = p;
    connect(p, &QProcess::finished, this, [this, p, path](int code) {
        // Output is parsed only after exit code 0. An unreadable document takes the same failure
        // path as a failed command, with the general text if the tool printed no error.
        const auto doc =
            code == 0 ? parsePropertyListDictionary(p->readAllStandardOutput()) : std::nullopt;
        if (!doc) {
            emit versionsFailed(path, failureText(p, p->readAllStandardError()));
            return;
        }
        QList<CatalogVersion> list;
        for (const QVariant &v : doc->value(QStringLiteral("Versions")).toList()) {
            const QVariantMap m = v.toMap();
            CatalogVersion version;
            version.backupId = m.value(QStringLiteral("ID")).toString();
            version.date = m.value(QStringLiteral("Date")).toDateTime();
            version.change = changeNamed(m.value(QStringLiteral("Change")).toString());
            version.present = m.value(QStringLiteral("Present")).toBool();
            // The name comes from the path asked for, so it is the same in every version:
            // "/a/b.txt" gives "b.txt".
            version.entry.name = path.section(u'/', -1);
            version.entry.kind = kindNamed(m.value(QStringLiteral("Kind")).toString());
            version.entry.size = m.value(QStringLiteral("Size")).toLongLong();
            version.entry.modified = m.value(QStringLiteral("ModificationDate")).toDateTime();
            version.entry.mode = uint(m.value(QStringLiteral("Mode")).toLongLong());
            list.append(version);
        }
        emit versionsLoaded(path, list);
    });
}

void StandInBackupCatalog::startSearch(const QList<CatalogBackup> &, const CatalogBackup *backup,
                                       const QString &text)
{
    // Must come before the flag is reset below, because stopSearch() sets it. The old process ends
    // later, when search already points to the new one.
    stopSearch();
    QStringList args{QStringLiteral("search")};
    if (backup)
        args << QStringLiteral("--backup") << backup->id;
    args << text;
    searchBuffer.clear();
    searchStopped = false;
    QProcess *p = start(args);
    search = p;
    connect(p, &QProcess::readyReadStandardOutput, this, &StandInBackupCatalog::readSearchLines);
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
        // A search that was replaced ends silently; only the current one reports its end.
        if (p != search)
            return;
        // Reads what is left, so the last hits are emitted before searchEnded.
        readSearchLines();
        const bool stopped = searchStopped;
        // A search stopped on purpose has no error, whatever its exit code.
        const QString error = stopped || (code == 0 && status == QProcess::NormalExit)
                                  ? QString()
                                  : failureText(p, p->readAllStandardError());
        emit searchEnded(stopped, error);
    });
}

// Turns the complete lines received so far into hits and emits them as one batch per read.
void StandInBackupCatalog::readSearchLines()
{
    if (!search)
        return;
    searchBuffer += search->readAllStandardOutput();
    QList<CatalogHit> hits;
    qsizetype start = 0;
    for (qsizetype nl; (nl = searchBuffer.indexOf('\n', start)) >= 0; start = nl + 1) {
        // The fields are backup id, kind, size, modification time in seconds since the epoch, and
        // escaped path. A line with another number of fields is passed over.
        const QList<QByteArray> f = searchBuffer.mid(start, nl - start).split('\t');
        if (f.size() != 5)
            continue;
        CatalogHit hit;
        hit.backupId = QString::fromLatin1(f[0]);
        hit.entry.kind = kindNamed(QString::fromLatin1(f[1]));
        hit.entry.size = f[2].toLongLong();
        hit.entry.modified = QDateTime::fromSecsSinceEpoch(f[3].toLongLong());
        hit.path = unescaped(f[4]);
        hit.entry.name = hit.path.section(u'/', -1);
        hits.append(hit);
    }
    // Output can break off inside a line: after "one\ntw" the "tw" stays until its rest arrives.
    searchBuffer.remove(0, start);
    if (!hits.isEmpty())
        emit searchFound(hits);
}

void StandInBackupCatalog::stopSearch()
{
    if (!search)
        return;
    // Only marks and asks; searchEnded follows from the finished handler, which reads this flag.
    searchStopped = true;
    search->terminate(); // restic ends with the stand-in
}

void StandInBackupCatalog::startRestore(const CatalogBackup &backup, const QString &path,
                                        const QString &target)
{
    restoreBuffer.clear();
    restoreStopped = false;
    QProcess *p =
        start({QStringLiteral("restore"), QStringLiteral("-P"), backup.root + path, target});
    restore = p;
    connect(p, &QProcess::readyReadStandardOutput, this, &StandInBackupCatalog::readRestoreLines);
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
        readRestoreLines();
        // Exit code 130 counts as stopped even when stopRestore() was not called. The flag covers
        // a process that ends with another code after being terminated.
        if (restoreStopped || code == 130)
            emit restoreEnded(true, {});
        else if (code == 0 && status == QProcess::NormalExit)
            emit restoreEnded(false, {});
        else
            emit restoreEnded(false, failureText(p, p->readAllStandardError()));
    });
    // No finished signal follows a failed start, so the end is reported here. start() repeats an
    // immediate failure through the event loop, so this connection is made in time.
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            emit restoreEnded(false, failureText(p, {}));
    });
}

void StandInBackupCatalog::readRestoreLines()
{
    if (!restore)
        return;
    restoreBuffer += restore->readAllStandardOutput();
    qsizetype start = 0;
    for (qsizetype nl; (nl = restoreBuffer.indexOf('\n', start)) >= 0; start = nl + 1) {
        const QList<QByteArray> f = restoreBuffer.mid(start, nl - start).split(' ');
        // "progress 10 200" emits restoreProgress(10, 200); lines of any other form are ignored.
        if (f.size() == 3 && f[0] == "progress")
            emit restoreProgress(f[1].toLongLong(), f[2].toLongLong());
    }
    restoreBuffer.remove(0, start);
}

void StandInBackupCatalog::stopRestore()
{
    if (!restore)
        return;
    // Set before terminating, so that the finished handler reports a stop instead of a failure.
    restoreStopped = true;
    restore->terminate(); // the stand-in interrupts restic and removes its hidden folder
}
