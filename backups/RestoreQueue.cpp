/*
 * Restores a list of items with one catalog restore under way at a time. start resets the state
 * and calls next, which settles a taken target, hands the item to the catalog and returns; the
 * catalog's restoreEnded signal leads to itemEnded, which notes the outcome and calls next again.
 * Items that are skipped or cannot be prepared are passed over inside next's loop. current is both
 * the position in the list and the mark of a run, -1 when idle.
 */
#include "backups/RestoreQueue.h"

#include "backups/KeepBothName.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool taken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone, yet such a link still
    // occupies the name.
    return info.exists() || info.isSymLink();
}

} // namespace

RestoreQueue::RestoreQueue(BackupCatalog &catalog, Trash &trash, Asker asker, QObject *parent)
    : QObject(parent), catalog(catalog), trash(trash), asker(std::move(asker))
{
    connect(&catalog, &BackupCatalog::restoreEnded, this, &RestoreQueue::itemEnded);
    connect(&catalog, &BackupCatalog::restoreProgress, this, &RestoreQueue::itemProgress);
}

void RestoreQueue::start(const QList<Item> &list)
{
    if (running())
        return;
    items = list;
    current = -1;
    // An answer given for all items holds for one run only.
    haveChoiceForAll = false;
    doneBytes = 0;
    restored.clear();
    problems.clear();
    next();
}

void RestoreQueue::next()
{
    for (++current; current < items.size(); ++current) {
        const Item &item = items[current];
        const QString name = item.path.section(u'/', -1);
        const bool isFolder = item.kind == CatalogKind::Folder;
        target = QDir(item.folder).filePath(name);
        // Forgotten for each item, so that putBack cannot act on what an earlier item moved.
        trashedFrom.clear();
        trashedTo.clear();
        if (taken(target)) {
            ConflictChoice choice = choiceForAll;
            if (!haveChoiceForAll) {
                bool all = false;
                choice = asker(target, isFolder, &all);
                if (all) {
                    haveChoiceForAll = true;
                    choiceForAll = choice;
                }
            }
            if (choice == ConflictChoice::Skip)
                continue;
            if (choice == ConflictChoice::KeepBoth) {
                target = QDir(item.folder)
                             .filePath(keepBothName(name, item.backup.date, isFolder,
                                                    [&](const QString &n) {
                                                        return taken(QDir(item.folder).filePath(n));
                                                    }));
            } else if (!trash.moveToTrash(target, &trashedTo)) {
                problems.append(
                    tr("%1 could not be moved to the trash, so it was not replaced.").arg(target));
                continue;
            } else {
                // Set only after the move succeeded; while it is empty, putBack does nothing.
                trashedFrom = target;
            }
        }
        // The current item may already be in the trash here, so a failure has to put it back
        // before going on.
        if (!QDir().mkpath(item.folder)) {
            problems.append(tr("The folder %1 could not be made.").arg(item.folder));
            putBack();
            continue;
        }
        currentBytes = 0;
        currentTotal = item.size;
        // The total covers finished items and this one, not those still ahead: with 300 bytes done
        // and 200 to come it reads 300 of 500.
        emit progress(doneBytes, doneBytes + currentTotal);
        catalog.startRestore(item.backup, item.path, target);
        return;
    }
    // Idle before the signal, so that a receiver finds running() false and can start another run.
    current = -1;
    emit finished(restored, problems, false);
}

void RestoreQueue::itemProgress(qint64 bytes, qint64 total)
{
    if (!running())
        return;
    currentBytes = bytes;
    // The catalog's total replaces the size given with the item, and is what itemEnded adds to the
    // finished bytes.
    currentTotal = total;
    emit progress(doneBytes + bytes, doneBytes + total);
}

void RestoreQueue::itemEnded(bool stopped, const QString &error)
{
    if (!running())
        return;
    if (stopped || !error.isEmpty()) {
        putBack();
        if (!error.isEmpty())
            problems.append(error);
    } else {
        // This is the name really used, which after Keep Both differs from the item's own.
        restored.append(target);
        doneBytes += currentTotal;
    }
    if (stopped) {
        current = -1;
        emit finished(restored, problems, true);
        return;
    }
    next();
}

// What "Replace" moved to the trash goes back where it was when nothing took its place.
void RestoreQueue::putBack()
{
    if (trashedFrom.isEmpty() || trashedTo.isEmpty() || taken(trashedFrom))
        return;
    QDir().rename(trashedTo, trashedFrom);
    trashedFrom.clear();
}

void RestoreQueue::stop()
{
    // This only asks: the run goes on until itemEnded hears that the restore was stopped, and the
    // remaining items are then dropped.
    if (running())
        catalog.stopRestore();
}
