// The backups window's actions: search, versions, restore and the file manager.
#include "backups/BackupFolderModel.h"
#include "backups/BackupsWindow.h"
#include "platform/Formatters.h"
#include "platform/Workspace.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// More than anyone reads; the search goes on being stoppable but the list stops growing.
constexpr int kMaxHits = 5000;

// The switch has a case for each change and no default, so a compiler that checks enum switches
// can point out a newly added value. The empty string at the end is for a value outside the enum.
QString changeText(CatalogVersion::Change c)
{
    using C = CatalogVersion::Change;
    switch (c) {
    case C::Appeared:
        return QObject::tr("First appears");
    case C::Changed:
        return QObject::tr("Changed");
    case C::Unchanged:
        return QObject::tr("Unchanged");
    case C::Disappeared:
        return QObject::tr("Gone");
    case C::Returned:
        return QObject::tr("Back again");
    case C::Absent:
        return QObject::tr("Not there");
    }
    return {};
}

} // namespace

void BackupsWindow::startSearch(const QString &text, bool allBackups)
{
    // Blank text, text with a slash and a window with no chosen backup are turned away here. The
    // last check also keeps list[backupIndex] below in range.
    if (text.trimmed().isEmpty() || text.contains(u'/') || backupIndex < 0)
        return;
    // Setting the field emits textChanged, whose handler acts only on empty text, so this can't
    // stop the search about to start.
    searchField->setText(text);
    searchScope->setCurrentIndex(allBackups ? 1 : 0);
    results->clear();
    // The count is cleared together with the result rows, because onSearchFound measures it
    // against kMaxHits.
    searchHits = 0;
    pages->setCurrentWidget(results);
    stopSearchButton->setEnabled(true);
    setStatus(tr("Searching..."));
    // A null backup means all of them. Otherwise the pointer goes into list's own storage and is
    // good only until list changes.
    catalog.startSearch(list, allBackups ? nullptr : &list[backupIndex], text);
}

void BackupsWindow::onSearchFound(const QList<CatalogHit> &hits)
{
    for (const CatalogHit &hit : hits) {
        if (searchHits >= kMaxHits)
            return;
        // The two ids may differ in length, so either may be the prefix of the other: a hit from
        // "abc1" matches a backup "abc123". The last match wins.
        int index = -1;
        for (int i = 0; i < list.size(); ++i)
            if (list[i].id.startsWith(hit.backupId) || hit.backupId.startsWith(list[i].id))
                index = i;
        // A hit whose backup isn't in list gets no row and doesn't count towards the limit.
        if (index < 0)
            continue;
        auto *item = new QTreeWidgetItem(results, {hit.entry.name, QFileInfo(hit.path).path(),
                                                   dateTexts->stringFromDate(list[index].date)});
        // The row carries its index into list and the full path, which openSearchHit reads back;
        // the visible columns hold only the name, the parent folder and the date.
        item->setData(0, Qt::UserRole, index);
        item->setData(0, Qt::UserRole + 1, hit.path);
        ++searchHits;
    }
    setStatus(tr("Searching: %n found...", nullptr, searchHits));
}

void BackupsWindow::openSearchHit()
{
    QTreeWidgetItem *item = results->currentItem();
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    const QString hitPath = item->data(0, Qt::UserRole + 1).toString();
    const QString name = QFileInfo(hitPath).fileName();
    const QString folder = QFileInfo(hitPath).path();
    // Shown in its folder in that backup, selected.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &BackupsWindow::folderShown, this, [this, connection, name] {
        // Disconnecting first makes this run for one folderShown only. The handle is shared
        // because connect fills it in after the lambda has been made.
        disconnect(*connection);
        selectNames({name});
    });
    // Both members are set before chooseBackup, which so starts with the hit's folder as the
    // current path and no backup as current.
    path = folder;
    backupIndex = -1;
    chooseBackup(index);
    // When the folder is already current and no load is pending, the name is selected at once
    // instead of waiting for the signal.
    if (path == folder && wanted.isEmpty())
        selectNames({name});
}

// Builds a dialog that isn't modal and deletes itself on closing, then asks the catalog for the
// versions. The rows come later through a signal, so until then the note says that they are being
// read.
void BackupsWindow::showVersions()
{
    const QModelIndexList rows = folderView->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return;
    const QString target = model->pathOf(rows.first().row());
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Versions of %1").arg(QFileInfo(target).fileName()));
    auto *table = new QTreeWidget(dialog);
    table->setHeaderLabels({tr("Backup"), tr("Change"), tr("Size"), tr("Date Modified")});
    table->setRootIsDecorated(false);
    table->setAccessibleName(tr("Versions"));
    table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QPushButton *open = buttons->addButton(tr("Open"), QDialogButtonBox::ActionRole);
    QPushButton *show = buttons->addButton(tr("Show in Backup"), QDialogButtonBox::ActionRole);
    open->setAccessibleName(tr("Open this version"));
    auto *layout = new QVBoxLayout(dialog);
    auto *note = new QLabel(tr("Reading the versions..."), dialog);
    note->setTextFormat(Qt::PlainText); // the tool's message can look like markup
    layout->addWidget(note);
    layout->addWidget(table);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);

    auto fill = [this, table, note, target](const QString &p, const QList<CatalogVersion> &vs) {
        // The signal isn't tied to one dialog, so answers about another path are dropped.
        if (p != target)
            return;
        note->setText(tr("Every backup, newest first; the changes are in bold."));
        // The versions are walked backwards to put the newest at the top.
        for (auto it = vs.crbegin(); it != vs.crend(); ++it) {
            // Stays -1 when the version's backup isn't in list; the buttons below then do nothing
            // for that row.
            int index = -1;
            for (int i = 0; i < list.size(); ++i)
                if (list[i].id == it->backupId)
                    index = i;
            auto *row = new QTreeWidgetItem(
                table, {dateTexts->stringFromDate(it->date), changeText(it->change),
                        it->present && it->entry.kind != CatalogKind::Folder
                            ? byteTexts->stringFromByteCount(it->entry.size)
                            : QString(),
                        it->present ? dateTexts->stringFromDate(it->entry.modified) : QString()});
            row->setData(0, Qt::UserRole, index);
            row->setData(0, Qt::UserRole + 1, it->present);
            using C = CatalogVersion::Change;
            // Bold marks the rows where something happened: appeared, changed, gone or back again.
            if (it->change != C::Unchanged && it->change != C::Absent)
                for (int c = 0; c < 4; ++c) {
                    QFont f = row->font(c);
                    f.setBold(true);
                    row->setFont(c, f);
                }
        }
        table->setCurrentItem(table->topLevelItem(0));
    };
    // With the dialog as context, both catalog connections end when it is deleted, so no late
    // answer reaches its table or note.
    connect(&catalog, &BackupCatalog::versionsLoaded, dialog, fill);
    connect(&catalog, &BackupCatalog::versionsFailed, dialog,
            [note, target](const QString &p, const QString &message) {
                if (p == target)
                    note->setText(message);
            });
    // Gives the current row's index into list, or -1 when there is no row or the file is absent
    // from that backup.
    auto chosen = [table]() -> int {
        QTreeWidgetItem *item = table->currentItem();
        return item && item->data(0, Qt::UserRole + 1).toBool()
                   ? item->data(0, Qt::UserRole).toInt()
                   : -1;
    };
    // Backups are read-only, so the desktop's application opens the backup's copy as it is.
    connect(open, &QPushButton::clicked, this, [this, chosen, target] {
        const int index = chosen();
        // The path inside a backup is its root followed by the original path: root /b and target
        // /home/x.txt give /b/home/x.txt.
        if (index >= 0)
            workspace.openUrl(QUrl::fromLocalFile(list[index].root + target));
    });
    connect(table, &QTreeWidget::itemActivated, open, &QPushButton::click);
    connect(show, &QPushButton::clicked, this, [this, chosen, target] {
        const int index = chosen();
        if (index < 0)
            return;
        path = QFileInfo(target).path();
        backupIndex = -1;
        chooseBackup(index);
    });
    dialog->resize(560, 360);
    dialog->show();
    // Asked for only after the signals are connected, so even an immediate answer fills the table.
    catalog.loadVersions(list, target);
    emit versionsShown(dialog);
}

// Turns the chosen rows into restore items. An empty folder means the one being shown, so the
// files go back to their own place. The callers make sure that backupIndex is valid.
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
    // An empty folder is refused because selectedItems would read it as the original place.
    if (backupIndex >= 0 && !folder.isEmpty())
        startRestore(selectedItems(folder));
}

void BackupsWindow::startRestore(const QList<RestoreQueue::Item> &items)
{
    // One restore runs at a time; a second request leaves the progress bar and status as they are.
    if (items.isEmpty() || queue->running())
        return;
    // A range of 0 to 0 shows a busy bar without a percentage.
    progressBar->setRange(0, 0);
    progressBar->show();
    stopRestoreButton->show();
    setStatus(tr("Restoring..."));
    queue->start(items);
    // Comes after start because the restore buttons depend on queue->running().
    updateButtons();
}

void BackupsWindow::showInFileManager()
{
    if (backupIndex >= 0)
        workspace.openUrl(QUrl::fromLocalFile(list[backupIndex].root + path));
}
