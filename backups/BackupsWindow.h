#pragma once

#include "backups/RestoreQueue.h"
#include "timemachine/BackupCatalog.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <memory>

class BackupFolderModel;
class ByteFormatter;
class Clock;
class DateFormatter;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TimelineStrip;
class Trash;
class UserDefaults;
class Workspace;

// The backups window: the backups on a timeline grouped by day, the chosen backup's folders
// from the home folder down, a file's versions, a search by name, and restores that never
// lose the current file.
class BackupsWindow : public QWidget
{
    Q_OBJECT
public:
    BackupsWindow(BackupCatalog &catalog, const Clock &clock, UserDefaults &defaults,
                  Workspace &workspace, Trash &trash, QWidget *parent = nullptr);
    ~BackupsWindow() override;

    // Loads the backups; the window then shows the newest one's home folder.
    void reload();

    // How a taken place is settled; by default the user is asked.
    void setConflictAsker(RestoreQueue::Asker asker);
    // Where "Restore To..." puts the selection; by default the user picks a folder.
    void setFolderChooser(std::function<QString()> chooser);

    // For tests and the screenshots.
    const QList<CatalogBackup> &backups() const { return list; }
    int currentBackup() const { return backupIndex; }
    QString currentPath() const { return path; }
    void chooseBackup(int index);
    void openFolder(const QString &folder);
    void selectNames(const QStringList &names);
    void restoreSelection();
    void restoreSelectionTo(const QString &folder);
    void showVersions();
    void startSearch(const QString &text, bool allBackups);

signals:
    void folderShown(const QString &path);
    void restoreFinished(const QStringList &restored, const QStringList &problems, bool stopped);
    void searchFinished();
    void versionsShown(QWidget *dialog);
    void statusChanged(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Its controls (BackupsWindowControls.cpp) and the engine's answers (BackupsWindow.cpp).
    void build();
    QHBoxLayout *buildToolbar();
    QHBoxLayout *buildMiddle();
    QHBoxLayout *buildButtons();
    void connectControls();
    void connectEngine();
    void updateButtons();
    void setStatus(const QString &text);

    // The timeline (BackupsWindowTimeline.cpp).
    void onBackupsLoaded(const QList<CatalogBackup> &loaded);
    void fillTimeline();
    void onTimelineItem(QTreeWidgetItem *item);
    void showInBackup(int index, const QString &folder);

    // The folder view and its navigation (BackupsWindowFolders.cpp).
    void showFolder(const QString &folder, bool remember);
    void onFolderLoaded(const QString &id, const QString &folder, const QList<CatalogEntry> &e);
    void onFolderFailed(const QString &id, const QString &folder, const QString &message);
    void goBack();
    void goForward();
    void goUp();
    void rebuildPathBar();
    void activate(const QModelIndex &index);
    void showInFileManager();
    QString cacheKey(const QString &id, const QString &folder) const;

    // Search (BackupsWindowSearch.cpp).
    void onSearchFound(const QList<CatalogHit> &hits);
    void onSearchEnded(bool stopped, const QString &error);
    void openSearchHit();

    // Restore (BackupsWindowRestore.cpp).
    QList<RestoreQueue::Item> selectedItems(const QString &folder) const;
    void startRestore(const QList<RestoreQueue::Item> &items);
    void chooseRestoreFolder();
    void onRestoreProgress(qint64 bytes, qint64 total);
    void onRestoreFinished(const QStringList &restored, const QStringList &problems, bool stopped);

    BackupCatalog &catalog;
    UserDefaults &defaults;
    Workspace &workspace;
    std::unique_ptr<DateFormatter> dateTexts;
    std::unique_ptr<ByteFormatter> byteTexts;
    RestoreQueue *queue = nullptr;
    std::function<QString()> folderChooser;

    QList<CatalogBackup> list; // newest first
    int backupIndex = -1;
    QString path;
    QStringList backStack, forwardStack;
    QHash<QString, QList<CatalogEntry>> cache;
    QString wanted; // the folder being loaded
    bool fallBackToParent = false;
    int searchHits = 0;

    QTreeWidget *timeline = nullptr;
    TimelineStrip *strip = nullptr;
    QToolButton *backButton = nullptr, *forwardButton = nullptr, *upButton = nullptr;
    QWidget *pathBar = nullptr;
    QHBoxLayout *pathLayout = nullptr;
    QLineEdit *searchField = nullptr;
    QComboBox *searchScope = nullptr;
    QPushButton *stopSearchButton = nullptr;
    QStackedWidget *pages = nullptr;
    QTreeView *folderView = nullptr;
    BackupFolderModel *model = nullptr;
    QTreeWidget *results = nullptr;
    QPushButton *missingToggle = nullptr, *versionsButton = nullptr, *restoreButton = nullptr,
                *restoreToButton = nullptr, *showButton = nullptr, *stopRestoreButton = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *status = nullptr;
};
