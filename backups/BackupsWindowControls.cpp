// The window's controls: the toolbar with navigation and search, the timeline beside the
// folder view, and the action buttons; each wired to what it does.
#include "backups/BackupFolderModel.h"
#include "backups/BackupsWindow.h"
#include "backups/TimelineStrip.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

// Creates the window's widgets in three rows, wires their signals to the window's methods and
// keeps the buttons in step with its state. The builders fill the member pointers, so they must
// run before the signals are connected and the buttons first updated. The formatters must already
// exist for the folder model, and the restore queue for the Stop button and updateButtons. After
// that, user actions go through the connected slots to the catalog, the queue or the folder model,
// and updateButtons works out again what can be pressed.
void BackupsWindow::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildToolbar());
    layout->addLayout(buildMiddle(), 1);
    layout->addLayout(buildButtons());
    connectControls();
    updateButtons();
}

QHBoxLayout *BackupsWindow::buildToolbar()
{
    auto *top = new QHBoxLayout;
    // Takes the member pointer by reference, so one call creates the button, stores it and adds it
    // to the row. The order of the calls is the order on screen.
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
    // The clear button is a child that the line edit makes itself, so it can be found and named
    // only after setClearButtonEnabled.
    for (QToolButton *clear : searchField->findChildren<QToolButton *>())
        clear->setAccessibleName(tr("Clear Search"));
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        searchField->setFocus(Qt::ShortcutFocusReason);
        searchField->selectAll();
    });
    // The action is in no menu; adding it to the window is what makes its shortcut work.
    addAction(find);
    searchScope = new QComboBox(this);
    // The order matters: startSearch and the Return handler both take index 1 as all backups.
    searchScope->addItems({tr("This Backup"), tr("All Backups")});
    searchScope->setAccessibleName(tr("Search in"));
    // On Linux a combo box is announced by its text and labelled through its buddy.
    auto *scopeLabel = new QLabel(tr("&In:"), this);
    scopeLabel->setBuddy(searchScope);
    stopSearchButton = new QPushButton(tr("&Stop"), this);
    stopSearchButton->setAccessibleName(tr("Stop Search"));
    stopSearchButton->setEnabled(false);
    top->addWidget(searchField);
    top->addWidget(scopeLabel);
    top->addWidget(searchScope);
    top->addWidget(stopSearchButton);
    return top;
}

QHBoxLayout *BackupsWindow::buildMiddle()
{
    timeline = new QTreeWidget(this);
    timeline->setHeaderHidden(true);
    timeline->setAccessibleName(tr("Backups by day"));
    timeline->setRootIsDecorated(false);
    timeline->setMinimumWidth(190);
    strip = new TimelineStrip(this);

    // The model keeps to the window's formatters, which are dereferenced here and so must not be
    // null.
    model = new BackupFolderModel(*dateTexts, *byteTexts, this);
    folderView = new QTreeView(this);
    folderView->setModel(model);
    folderView->setRootIsDecorated(false);
    // Lets the view measure one row instead of each, which keeps large folders quick.
    folderView->setUniformRowHeights(true);
    folderView->setSortingEnabled(true);
    folderView->sortByColumn(BackupFolderModel::Name, Qt::AscendingOrder);
    folderView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    folderView->setAccessibleName(tr("Folder contents"));
    folderView->header()->setSectionResizeMode(BackupFolderModel::Name, QHeaderView::Stretch);
    results = new QTreeWidget(this);
    results->setHeaderLabels({tr("Name"), tr("Folder"), tr("Backup")});
    results->setRootIsDecorated(false);
    results->setAccessibleName(tr("Search results"));
    pages = new QStackedWidget(this);
    // The first page added is the one shown at the start, so the window opens on the folder view.
    pages->addWidget(folderView);
    pages->addWidget(results);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(timeline);
    splitter->addWidget(pages);
    // Index 1 is the pages widget, which takes the extra width when the window grows, while the
    // timeline keeps its own.
    splitter->setStretchFactor(1, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(splitter, 1);
    middle->addWidget(strip);
    return middle;
}

QHBoxLayout *BackupsWindow::buildButtons()
{
    auto *bottom = new QHBoxLayout;
    auto button = [this, bottom](QPushButton *&b, const QString &text) {
        b = new QPushButton(text, this);
        // The spoken name is the label without its mnemonic mark and dots: "Restore &To..."
        // becomes "Restore To".
        b->setAccessibleName(QString(text).remove(u'&').remove(QStringLiteral("...")));
        bottom->addWidget(b);
    };
    button(missingToggle, tr("Restore &Missing Files"));
    missingToggle->setCheckable(true);
    missingToggle->setToolTip(tr("Show only the files that are in the backup but missing now"));
    button(versionsButton, tr("&Versions"));
    button(showButton, tr("Show in File Manager"));
    showButton->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    showButton->setToolTip(showButton->shortcut().toString(QKeySequence::NativeText));
    status = new QLabel(this);
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText); // names and the tool's messages can look like markup
    status->setAccessibleName(tr("Status"));
    // The status takes the spare width, which pushes the progress bar and restore buttons to the
    // right edge.
    bottom->addWidget(status, 1);
    progressBar = new QProgressBar(this);
    progressBar->setAccessibleName(tr("Restore progress"));
    progressBar->hide();
    bottom->addWidget(progressBar);
    button(stopRestoreButton, tr("Sto&p"));
    // Replaces the name "Stop" set by the helper, so that it can be told from the button that
    // stops a search.
    stopRestoreButton->setAccessibleName(tr("Stop Restore"));
    // Hidden like the progress bar until startRestore shows both.
    stopRestoreButton->hide();
    button(restoreToButton, tr("Restore &To..."));
    button(restoreButton, tr("&Restore"));
    restoreButton->setDefault(true);
    return bottom;
}

void BackupsWindow::connectControls()
{
    connect(backButton, &QToolButton::clicked, this, &BackupsWindow::goBack);
    connect(forwardButton, &QToolButton::clicked, this, &BackupsWindow::goForward);
    connect(upButton, &QToolButton::clicked, this, &BackupsWindow::goUp);
    connect(timeline, &QTreeWidget::currentItemChanged, this, &BackupsWindow::onTimelineItem);
    connect(strip, &TimelineStrip::currentChanged, this, &BackupsWindow::chooseBackup);
    connect(folderView, &QTreeView::activated, this, &BackupsWindow::activate);
    // The selection model is made by setModel, so this must follow it. Giving the view another
    // model would need this connection made again.
    connect(folderView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BackupsWindow::updateButtons);
    connect(missingToggle, &QPushButton::toggled, this, [this](bool on) {
        // The filter is set before the buttons are updated, because they depend on how many rows
        // are left.
        model->setOnlyMissing(on);
        updateButtons();
    });
    connect(searchField, &QLineEdit::returnPressed, this,
            [this] { startSearch(searchField->text(), searchScope->currentIndex() == 1); });
    connect(searchField, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Emptying the field, by hand or with its clear button, ends the search and brings the
        // folder view back. Other edits change nothing until Return is pressed.
        if (t.isEmpty()) {
            catalog.stopSearch();
            pages->setCurrentWidget(folderView);
        }
    });
    connect(stopSearchButton, &QPushButton::clicked, &catalog, &BackupCatalog::stopSearch);
    connect(results, &QTreeWidget::itemActivated, this, &BackupsWindow::openSearchHit);
    connect(versionsButton, &QPushButton::clicked, this, &BackupsWindow::showVersions);
    connect(restoreButton, &QPushButton::clicked, this, &BackupsWindow::restoreSelection);
    connect(restoreToButton, &QPushButton::clicked, this, &BackupsWindow::chooseRestoreFolder);
    connect(stopRestoreButton, &QPushButton::clicked, queue, &RestoreQueue::stop);
    connect(showButton, &QPushButton::clicked, this, &BackupsWindow::showInFileManager);
}

// Works out each button's state afresh from the queue, the history, the path and the selection.
// Call it after changing any of these, since only selection changes and the missing toggle are
// wired to it here.
void BackupsWindow::updateButtons()
{
    const bool idle = !queue->running() && backupIndex >= 0;
    const bool selected = folderView->selectionModel()->hasSelection();
    // Follows the rule in selectedItems: with the toggle on, three rows shown and none selected,
    // restoring is offered and takes all three.
    const bool any = selected || (missingToggle->isChecked() && model->rowCount() > 0);
    backButton->setEnabled(!backStack.isEmpty());
    forwardButton->setEnabled(!forwardStack.isEmpty());
    // The root folder has no parent to go up to.
    upButton->setEnabled(backupIndex >= 0 && path != u"/");
    // The same condition as in showVersions, which handles exactly one row.
    versionsButton->setEnabled(folderView->selectionModel()->selectedRows().size() == 1);
    restoreButton->setEnabled(idle && any);
    restoreToButton->setEnabled(idle && any);
    // Needs only a chosen backup, so looking at it in the file manager stays possible during a
    // restore.
    showButton->setEnabled(backupIndex >= 0);
}
