/*
 * Shows the backups by day, one folder of the chosen backup and search results, and starts
 * restores. Requests go to the catalog and answers come back by signal: chooseBackup() and
 * openFolder() lead to showFolder(), which sets `wanted`, and onFolderLoaded() moves it to `path`
 * once the listing arrives. An answer that no longer fits the chosen backup and `wanted` is not
 * shown. `list`, newest first, is indexed alike by backupIndex, the timeline rows and the strip.
 * Restores run through the queue, whose state updateButtons() reads.
 */
#include "backups/BackupsWindow.h"

#include "backups/BackupFolderModel.h"
#include "backups/ConflictQuestion.h"
#include "backups/TimelineStrip.h"
#include "platform/Formatters.h"
#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// closeEvent() stores the size under these keys and the constructor reads it back.
const QString kWidthKey = QStringLiteral("BackupsWindowWidth");
const QString kHeightKey = QStringLiteral("BackupsWindowHeight");
// Holds a backup's index in `list`. Day headings carry no such value, which is how the two kinds
// of row are told apart.
constexpr int kBackupRole = Qt::UserRole + 1;
} // namespace

BackupsWindow::BackupsWindow(BackupCatalog &catalog, const Clock &clock, UserDefaults &defaults,
                             Workspace &workspace, Trash &trash, QWidget *parent)
    : QWidget(parent, Qt::Window), catalog(catalog), defaults(defaults), workspace(workspace),
      dateTexts(std::make_unique<DateFormatter>(clock)),
      byteTexts(std::make_unique<ByteFormatter>())
{
    setWindowTitle(tr("Backups"));
    setAccessibleName(tr("Backups"));
    // Made before build(), which connects the stop button to the queue and ends in
    // updateButtons(), where the queue is asked whether it is running.
    queue = new RestoreQueue(
        catalog, trash,
        [this](const QString &target, bool isFolder, bool *all) {
            return askConflict(this, target, isFolder, all);
        },
        this);
    // The default chooser; an empty result means that the user cancelled.
    folderChooser = [this] {
        return QFileDialog::getExistingDirectory(this, tr("Restore To"), QDir::homePath());
    };
    build();
    const qint64 w = defaults.integerForKey(kWidthKey), h = defaults.integerForKey(kHeightKey);
    // Both sides must reach the minimum: a stored 300 by 600 is too narrow, so the window opens at
    // 900 by 580.
    resize(w >= 400 && h >= 300 ? QSize(int(w), int(h)) : QSize(900, 580));

    connect(&catalog, &BackupCatalog::backupsLoaded, this, &BackupsWindow::onBackupsLoaded);
    connect(&catalog, &BackupCatalog::backupsFailed, this, &BackupsWindow::setStatus);
    connect(&catalog, &BackupCatalog::folderLoaded, this, &BackupsWindow::onFolderLoaded);
    connect(&catalog, &BackupCatalog::folderFailed, this, &BackupsWindow::onFolderFailed);
    connect(&catalog, &BackupCatalog::searchFound, this, &BackupsWindow::onSearchFound);
    // An error takes precedence over a stop, and a stop over the plain count. The count is of the
    // hits received so far.
    connect(&catalog, &BackupCatalog::searchEnded, this,
            [this](bool stopped, const QString &error) {
                stopSearchButton->setEnabled(false);
                setStatus(!error.isEmpty() ? error
                          : stopped        ? tr("Search stopped: %n found.", nullptr, searchHits)
                                           : tr("%n found.", nullptr, searchHits));
                emit searchFinished();
            });
    // The added 1 keeps the maximum above zero for small totals: 500 bytes give 0 + 1 = 1. A range
    // of 0 to 0, used while the total is unknown, makes the bar show activity without a measure. A
    // total of 3 GiB gives 3145729.
    connect(queue, &RestoreQueue::progress, this, [this](qint64 bytes, qint64 total) {
        // The bar counts KiB, so that totals past 2 GiB fit its int range.
        progressBar->setRange(0, total > 0 ? int(total / 1024) + 1 : 0);
        progressBar->setValue(int(bytes / 1024));
        progressBar->setFormat(
            tr("%1 of %2")
                .arg(byteTexts->stringFromByteCount(bytes), byteTexts->stringFromByteCount(total)));
    });
    connect(queue, &RestoreQueue::finished, this,
            [this](const QStringList &restored, const QStringList &problems, bool stopped) {
                progressBar->hide();
                stopRestoreButton->hide();
                cache.clear(); // what is missing now has changed
                // Showing the folder again makes the model check its entries against the disk
                // anew, so restored files lose their missing mark.
                if (!wanted.isEmpty() || !path.isEmpty())
                    showFolder(path, false);
                setStatus(!problems.isEmpty() ? problems.join(u'\n')
                          : stopped           ? tr("Restore stopped; nothing partial was left.")
                                    : tr("Restored %n item(s).", nullptr, int(restored.size())));
                updateButtons();
                emit restoreFinished(restored, problems, stopped);
            });
}

// Defined here, where the formatter types held by the unique pointers are complete.
BackupsWindow::~BackupsWindow() = default;

// Replaces the dialog set in the constructor, so that a caller can answer conflicts without one.
void BackupsWindow::setConflictAsker(RestoreQueue::Asker asker)
{
    queue->setAsker(std::move(asker));
}

// The button looks the chooser up at each click, so a new one counts from the next click. It must
// be callable, as it is called without a test.
void BackupsWindow::setFolderChooser(std::function<QString()> chooser)
{
    folderChooser = std::move(chooser);
}

// Creates the widgets first and connects them after, as the connections need the finished members.
// The model needs the two formatters, which the constructor has already made.
void BackupsWindow::build()
{
    auto *top = new QHBoxLayout;
    // Creates the button into the member passed by reference. The name serves as tooltip and
    // accessible name because the button shows only an icon.
    auto tool = [this, top](QToolButton *&b, QStyle::StandardPixmap icon, const QString &name,
                            QKeySequence key) {
        b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setAccessibleName(name);
        b->setToolTip(name);
        b->setShortcut(key);
        top->addWidget(b);
    };
    tool(backButton, QStyle::SP_ArrowBack, tr("Back"), QKeySequence::Back);
    tool(forwardButton, QStyle::SP_ArrowForward, tr("Forward"), QKeySequence::Forward);
    tool(upButton, QStyle::SP_ArrowUp, tr("Enclosing Folder"), QKeySequence(Qt::ALT | Qt::Key_Up));
    pathBar = new QWidget(this);
    pathBar->setAccessibleName(tr("Path"));
    pathLayout = new QHBoxLayout(pathBar);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->setSpacing(0);
    top->addWidget(pathBar, 1);
    searchField = new QLineEdit(this);
    searchField->setPlaceholderText(tr("Search"));
    searchField->setAccessibleName(tr("Search by name"));
    searchField->setClearButtonEnabled(true);
    searchScope = new QComboBox(this);
    searchScope->addItems({tr("This Backup"), tr("All Backups")});
    searchScope->setAccessibleName(tr("Search in"));
    stopSearchButton = new QPushButton(tr("Stop"), this);
    stopSearchButton->setAccessibleName(tr("Stop Search"));
    stopSearchButton->setEnabled(false);
    top->addWidget(searchField);
    top->addWidget(searchScope);
    top->addWidget(stopSearchButton);

    timeline = new QTreeWidget(this);
    timeline->setHeaderHidden(true);
    timeline->setAccessibleName(tr("Backups by day"));
    timeline->setRootIsDecorated(false);
    timeline->setMinimumWidth(190);
    strip = new TimelineStrip(this);

    model = new BackupFolderModel(*dateTexts, *byteTexts, this);
    folderView = new QTreeView(this);
    folderView->setModel(model);
    folderView->setRootIsDecorated(false);
    // Lets the view measure one row for all, which keeps large folders quick.
    folderView->setUniformRowHeights(true);
    folderView->setSortingEnabled(true);
    // Enabling sorting already sorts by whatever the header indicates; this call then sets the
    // wanted start, names ascending.
    folderView->sortByColumn(BackupFolderModel::Name, Qt::AscendingOrder);
    folderView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    folderView->setAccessibleName(tr("Folder contents"));
    folderView->header()->setSectionResizeMode(BackupFolderModel::Name, QHeaderView::Stretch);
    results = new QTreeWidget(this);
    results->setHeaderLabels({tr("Name"), tr("Folder"), tr("Backup")});
    results->setRootIsDecorated(false);
    results->setAccessibleName(tr("Search results"));
    pages = new QStackedWidget(this);
    // The first page added is the one shown at first, so the window opens on the folder.
    pages->addWidget(folderView);
    pages->addWidget(results);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(timeline);
    splitter->addWidget(pages);
    splitter->setStretchFactor(1, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(splitter, 1);
    middle->addWidget(strip);

    auto *bottom = new QHBoxLayout;
    // The accessible name drops the mnemonic mark and the dots: "&Versions" is read as "Versions"
    // and "Restore To..." as "Restore To".
    auto button = [this, bottom](QPushButton *&b, const QString &text) {
        b = new QPushButton(text, this);
        b->setAccessibleName(QString(text).remove(u'&').remove(QStringLiteral("...")));
        bottom->addWidget(b);
    };
    button(missingToggle, tr("Restore Missing Files"));
    missingToggle->setCheckable(true);
    missingToggle->setToolTip(tr("Show only the files that are in the backup but missing now"));
    button(versionsButton, tr("&Versions"));
    button(showButton, tr("Show in File Manager"));
    status = new QLabel(this);
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText); // names and the tool's messages can look like markup
    status->setAccessibleName(tr("Status"));
    bottom->addWidget(status, 1);
    progressBar = new QProgressBar(this);
    progressBar->setAccessibleName(tr("Restore progress"));
    progressBar->hide();
    bottom->addWidget(progressBar);
    button(stopRestoreButton, tr("Stop"));
    // Overrides the name taken from the label, since the search has a button labelled "Stop" too.
    stopRestoreButton->setAccessibleName(tr("Stop Restore"));
    stopRestoreButton->hide();
    button(restoreToButton, tr("Restore To..."));
    button(restoreButton, tr("&Restore"));
    restoreButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // Going back moves the shown folder to the forward stack. At /a/c with /a on the back stack,
    // /a/c goes forward and /a is asked for. This calls showFolder() directly, because
    // openFolder() would clear the forward stack.
    connect(backButton, &QToolButton::clicked, this, [this] {
        if (backStack.isEmpty())
            return;
        forwardStack.append(path);
        showFolder(backStack.takeLast(), false);
    });
    connect(forwardButton, &QToolButton::clicked, this, [this] {
        if (forwardStack.isEmpty())
            return;
        backStack.append(path);
        showFolder(forwardStack.takeLast(), false);
    });
    // The parent comes from the path text: /home/u leads to /home. Going up counts as a new step
    // in the history.
    connect(upButton, &QToolButton::clicked, this, [this] {
        if (path != u"/")
            openFolder(QFileInfo(path).path());
    });
    // Day headings have no index and are passed over, as is the null item that comes when the tree
    // is cleared.
    connect(timeline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && item->data(0, kBackupRole).isValid())
            chooseBackup(item->data(0, kBackupRole).toInt());
    });
    // The strip and the timeline both end in chooseBackup(), which ignores the index already
    // chosen, so setting one from the other does not go round in circles.
    connect(strip, &TimelineStrip::currentChanged, this, &BackupsWindow::chooseBackup);
    connect(folderView, &QTreeView::activated, this, &BackupsWindow::activate);
    // The selection model exists only since setModel() above; setting another model would replace
    // it and lose this connection.
    connect(folderView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BackupsWindow::updateButtons);
    // The filter changes the row count, which decides whether a restore is possible without a
    // selection.
    connect(missingToggle, &QPushButton::toggled, this, [this](bool on) {
        model->setOnlyMissing(on);
        updateButtons();
    });
    // Index 1 is "All Backups", by the order in which the scopes were added.
    connect(searchField, &QLineEdit::returnPressed, this,
            [this] { startSearch(searchField->text(), searchScope->currentIndex() == 1); });
    // Emptying the field ends the search and brings the folder back without loading it again.
    connect(searchField, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty()) {
            catalog.stopSearch();
            pages->setCurrentWidget(folderView);
        }
    });
    connect(stopSearchButton, &QPushButton::clicked, &catalog, &BackupCatalog::stopSearch);
    connect(results, &QTreeWidget::itemActivated, this, &BackupsWindow::openSearchHit);
    connect(versionsButton, &QPushButton::clicked, this, &BackupsWindow::showVersions);
    connect(restoreButton, &QPushButton::clicked, this, &BackupsWindow::restoreSelection);
    connect(restoreToButton, &QPushButton::clicked, this, [this] {
        const QString folder = folderChooser();
        if (!folder.isEmpty())
            restoreSelectionTo(folder);
    });
    connect(stopRestoreButton, &QPushButton::clicked, queue, &RestoreQueue::stop);
    connect(showButton, &QPushButton::clicked, this, &BackupsWindow::showInFileManager);
    // Sets the first state: with no backup chosen yet, the restore buttons start disabled.
    updateButtons();
}

// Returns before the list is there; the answer arrives in onBackupsLoaded() or, on failure, as a
// status text.
void BackupsWindow::reload()
{
    setStatus(tr("Reading the backups..."));
    catalog.loadBackups();
}

void BackupsWindow::onBackupsLoaded(const QList<CatalogBackup> &loaded)
{
    list = loaded;
    // Newest first, so index 0 is the latest backup. The day grouping in fillTimeline() relies on
    // this order as well.
    std::sort(list.begin(), list.end(),
              [](const CatalogBackup &a, const CatalogBackup &b) { return a.date > b.date; });
    fillTimeline();
    if (list.isEmpty()) {
        setStatus(tr("There are no backups yet."));
        return;
    }
    setStatus({});
    // Only the first load starts at the home folder; a later reload stays in the folder last
    // shown.
    if (path.isEmpty())
        path = catalog.homePath();
    // Without this, chooseBackup(0) would return at once if the latest backup was already chosen,
    // and the new list would not be shown.
    backupIndex = -1;
    chooseBackup(0);
}

// Makes one heading for each run of backups with the same date. As the list is sorted, a day's
// backups are neighbours and get a single heading.
void BackupsWindow::fillTimeline()
{
    timeline->clear();
    QList<QDateTime> dates;
    QTreeWidgetItem *day = nullptr;
    QDate dayDate;
    for (int i = 0; i < list.size(); ++i) {
        const QDateTime local = list[i].date.toLocalTime();
        dates.append(local);
        // Days are the user's local ones: 23:30 UTC falls on the next day where the clock is two
        // hours ahead.
        if (!day || local.date() != dayDate) {
            dayDate = local.date();
            day = new QTreeWidgetItem(timeline, {QLocale().toString(dayDate, QLocale::LongFormat)});
            // Enabled but not selectable, so a heading cannot be picked as if it were a backup.
            day->setFlags(Qt::ItemIsEnabled);
            QFont bold = day->font(0);
            bold.setBold(true);
            day->setFont(0, bold);
        }
        auto *item = new QTreeWidgetItem(day, {dateTexts->stringFromDate(list[i].date)});
        item->setData(0, kBackupRole, i);
    }
    timeline->expandAll();
    // Added in the order of `list`, so a position in the strip is also an index into it.
    strip->setDates(dates);
}

// The backup's id is part of the key because the same folder differs between backups.
QString BackupsWindow::cacheKey(const QString &id, const QString &folder) const
{
    return id + u'\n' + folder;
}

// Switches to another backup while keeping the folder. Out-of-range indices and the current one
// are ignored.
void BackupsWindow::chooseBackup(int index)
{
    if (index < 0 || index >= list.size() || index == backupIndex)
        return;
    backupIndex = index;
    strip->setCurrent(index);
    // A heading's missing value also reads as 0, so without isValid() the headings would match the
    // first backup.
    for (QTreeWidgetItemIterator it(timeline); *it; ++it)
        if ((*it)->data(0, kBackupRole).toInt() == index && (*it)->data(0, kBackupRole).isValid()) {
            // Keeps the timeline from reporting this change as a choice by the user.
            const QSignalBlocker block(timeline);
            timeline->setCurrentItem(*it);
        }
    fallBackToParent = true; // the shown folder stays as long as this backup holds it
    showFolder(path, false);
}

// The entry for steps the user takes to a named folder: it records history, which showFolder()
// leaves alone.
void BackupsWindow::openFolder(const QString &folder)
{
    // The shown folder is normally not opened again. While another one is loading it may be, which
    // turns `wanted` back and so calls the other off.
    if (folder == path && wanted.isEmpty())
        return;
    backStack.append(path);
    // A new step starts a new branch, so the folders ahead no longer follow from here.
    forwardStack.clear();
    // A folder asked for by name reports its failure instead of giving way to its parent.
    fallBackToParent = false;
    showFolder(QDir::cleanPath(folder), true);
}

void BackupsWindow::showFolder(const QString &folder, bool)
{
    if (backupIndex < 0)
        return;
    pages->setCurrentWidget(folderView);
    const CatalogBackup &b = list[backupIndex];
    // Set before the request, since the answer is compared with it. A newer request overwrites it,
    // and the older answer then no longer matches.
    wanted = folder;
    // A cached folder takes the same way as a loaded one, but is on show before this call returns.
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
    // Stored even when the answer comes too late to be shown, so a later visit finds it.
    cache.insert(cacheKey(id, folder), entries);
    // Drops late answers: if /a was asked for and then /b, the listing of /a finds `wanted` at /b
    // and leaves the view alone.
    if (backupIndex < 0 || list[backupIndex].id != id || folder != wanted)
        return;
    wanted.clear();
    // Changes only now, so `path` names the folder on show even while another is loading.
    path = folder;
    model->setEntries(folder, entries);
    rebuildPathBar();
    setStatus({});
    updateButtons();
    // Sent last, when the model, path bar and buttons already match the new folder.
    emit folderShown(folder);
}

// After a change of backup, climbs towards the root until a folder loads. If /home/u/new/sub is
// not in this backup, /home/u/new is tried, then /home/u. Failures for requests that no longer
// count are ignored.
void BackupsWindow::onFolderFailed(const QString &id, const QString &folder, const QString &message)
{
    if (backupIndex < 0 || list[backupIndex].id != id || folder != wanted)
        return;
    const QString parent = QFileInfo(folder).path();
    if (fallBackToParent && folder != u"/" && parent != folder) {
        showFolder(parent, false);
        return;
    }
    // Nothing is pending now. `path` and the model are untouched, so the earlier listing stays
    // under the message.
    wanted.clear();
    setStatus(message);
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
    // Collects the full path for each button: /home/u gives "/", "/home" and "/home/u".
    for (const QString &p : parts)
        prefixes.append(so += u'/' + p);
    // The root has no entry in `parts`, so button i takes its label from parts[i - 1].
    for (int i = 0; i < prefixes.size(); ++i) {
        auto *b = new QToolButton(pathBar);
        // A folder's `&` is no mnemonic mark.
        b->setText(i == 0 ? QStringLiteral("/")
                          : QString(parts[i - 1]).replace(u'&', QStringLiteral("&&")));
        b->setAutoRaise(true);
        b->setAccessibleName(tr("Go to %1").arg(prefixes[i]));
        // Copied for the lambda, as `prefixes` is gone by the time of a click.
        const QString target = prefixes[i];
        connect(b, &QToolButton::clicked, this, [this, target] { openFolder(target); });
        pathLayout->addWidget(b);
    }
    // Takes up the spare width, so the buttons stay together at the start of the bar.
    pathLayout->addStretch(1);
}

// Only folders open; activating a file does nothing.
void BackupsWindow::activate(const QModelIndex &index)
{
    if (!index.isValid() || model->entry(index.row()).kind != CatalogKind::Folder)
        return;
    openFolder(model->pathOf(index.row()));
}

// Replaces the selection with the named rows. Names that are not listed, or are hidden by the
// missing filter, are skipped.
void BackupsWindow::selectNames(const QStringList &names)
{
    folderView->clearSelection();
    for (const QString &n : names) {
        const int row = model->rowNamed(n);
        if (row >= 0)
            folderView->selectionModel()->select(
                model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Derives the buttons' state afresh from the queue, history, selection and filter, so it has to be
// called after a change to one of them.
void BackupsWindow::updateButtons()
{
    const bool idle = !queue->running() && backupIndex >= 0;
    const bool selected = folderView->selectionModel()->hasSelection();
    // With the missing filter on, a listing with rows is enough; otherwise something must be
    // selected.
    const bool any = selected || (missingToggle->isChecked() && model->rowCount() > 0);
    backButton->setEnabled(!backStack.isEmpty());
    forwardButton->setEnabled(!forwardStack.isEmpty());
    upButton->setEnabled(backupIndex >= 0 && path != u"/");
    // Versions are offered for exactly one item.
    versionsButton->setEnabled(folderView->selectionModel()->selectedRows().size() == 1);
    restoreButton->setEnabled(idle && any);
    restoreToButton->setEnabled(idle && any);
    showButton->setEnabled(backupIndex >= 0);
}

// Messages pass through here so that the label and the signal carry the same text.
void BackupsWindow::setStatus(const QString &text)
{
    status->setText(text);
    emit statusChanged(text);
}

// Saves the size for the next window and ends a running search. A restore is not stopped here.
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
        // Goes through closeEvent(), so the size is saved and the search stopped this way too.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
