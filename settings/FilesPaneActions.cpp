/*
 * Turns clicks, file dialogs and drops into requests to the client and leaves the lists as they
 * are until its answer. Drops and the dialogs that leave things out both end in leaveOut(), while
 * the dialog for backed-up folders ends in addFolders(). The removals read back the paths that
 * showBackupSet() stored in the rows, so both sides must use the same data role.
 */
#include "settings/FilesPane.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

// What the pane's buttons, its choosers and a drop onto the "Leave out" list do: each hands
// the chosen paths to the tool client, whose fresh backup set then redraws the pane.

namespace {

// Keeps only URLs that name local files, so a dragged web link yields nothing. cleanPath() evens
// out the spelling: /home/user/Music/ becomes /home/user/Music.
QStringList localPaths(const QMimeData *mime)
{
    QStringList out;
    if (!mime)
        return out;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            out << QDir::cleanPath(url.toLocalFile());
    return out;
}

} // namespace

// Returning true ends the event here; otherwise the tree's own drag handling would decide as well.
bool FilesPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != leaveOutList->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast fits both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!localPaths(drag->mimeData()).isEmpty()) {
            // A link leaves the dragged files with their source, whereas a move could lead the
            // source to delete them. The action is set before accept(), which keeps it.
            drag->setDropAction(Qt::LinkAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localPaths(drop->mimeData());
        if (paths.isEmpty())
            return true;
        drop->setDropAction(Qt::LinkAction);
        drop->accept();
        leaveOut(paths);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Hides the last error first, so that a message seen afterwards belongs to this request.
void FilesPane::leaveOut(const QStringList &paths)
{
    errorLabel->hide();
    client->addLeftOut(paths);
}

void FilesPane::addFolders(const QStringList &paths)
{
    errorLabel->hide();
    client->addFolders(paths);
}

void FilesPane::removeSelectedLeftOut()
{
    QStringList paths;
    for (QTreeWidgetItem *item : leaveOutList->selectedItems())
        paths << item->data(0, Qt::UserRole).toString();
    if (!paths.isEmpty())
        client->removeLeftOut(paths);
}

// Rows without a stored path, such as the home folder's, are passed over, and an empty result
// sends no request.
void FilesPane::removeSelectedFolders()
{
    QStringList paths;
    for (QListWidgetItem *item : backUpList->selectedItems())
        if (item->data(Qt::UserRole).isValid())
            paths << item->data(Qt::UserRole).toString();
    if (!paths.isEmpty())
        client->removeFolders(paths);
}

void FilesPane::chooseFoldersToLeaveOut()
{
    openChooser(true, false);
}

void FilesPane::chooseFilesToLeaveOut()
{
    openChooser(false, false);
}

void FilesPane::chooseFoldersToBackUp()
{
    openChooser(true, true);
}

// Opens one dialog at a time and returns without waiting for the user. `toBackUp` decides where
// the paths go, `folders` what can be picked.
void FilesPane::openChooser(bool folders, bool toBackUp)
{
    // The dialog deletes itself on closing and the QPointer then turns null, so this never touches
    // one that is gone.
    if (chooser)
        chooser->close();
    chooser = new QFileDialog(this,
                              toBackUp  ? tr("Choose folders to back up")
                              : folders ? tr("Choose folders to leave out")
                                        : tr("Choose files to leave out"),
                              shown.home.isEmpty() ? QDir::homePath() : shown.home);
    chooser->setObjectName(QStringLiteral("FilesChooser"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(folders ? QFileDialog::Directory : QFileDialog::ExistingFiles);
    if (folders)
        chooser->setOption(QFileDialog::ShowDirsOnly);
    connect(chooser, &QFileDialog::filesSelected, this, [this, toBackUp](const QStringList &paths) {
        if (toBackUp)
            addFolders(paths);
        else
            leaveOut(paths);
    });
    // The desktop's own chooser where it offers one (it takes one folder at a time); Qt's own
    // stands in elsewhere, made as it opens, and there takes several folders at once.
    chooser->open();
    // Has to follow open(), as the views do not exist earlier. Only folders need it: ExistingFiles
    // already allows several choices, Directory just one.
    if (folders)
        for (auto *view : chooser->findChildren<QAbstractItemView *>())
            if (qobject_cast<QListView *>(view) || qobject_cast<QTreeView *>(view))
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FilesPane::presetToggled(const QString &name, bool on)
{
    errorLabel->hide();
    client->setPreset(name, on);
}
