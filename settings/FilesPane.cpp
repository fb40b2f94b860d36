/*
 * Builds the pane's widgets and redraws them from what the client reports through its signals. A
 * backup set refills both lists and the presets; if it differs from the one before, a short timer
 * starts, and its end asks for an estimate whose progress and result fill the size texts. The last
 * answers stay in `shown` and `lastEstimate`, so lists rebuilt by a new set can show known sizes
 * at once. build() has to finish before an answer arrives, since the slots use its widgets without
 * checking them.
 */
#include "settings/FilesPane.h"

#include "settings/FilesTexts.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A change is followed by its fresh backup set; a burst of them is counted once.
constexpr int estimateDelayMs = 300;

// Shortens a path under the home folder: with /home/user as home, /home/user/Music becomes
// ~/Music. The slash in the prefix test keeps /home/user2/Music as it is. An empty home is ruled
// out first, because every absolute path starts with "/" and would gain a tilde.
QString displayPath(const QString &path, const QString &home)
{
    if (!home.isEmpty() && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// The stand-in's presets: their titles and what they cover, as it words them, for the
// translations. A text the translations do not know (another tool's) shows as it came.
[[maybe_unused]] const char *const presetTexts[] = {
    QT_TRANSLATE_NOOP("FilesPreset", "Caches and trash"),
    QT_TRANSLATE_NOOP("FilesPreset",
                      "~/.cache, $XDG_CACHE_HOME, the trash, folders tagged with a CACHEDIR.TAG"),
    QT_TRANSLATE_NOOP("FilesPreset", "Downloads"),
    QT_TRANSLATE_NOOP("FilesPreset", "the Downloads folder (XDG_DOWNLOAD_DIR, else ~/Downloads)"),
    QT_TRANSLATE_NOOP("FilesPreset", "Virtual machines and containers"),
    QT_TRANSLATE_NOOP("FilesPreset", "~/.local/share/containers, docker, libvirt, gnome-boxes, "
                                     "~/VirtualBox VMs, ~/.vagrant.d/boxes"),
    QT_TRANSLATE_NOOP("FilesPreset", "Build output and dependency folders"),
    QT_TRANSLATE_NOOP("FilesPreset",
                      "folders tagged with a CACHEDIR.TAG, node_modules, __pycache__, target "
                      "beside a Cargo.toml, Python environments (pyvenv.cfg)"),
};

// The tool's own text is the lookup key, in the same "FilesPreset" context the table above
// registers. translate() gives the key back when it has no entry for it.
QString presetText(const QString &toolText)
{
    return QCoreApplication::translate("FilesPreset", toolText.toUtf8().constData());
}

} // namespace

FilesPane::FilesPane(std::unique_ptr<FilesClient> c, QWidget *parent)
    : QWidget(parent), client(std::move(c))
{
    setObjectName(QStringLiteral("FilesPane"));
    // Starting a running timer begins its wait again. Three changes 100 ms apart therefore lead to
    // one estimate, 300 ms after the last of them.
    estimateSoon.setSingleShot(true);
    estimateSoon.setInterval(estimateDelayMs);
    connect(&estimateSoon, &QTimer::timeout, this, &FilesPane::startEstimate);
    connect(client.get(), &FilesClient::backupSetRead, this, &FilesPane::showBackupSet);
    connect(client.get(), &FilesClient::estimateReady, this, &FilesPane::showEstimate);
    connect(client.get(), &FilesClient::estimateProgress, this, &FilesPane::showProgress);
    connect(client.get(), &FilesClient::failed, this, &FilesPane::showFailure);
    connect(client.get(), &FilesClient::estimateFailed, this, &FilesPane::showEstimateFailure);
    build();
}

// Cancels what the client is doing while the pane's members still exist; the client itself is
// destroyed after this body, with the members.
FilesPane::~FilesPane()
{
    client->cancel();
}

// The boxes come first because the visibility calls and updateButtons() at the end use the
// pointers they set.
void FilesPane::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildBackUp());
    layout->addWidget(buildLeaveOut(), 1);
    layout->addWidget(buildPresets());
    auto *row = new QHBoxLayout;
    estimateLabel = new QLabel(this);
    estimateLabel->setObjectName(QStringLiteral("FilesEstimateLabel"));
    estimateProgress = new QProgressBar(this);
    estimateProgress->setObjectName(QStringLiteral("FilesEstimateProgress"));
    estimateProgress->setRange(0, 0); // busy: the total is what is being counted
    estimateProgress->setTextVisible(false);
    estimateProgress->setMaximumWidth(120);
    estimateProgress->hide();
    row->addWidget(estimateLabel, 1);
    row->addWidget(estimateProgress);
    layout->addLayout(row);
    errorLabel = new QLabel(this);
    errorLabel->setObjectName(QStringLiteral("FilesErrorLabel"));
    errorLabel->setWordWrap(true);
    errorLabel->hide();
    layout->addWidget(errorLabel);
    // On macOS Apple's tool backs up the whole disk and counts nothing beforehand.
    backUpBox->setVisible(client->hasFolders());
    presetBox->setVisible(client->hasPresets());
    // Goes with the presets because showBackupSet() starts a count on the same condition. The
    // progress bar needs no such line: it is hidden already and only startEstimate() shows it.
    estimateLabel->setVisible(client->hasPresets());
    updateButtons();
}

// Makes the box with an empty list; showBackupSet() fills it. A row for an added folder carries
// its path under Qt::UserRole and the home row carries none, which is how the Remove button and
// its handler tell them apart.
QWidget *FilesPane::buildBackUp()
{
    backUpBox = new QGroupBox(tr("Back up"), this);
    backUpBox->setObjectName(QStringLiteral("FilesBackUpBox"));
    auto *layout = new QHBoxLayout(backUpBox);
    backUpList = new QListWidget(backUpBox);
    backUpList->setObjectName(QStringLiteral("FilesBackUpList"));
    backUpList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    backUpList->setAccessibleName(tr("Folders backed up"));
    layout->addWidget(backUpList, 1);
    auto *buttons = new QVBoxLayout;
    addFolderButton = new QPushButton(tr("&Add Folder..."), backUpBox);
    addFolderButton->setObjectName(QStringLiteral("FilesAddFolderButton"));
    removeFolderButton = new QPushButton(tr("&Remove"), backUpBox);
    removeFolderButton->setAccessibleDescription(tr("No longer back up the chosen folders"));
    removeFolderButton->setObjectName(QStringLiteral("FilesRemoveFolderButton"));
    buttons->addWidget(addFolderButton);
    buttons->addWidget(removeFolderButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(addFolderButton, &QPushButton::clicked, this, &FilesPane::chooseFoldersToBackUp);
    connect(removeFolderButton, &QPushButton::clicked, this, &FilesPane::removeSelectedFolders);
    connect(backUpList, &QListWidget::itemSelectionChanged, this, &FilesPane::updateButtons);
    return backUpBox;
}

// Makes the list of left-out items with their sizes in column 1. Rows keep the full path under
// Qt::UserRole of column 0, as the text there may be shortened.
QWidget *FilesPane::buildLeaveOut()
{
    auto *box = new QGroupBox(tr("Leave out"), this);
    box->setObjectName(QStringLiteral("FilesLeaveOutBox"));
    auto *layout = new QHBoxLayout(box);
    leaveOutList = new QTreeWidget(box);
    leaveOutList->setObjectName(QStringLiteral("FilesLeaveOutList"));
    leaveOutList->setHeaderLabels({tr("Name"), tr("Size")});
    leaveOutList->setRootIsDecorated(false);
    leaveOutList->setAccessibleName(tr("Left out"));
    leaveOutList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The name column takes the spare width. A header stretches its last section by default, so
    // that is turned off for the sizes.
    leaveOutList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    leaveOutList->header()->setStretchLastSection(false);
    leaveOutList->setAcceptDrops(true);
    leaveOutList->viewport()->setAcceptDrops(true);
    // Drag and drop events of a scrolling view arrive at its viewport, so the filter sits there
    // and sees them before the tree does. eventFilter() compares against this same viewport.
    leaveOutList->viewport()->installEventFilter(this);
    layout->addWidget(leaveOutList, 1);
    auto *buttons = new QVBoxLayout;
    auto *addFolders = new QPushButton(tr("Add &Folders..."), box);
    addFolders->setObjectName(QStringLiteral("FilesLeaveOutFoldersButton"));
    auto *addFiles = new QPushButton(tr("Add F&iles..."), box);
    addFiles->setObjectName(QStringLiteral("FilesLeaveOutFilesButton"));
    removeLeftOutButton = new QPushButton(tr("R&emove"), box);
    removeLeftOutButton->setAccessibleDescription(tr("Back up the chosen items again"));
    removeLeftOutButton->setObjectName(QStringLiteral("FilesRemoveLeftOutButton"));
    for (QPushButton *b : {addFolders, addFiles, removeLeftOutButton})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(addFolders, &QPushButton::clicked, this, &FilesPane::chooseFoldersToLeaveOut);
    connect(addFiles, &QPushButton::clicked, this, &FilesPane::chooseFilesToLeaveOut);
    connect(removeLeftOutButton, &QPushButton::clicked, this, &FilesPane::removeSelectedLeftOut);
    connect(leaveOutList, &QTreeWidget::itemSelectionChanged, this, &FilesPane::updateButtons);
    return box;
}

// Starts with an empty layout, as the presets are known only from the first backup set.
// showBackupSet() casts this layout to QVBoxLayout without a check, so the type here must stay the
// same.
QWidget *FilesPane::buildPresets()
{
    presetBox = new QGroupBox(tr("Also leave out"), this);
    presetBox->setObjectName(QStringLiteral("FilesPresetBox"));
    new QVBoxLayout(presetBox);
    return presetBox;
}

// A widget can be shown many times, for instance on each switch back to its tab; `started` limits
// the first read to one.
void FilesPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (started)
        return;
    started = true;
    client->readBackupSet();
}

// Rebuilds both lists from nothing but keeps the check boxes made earlier, adding one only for a
// preset name not seen before.
void FilesPane::showBackupSet(const FilesBackupSet &set)
{
    // Must be worked out before `shown` is overwritten. An unknown total counts as a change, so
    // the first set leads to a count, as does a later one when no count has succeeded yet. The
    // sizes are compared before std::equal, which would otherwise read past the end of a shorter
    // second list. Only name and state matter for a preset: switching one on triggers a count, a
    // new title does not.
    const bool changed = set.folders != shown.folders || set.leftOut != shown.leftOut ||
                         !lastEstimate.total.known() ||
                         set.presets.size() != shown.presets.size() ||
                         !std::equal(set.presets.begin(), set.presets.end(), shown.presets.begin(),
                                     [](const FilesPreset &a, const FilesPreset &b) {
                                         return a.name == b.name && a.on == b.on;
                                     });
    shown = set;
    backUpList->clear();
    auto *home = new QListWidgetItem(tr("%1 (always)").arg(set.home), backUpList);
    home->setFlags(Qt::ItemIsEnabled); // the home folder cannot be removed
    for (const QString &f : set.folders) {
        auto *item = new QListWidgetItem(f, backUpList);
        item->setData(Qt::UserRole, f);
    }
    leaveOutList->clear();
    for (const QString &p : set.leftOut) {
        // Column 0 shows the short form, while the data and the tooltip hold the full path.
        // showEstimate() looks sizes up by that full path and removeSelectedLeftOut() sends it to
        // the client.
        auto *item = new QTreeWidgetItem(leaveOutList, {displayPath(p, set.home), QString()});
        item->setData(0, Qt::UserRole, p);
        item->setToolTip(0, p);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto *layout = static_cast<QVBoxLayout *>(presetBox->layout());
    for (const FilesPreset &p : set.presets) {
        // value() gives a null pointer for a name not in the hash, which marks a preset that needs
        // its box and detail label. Reusing the others keeps each box connected just once.
        QCheckBox *box = presetBoxes.value(p.name);
        if (!box) {
            box = new QCheckBox(presetText(p.title), presetBox);
            box->setObjectName(QStringLiteral("FilesPreset_") + p.name);
            auto *detail = new QLabel(presetBox);
            detail->setObjectName(QStringLiteral("FilesPresetDetail_") + p.name);
            detail->setWordWrap(true);
            detail->setIndent(24);
            layout->addWidget(box);
            layout->addWidget(detail);
            presetBoxes.insert(p.name, box);
            presetDetails.insert(p.name, detail);
            // The name is copied into the lambda, because `p` refers into a set that need not
            // exist when the user clicks.
            connect(box, &QCheckBox::toggled, this,
                    [this, name = p.name](bool on) { presetToggled(name, on); });
        }
        // Without the blocker, setChecked() would emit toggled and presetToggled() would send the
        // tool's own state back to it as if the user had clicked.
        const QSignalBlocker quiet(box);
        box->setChecked(p.on);
    }
    // Passing the member itself tells showEstimate() that this is a redraw and not a new result.
    showEstimate(lastEstimate); // sizes already known stay shown
    // Clearing the lists dropped their selections, so the Remove buttons have to be brought up to
    // date.
    updateButtons();
    if (changed && client->hasPresets())
        estimateSoon.start();
}

// The busy state is set before the client is asked, so that even an immediate answer finds the bar
// shown and can hide it again.
void FilesPane::startEstimate()
{
    estimateProgress->show();
    estimateLabel->setText(tr("Counting..."));
    client->estimate();
}

void FilesPane::showProgress(qint64 files, qint64 bytes)
{
    estimateLabel->setText(countingSentence(files, bytes));
}

// Serves two callers: the client with a new result, and showBackupSet() with the stored one, to
// fill rows it has just rebuilt.
void FilesPane::showEstimate(const FilesEstimate &estimate)
{
    // Compares addresses, not contents. A new result with the same figures as the last one still
    // counts as fresh and ends the busy state.
    const bool fresh = &estimate != &lastEstimate;
    if (fresh)
        lastEstimate = estimate;
    for (int i = 0; i < leaveOutList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = leaveOutList->topLevelItem(i);
        // A path without a known tally gets an empty cell, so that "not counted" does not look
        // like a size of zero.
        const FilesTally t = lastEstimate.leftOut.value(item->data(0, Qt::UserRole).toString());
        item->setText(1, t.known() ? approximateBytes(t.bytes) : QString());
    }
    for (const FilesPreset &p : shown.presets) {
        QLabel *detail = presetDetails.value(p.name);
        const FilesTally t = lastEstimate.presets.value(p.name);
        // The two-argument arg() replaces both markers in one pass, so a percent sign in the
        // preset's own text cannot be taken for a marker.
        if (detail)
            detail->setText(
                t.known() ? tr("%1 (%2 here)").arg(presetText(p.covers), approximateBytes(t.bytes))
                          : presetText(p.covers));
    }
    // A redraw may happen while a count is running. Going on would hide its bar, overwrite its
    // progress text and announce an old total again.
    if (!fresh)
        return;
    estimateProgress->hide();
    if (lastEstimate.total.known()) {
        estimateLabel->setText(
            estimateSentence(lastEstimate.total.files, lastEstimate.total.bytes));
        // Sent after `lastEstimate` is stored, so a listener that calls estimatedBytes() gets the
        // same figure.
        emit estimated(lastEstimate.total.files, lastEstimate.total.bytes);
    }
}

// The message stays up until leaveOut(), addFolders() or presetToggled() hides it.
void FilesPane::showFailure(const QString &message, const QString &detail)
{
    errorLabel->setText(detail.isEmpty() ? message : message + QStringLiteral(": ") + detail);
    errorLabel->show();
}

// Leaves `lastEstimate` alone, so sizes from an earlier count remain in the list and in the preset
// details.
void FilesPane::showEstimateFailure(const QString &detail)
{
    estimateProgress->hide();
    estimateLabel->setText(tr("The size of the backup could not be estimated: ") + detail);
}

// Runs on every selection change and after each refill. Remove for folders needs at least one
// selected row with a stored path; for left-out items any selection will do.
void FilesPane::updateButtons()
{
    bool folderSelected = false;
    for (QListWidgetItem *item : backUpList->selectedItems())
        folderSelected = folderSelected || item->data(Qt::UserRole).isValid();
    removeFolderButton->setEnabled(folderSelected);
    removeLeftOutButton->setEnabled(!leaveOutList->selectedItems().isEmpty());
}
