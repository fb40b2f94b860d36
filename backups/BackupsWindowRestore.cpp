// Restore: the selection (or every missing file shown) back to its place or to a chosen
// folder, with its progress and a way to stop it.
#include "backups/BackupFolderModel.h"
#include "backups/BackupsWindow.h"
#include "platform/Formatters.h"

#include <QItemSelectionModel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

QList<RestoreQueue::Item> BackupsWindow::selectedItems(const QString &folder) const
{
    QList<int> rows;
    for (const QModelIndex &index : folderView->selectionModel()->selectedRows())
        rows.append(index.row());
    // "Restore Missing Files" with nothing chosen restores every missing one shown.
    if (rows.isEmpty() && missingToggle->isChecked())
        for (int r = 0; r < model->rowCount(); ++r)
            rows.append(r);
    QList<RestoreQueue::Item> items;
    for (int r : rows) {
        const CatalogEntry &e = model->entry(r);
        items.append({list[backupIndex], model->pathOf(r), folder.isEmpty() ? path : folder, e.kind,
                      e.size});
    }
    return items;
}

void BackupsWindow::restoreSelection()
{
    if (backupIndex >= 0)
        startRestore(selectedItems({}));
}

void BackupsWindow::restoreSelectionTo(const QString &folder)
{
    if (backupIndex >= 0 && !folder.isEmpty())
        startRestore(selectedItems(folder));
}

void BackupsWindow::chooseRestoreFolder()
{
    const QString folder = folderChooser();
    if (!folder.isEmpty())
        restoreSelectionTo(folder);
}

void BackupsWindow::startRestore(const QList<RestoreQueue::Item> &items)
{
    if (items.isEmpty() || queue->running())
        return;
    progressBar->setRange(0, 0);
    progressBar->show();
    stopRestoreButton->show();
    setStatus(tr("Restoring..."));
    queue->start(items);
    updateButtons();
}

void BackupsWindow::onRestoreProgress(qint64 bytes, qint64 total)
{
    // The bar counts KiB, so that totals past 2 GiB fit its int range.
    progressBar->setRange(0, total > 0 ? int(total / 1024) + 1 : 0);
    progressBar->setValue(int(bytes / 1024));
    progressBar->setFormat(
        tr("%1 of %2")
            .arg(byteTexts->stringFromByteCount(bytes), byteTexts->stringFromByteCount(total)));
}

void BackupsWindow::onRestoreFinished(const QStringList &restored, const QStringList &problems,
                                      bool stopped)
{
    progressBar->hide();
    stopRestoreButton->hide();
    cache.clear(); // what is missing now has changed
    if (!wanted.isEmpty() || !path.isEmpty())
        showFolder(path, false);
    setStatus(!problems.isEmpty() ? problems.join(u'\n')
              : stopped           ? tr("Restore stopped; nothing partial was left.")
                                  : tr("Restored %n item(s).", nullptr, int(restored.size())));
    updateButtons();
    emit restoreFinished(restored, problems, stopped);
}
