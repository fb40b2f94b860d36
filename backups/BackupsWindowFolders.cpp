// The folder view and its navigation: folders load once per backup and stay cached while the
// window is open; back, forward, up, the path bar and the file manager's view of the folder.
#include "backups/BackupFolderModel.h"
#include "backups/BackupsWindow.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

// The id is part of the key because one folder path can hold different entries in each backup.
QString BackupsWindow::cacheKey(const QString &id, const QString &folder) const
{
    return id + u'\n' + folder;
}

void BackupsWindow::openFolder(const QString &folder)
{
    // Asking for the shown folder does nothing, unless another load is still waiting: then the
    // request goes on and takes that load's place.
    if (folder == path && wanted.isEmpty())
        return;
    backStack.append(path);
    // A newly opened folder starts a new branch: after going back from /b to /a, opening /c drops
    // /b from the forward list.
    forwardStack.clear();
    // A folder opened on purpose reports its failure; only a change of backup may end in a parent
    // instead.
    fallBackToParent = false;
    showFolder(QDir::cleanPath(folder), true);
}

void BackupsWindow::showFolder(const QString &folder, bool)
{
    if (backupIndex < 0)
        return;
    pages->setCurrentWidget(folderView);
    const CatalogBackup &b = list[backupIndex];
    // This has to be set before the cache is asked, since a hit runs onFolderLoaded at once and
    // that ignores any folder other than the wanted one.
    wanted = folder;
    const auto hit = cache.constFind(cacheKey(b.id, folder));
    if (hit != cache.constEnd()) {
        onFolderLoaded(b.id, folder, *hit);
        return;
    }
    setStatus(tr("Loading..."));
    catalog.loadFolder(b, folder);
}

void BackupsWindow::onFolderLoaded(const QString &id, const QString &folder,
                                   const QList<CatalogEntry> &entries)
{
    // Stored before the check below, so that an answer arriving after the user has moved on still
    // spares a later load.
    cache.insert(cacheKey(id, folder), entries);
    if (backupIndex < 0 || list[backupIndex].id != id || folder != wanted)
        return;
    wanted.clear();
    path = folder;
    model->setEntries(folder, entries);
    rebuildPathBar();
    setStatus({});
    updateButtons();
    // Comes last because openSearchHit waits for this signal to select a name, which needs the
    // model already filled. After a cache hit it is emitted before showFolder returns.
    emit folderShown(folder);
}

void BackupsWindow::onFolderFailed(const QString &id, const QString &folder, const QString &message)
{
    if (backupIndex < 0 || list[backupIndex].id != id || folder != wanted)
        return;
    // With /a/b/c absent from a newly chosen backup, /a/b is tried next, then /a, then the root. A
    // relative path ends at ".", which is its own parent, hence the second comparison.
    const QString parent = QFileInfo(folder).path();
    if (fallBackToParent && folder != u"/" && parent != folder) {
        showFolder(parent, false);
        return;
    }
    wanted.clear();
    setStatus(message);
}

void BackupsWindow::goBack()
{
    if (backStack.isEmpty())
        return;
    // The shown path is saved before showFolder, which changes it at once on a cache hit.
    // openFolder would not do here, as it clears the forward list.
    forwardStack.append(path);
    showFolder(backStack.takeLast(), false);
}

void BackupsWindow::goForward()
{
    if (forwardStack.isEmpty())
        return;
    backStack.append(path);
    showFolder(forwardStack.takeLast(), false);
}

void BackupsWindow::goUp()
{
    // Going up counts as opening a folder, so Back returns to the child.
    if (path != u"/")
        openFolder(QFileInfo(path).path());
}

void BackupsWindow::rebuildPathBar()
{
    while (QLayoutItem *item = pathLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QString so;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QStringList prefixes{QStringLiteral("/")};
    // The string grows with each part: /home/a gives "/", "/home" and "/home/a", so prefixes[i]
    // belongs to parts[i - 1].
    for (const QString &p : parts)
        prefixes.append(so += u'/' + p);
    QWidget *before = upButton; // Tab goes through the path where it is seen
    for (int i = 0; i < prefixes.size(); ++i) {
        auto *b = new QToolButton(pathBar);
        // A folder's `&` is no mnemonic mark.
        b->setText(i == 0 ? QStringLiteral("/")
                          : QString(parts[i - 1]).replace(u'&', QStringLiteral("&&")));
        b->setAutoRaise(true);
        b->setAccessibleName(tr("Go to %1").arg(prefixes[i]));
        const QString target = prefixes[i];
        connect(b, &QToolButton::clicked, this, [this, target] { openFolder(target); });
        pathLayout->addWidget(b);
        setTabOrder(before, b);
        before = b;
    }
    setTabOrder(before, searchField);
    pathLayout->addStretch(1);
}

void BackupsWindow::activate(const QModelIndex &index)
{
    if (!index.isValid() || model->entry(index.row()).kind != CatalogKind::Folder)
        return;
    openFolder(model->pathOf(index.row()));
}

void BackupsWindow::selectNames(const QStringList &names)
{
    folderView->clearSelection();
    for (const QString &n : names) {
        // Names that this folder does not hold give a negative row and are passed over.
        const int row = model->rowNamed(n);
        if (row >= 0)
            folderView->selectionModel()->select(
                model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void BackupsWindow::showInFileManager()
{
    if (backupIndex >= 0)
        workspace.openUrl(QUrl::fromLocalFile(list[backupIndex].root + path));
}
