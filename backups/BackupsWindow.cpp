// The window itself: what it is made of, the engine's answers it listens to, its size kept
// between openings, and Esc to close it.
#include "backups/BackupsWindow.h"

#include "backups/ConflictQuestion.h"
#include "platform/Formatters.h"
#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kWidthKey = QStringLiteral("BackupsWindowWidth");
const QString kHeightKey = QStringLiteral("BackupsWindowHeight");
} // namespace

BackupsWindow::BackupsWindow(BackupCatalog &catalog, const Clock &clock, UserDefaults &defaults,
                             Workspace &workspace, Trash &trash, QWidget *parent)
    : QWidget(parent, Qt::Window), catalog(catalog), defaults(defaults), workspace(workspace),
      dateTexts(std::make_unique<DateFormatter>(clock)),
      byteTexts(std::make_unique<ByteFormatter>())
{
    setWindowTitle(tr("Backups"));
    setAccessibleName(tr("Backups"));
    queue = new RestoreQueue(
        catalog, trash,
        [this](const QString &target, bool isFolder, bool *all) {
            return askConflict(this, target, isFolder, all);
        },
        this);
    folderChooser = [this] {
        return QFileDialog::getExistingDirectory(this, tr("Restore To"), QDir::homePath());
    };
    build();
    const qint64 w = defaults.integerForKey(kWidthKey), h = defaults.integerForKey(kHeightKey);
    resize(w >= 400 && h >= 300 ? QSize(int(w), int(h)) : QSize(900, 580));
    connectEngine();
}

BackupsWindow::~BackupsWindow()
{
    // The views and the model read the formatters, which as members would go before the
    // children: a shown window would lay out its folder view with freed formatters.
    while (!children().isEmpty())
        delete children().constFirst();
}

void BackupsWindow::connectEngine()
{
    connect(&catalog, &BackupCatalog::backupsLoaded, this, &BackupsWindow::onBackupsLoaded);
    connect(&catalog, &BackupCatalog::backupsFailed, this, &BackupsWindow::setStatus);
    connect(&catalog, &BackupCatalog::folderLoaded, this, &BackupsWindow::onFolderLoaded);
    connect(&catalog, &BackupCatalog::folderFailed, this, &BackupsWindow::onFolderFailed);
    connect(&catalog, &BackupCatalog::searchFound, this, &BackupsWindow::onSearchFound);
    connect(&catalog, &BackupCatalog::searchEnded, this, &BackupsWindow::onSearchEnded);
    connect(queue, &RestoreQueue::progress, this, &BackupsWindow::onRestoreProgress);
    connect(queue, &RestoreQueue::finished, this, &BackupsWindow::onRestoreFinished);
}

void BackupsWindow::setConflictAsker(RestoreQueue::Asker asker)
{
    queue->setAsker(std::move(asker));
}

void BackupsWindow::setFolderChooser(std::function<QString()> chooser)
{
    folderChooser = std::move(chooser);
}

void BackupsWindow::setStatus(const QString &text)
{
    status->setText(text);
    emit statusChanged(text);
}

void BackupsWindow::closeEvent(QCloseEvent *event)
{
    defaults.setInteger(width(), kWidthKey);
    defaults.setInteger(height(), kHeightKey);
    catalog.stopSearch();
    QWidget::closeEvent(event);
}

void BackupsWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window, as it closes a dialog; what a child did not take comes here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
