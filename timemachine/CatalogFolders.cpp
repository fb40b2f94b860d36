/*
 * Reads backup folders straight from the file system and compares one path across several backups.
 * The reading functions block and touch no shared state, so they can be run through
 * runInBackground, where the work runs on a pool thread and returns a second function for the main
 * thread to call.
 */
#include "timemachine/CatalogFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace catalogfolders {

namespace {

CatalogEntry entryOf(const QFileInfo &info)
{
    CatalogEntry e;
    e.name = info.fileName();
    // The link test comes first because isDir() and isFile() follow links and would report the
    // target's kind.
    e.kind = info.isSymLink() ? CatalogKind::Link
             : info.isDir()   ? CatalogKind::Folder
             : info.isFile()  ? CatalogKind::File
                              : CatalogKind::Other;
    e.size = e.kind == CatalogKind::File ? info.size() : 0;
    e.modified = info.lastModified();
    e.mode = uint(info.permissions());
    return e;
}

} // namespace

QList<CatalogEntry> read(const QString &folder, QString *error)
{
    QDir dir(folder);
    if (!dir.exists()) {
        if (error)
            *error = QObject::tr("This folder is not in that backup.");
        return {};
    }
    // QDir::System also lists broken links and special files, which would otherwise be left out.
    const QFileInfoList infos = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QList<CatalogEntry> entries;
    entries.reserve(infos.size());
    for (const QFileInfo &info : infos)
        entries.append(entryOf(info));
    return entries;
}

QList<CatalogVersion> versions(const QList<CatalogBackup> &backups, const QString &path)
{
    QList<CatalogVersion> list;
    const CatalogVersion *previous = nullptr;
    bool seen = false;
    for (const CatalogBackup &b : backups) {
        CatalogVersion v;
        v.backupId = b.id;
        v.date = b.date;
        // Joined without a separator, so the path must start with "/".
        const QFileInfo info(b.root + path);
        // exists() follows links and is false for a broken one, which still counts as present
        // here.
        v.present = info.exists() || info.isSymLink();
        if (v.present)
            v.entry = entryOf(info);
        const bool before = previous && previous->present;
        using C = CatalogVersion::Change;
        // Present, same, gone, gone, present gives Appeared, Unchanged, Disappeared, Absent,
        // Returned; `seen` tells the last from the first.
        if (v.present && !before)
            v.change = seen ? C::Returned : C::Appeared;
        else if (v.present)
            v.change = v.entry.size != previous->entry.size ||
                               v.entry.modified != previous->entry.modified ||
                               v.entry.kind != previous->entry.kind
                           ? C::Changed
                           : C::Unchanged;
        else
            v.change = before ? C::Disappeared : C::Absent;
        seen = seen || v.present;
        list.append(v);
        // Taken anew after each append, which may move the elements and leave an older pointer
        // dangling.
        previous = &list.last();
    }
    return list;
}

void runInBackground(QObject *receiver, std::function<std::function<void()>()> work)
{
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start([guard, work = std::move(work)] {
        std::function<void()> done = work();
        // Posted to the application, which outlives the receiver, and checked on the
        // receiver's thread: a window closed meanwhile is never called.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done)] {
                if (guard)
                    done();
            },
            Qt::QueuedConnection);
    });
}

} // namespace catalogfolders
