// A file's or folder's versions: every backup that holds it, each one opened read-only in
// the desktop's application or shown in its backup.
#include "backups/BackupFolderModel.h"
#include "backups/BackupsWindow.h"
#include "backups/VersionsDialog.h"
#include "platform/Workspace.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QUrl>

void BackupsWindow::showVersions()
{
    const QModelIndexList rows = folderView->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return;
    const QString target = model->pathOf(rows.first().row());
    auto *dialog = new VersionsDialog(catalog, target, *dateTexts, *byteTexts, this);
    // By id, not by place in the list: the backups may have been read again meanwhile.
    auto indexOf = [this](const QString &id) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return i;
        return -1;
    };
    connect(dialog, &VersionsDialog::openRequested, this,
            [this, indexOf, target](const QString &id) {
                if (const int index = indexOf(id); index >= 0)
                    workspace.openUrl(QUrl::fromLocalFile(list[index].root + target));
            });
    connect(dialog, &VersionsDialog::showRequested, this,
            [this, indexOf, target](const QString &id) {
                if (const int index = indexOf(id); index >= 0)
                    showInBackup(index, QFileInfo(target).path());
            });
    dialog->show();
    catalog.loadVersions(list, target);
    emit versionsShown(dialog);
}
