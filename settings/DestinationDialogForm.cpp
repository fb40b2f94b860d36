/*
 * Builds the dialog's widgets, joins their signals, and keeps the usable fields in step with the
 * chosen kind and the typed folder. The constructor makes the widgets first, connects them next
 * and fills in the disks last, because the handlers touch widgets from several build steps. A
 * changed folder or kind leads to updateMode(), which asks targetHoldsRepository() whether the
 * password has to be repeated. setBusy() switches the inputs off and, when they come back, leaves
 * the final say to updateMode(). showPasswordNote() swaps the form for the note within the same
 * window.
 */
#include "settings/DestinationDialog.h"

#include "settings/AddressMasking.h"
#include "settings/DestinationPasswordNote.h"
#include "timemachine/CancellableToolRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

bool isRemovableMount(const QString &root)
{
    // The closing slash in each prefix matters: "/media/me/BackupDisk" counts, while "/media"
    // itself or "/mediafiles" does not.
    return root.startsWith(QLatin1String("/media/")) ||
           root.startsWith(QLatin1String("/run/media/"));
}

} // namespace

DestinationDialog::DestinationDialog(const QString &tmutilPath, QWidget *parent)
    : QDialog(parent), run(new CancellableToolRun(tmutilPath, this))
{
    setObjectName(QStringLiteral("DestinationDialog"));
    setWindowTitle(tr("Choose Destination"));
    setModal(true);
    setMinimumWidth(540);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildFormPage());

    passwordNote = new DestinationPasswordNote(this);
    passwordNote->hide();
    layout->addWidget(passwordNote);

    addStatusRows(layout);
    layout->addStretch(1);
    layout->addWidget(buildButtons());

    // Filled once every field exists, since the list copies the pointers as they are now. Cancel
    // is left out, so setBusy() does not take it away during a run.
    inputs = {localChoice,  remoteChoice,  diskList,     folderField, chooseFolderButton,
              addressField, passwordField, confirmField, showPassword};

    connect(run, &CancellableToolRun::finished, this, &DestinationDialog::runFinished);
    connect(run, &CancellableToolRun::failedToStart, this, &DestinationDialog::runFailedToStart);
    connectInputs();

    // Comes after connectInputs(), so filling in the first disk's folder already sends textChanged
    // to updateMode(). The direct call that follows is still needed for when no text was set.
    listRemovableDisks();
    updateMode();
}

QWidget *DestinationDialog::buildFormPage()
{
    formPage = new QWidget(this);
    auto *page = new QVBoxLayout(formPage);
    page->setContentsMargins(0, 0, 0, 0);
    auto *intro =
        new QLabel(tr("Choose where the backups go. A folder or address that holds no backups "
                      "yet gets a new repository, locked with the password you give here."),
                   formPage);
    intro->setWordWrap(true);
    page->addWidget(intro);
    replaceNote = new QLabel(formPage);
    replaceNote->setObjectName(QStringLiteral("ReplaceNote"));
    replaceNote->setWordWrap(true);
    replaceNote->hide();
    page->addWidget(replaceNote);

    // One form for both kinds, every row always present: switching kind or typing only
    // enables and disables fields and rewords hints, so nothing moves under the pointer.
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    addLocalRows(form);
    addRemoteRows(form);
    addPasswordRows(form);
    page->addLayout(form);
    return formPage;
}

void DestinationDialog::addLocalRows(QFormLayout *form)
{
    localChoice = new QRadioButton(tr("A &folder on this computer or a disk"), formPage);
    localChoice->setObjectName(QStringLiteral("LocalChoice"));
    // Checked before its signal is connected; kindChanged() would otherwise run while the message
    // label and the later fields are still null.
    localChoice->setChecked(true);
    form->addRow(localChoice);
    diskList = new QComboBox(formPage);
    diskList->setObjectName(QStringLiteral("DiskList"));
    form->addRow(tr("&Disk"), diskList);
    auto *folderRow = new QHBoxLayout;
    folderField = new QLineEdit(formPage);
    folderField->setObjectName(QStringLiteral("FolderField"));
    folderField->setPlaceholderText(QStringLiteral("/media/me/BackupDisk/Backups"));
    chooseFolderButton = new QPushButton(tr("C&hoose Folder..."), formPage);
    chooseFolderButton->setObjectName(QStringLiteral("ChooseFolderButton"));
    folderRow->addWidget(folderField, 1);
    folderRow->addWidget(chooseFolderButton);
    // A row whose field is a layout gets no buddy from the form, so the label is made by hand and
    // tied to the field to make its shortcut work.
    auto *folderLabel = new QLabel(tr("F&older"), formPage);
    folderLabel->setBuddy(folderField);
    form->addRow(folderLabel, folderRow);
}

void DestinationDialog::addRemoteRows(QFormLayout *form)
{
    remoteChoice = new QRadioButton(tr("A repository on a &server"), formPage);
    remoteChoice->setObjectName(QStringLiteral("RemoteChoice"));
    form->addRow(remoteChoice);
    addressField = new QLineEdit(formPage);
    addressField->setObjectName(QStringLiteral("AddressField"));
    form->addRow(tr("&Address"), addressField);
    auto *example =
        new QLabel(tr("For example sftp:me@nas.local:/srv/backups/laptop, "
                      "rest:https://nas.local:8000/laptop or s3:s3.amazonaws.com/bucket/laptop"),
                   formPage);
    example->setWordWrap(true);
    QFont small = example->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    example->setFont(small);
    form->addRow(QString(), example);
}

void DestinationDialog::addPasswordRows(QFormLayout *form)
{
    passwordField = new QLineEdit(formPage);
    passwordField->setObjectName(QStringLiteral("PasswordField"));
    passwordField->setEchoMode(QLineEdit::Password);
    passwordLabel = new QLabel(tr("&Password"), formPage);
    passwordLabel->setBuddy(passwordField);
    form->addRow(passwordLabel, passwordField);
    confirmField = new QLineEdit(formPage);
    confirmField->setObjectName(QStringLiteral("ConfirmField"));
    confirmField->setEchoMode(QLineEdit::Password);
    confirmLabel = new QLabel(tr("&Repeat password"), formPage);
    confirmLabel->setBuddy(confirmField);
    form->addRow(confirmLabel, confirmField);
    showPassword = new QCheckBox(tr("Sho&w password"), formPage);
    showPassword->setObjectName(QStringLiteral("ShowPassword"));
    form->addRow(QString(), showPassword);
}

void DestinationDialog::addStatusRows(QVBoxLayout *layout)
{
    // The message's room is kept while it is empty, so that an error appearing does not
    // push the fields about; the busy bar likewise.
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("MessageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLabel->setMinimumHeight(3 * messageLabel->fontMetrics().lineSpacing());
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(messageLabel);
    busyIndicator = new QProgressBar(this);
    busyIndicator->setObjectName(QStringLiteral("BusyIndicator"));
    busyIndicator->setRange(0, 0);
    busyIndicator->setTextVisible(false);
    QSizePolicy keepRoom = busyIndicator->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    busyIndicator->setSizePolicy(keepRoom);
    busyIndicator->hide();
    layout->addWidget(busyIndicator);
}

QDialogButtonBox *DestinationDialog::buildButtons()
{
    auto *buttons = new QDialogButtonBox(this);
    applyButton = buttons->addButton(tr("Set Destinatio&n"), QDialogButtonBox::AcceptRole);
    applyButton->setObjectName(QStringLiteral("ApplyButton"));
    applyButton->setDefault(true);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    return buttons;
}

void DestinationDialog::connectInputs()
{
    // One button's signal is enough: the two exclude each other, so picking either one flips this
    // one.
    connect(localChoice, &QRadioButton::toggled, this, &DestinationDialog::kindChanged);
    connect(folderField, &QLineEdit::textChanged, this, &DestinationDialog::updateMode);
    // The signal comes from the user's choice alone, so filling the list does not overwrite the
    // folder. A pick does replace what was typed: the disk at /media/me/BackupDisk gives
    // /media/me/BackupDisk/Backups. The row saying that no disk is mounted carries no path and
    // changes nothing.
    connect(diskList, &QComboBox::activated, this, [this](int index) {
        const QString root = diskList->itemData(index).toString();
        if (!root.isEmpty())
            folderField->setText(QDir(root).filePath(QStringLiteral("Backups")));
    });
    connect(chooseFolderButton, &QPushButton::clicked, this, &DestinationDialog::chooseFolder);
    connect(showPassword, &QCheckBox::toggled, this, [this](bool shown) {
        const auto mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        passwordField->setEchoMode(mode);
        confirmField->setEchoMode(mode);
    });
    // Joined to the click and not to the box's accepted signal: a press starts apply() and does
    // not close the dialog by itself.
    connect(applyButton, &QPushButton::clicked, this, &DestinationDialog::apply);
    connect(cancelButton, &QPushButton::clicked, this, &DestinationDialog::reject);
}

void DestinationDialog::listRemovableDisks()
{
    diskList->clear();
    QList<QStorageInfo> disks;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !volume.isReadOnly() &&
            isRemovableMount(volume.rootPath()))
            disks.append(volume);
    for (const QStorageInfo &disk : disks) {
        const QString name = disk.displayName().isEmpty() ? disk.rootPath() : disk.displayName();
        // Both values go in with one arg() call, so a disk whose name contains "%2" keeps it
        // literally. The mount path travels as the row's data, for the handler that fills in the
        // folder.
        diskList->addItem(
            tr("%1 (%2 free)").arg(name, QLocale().formattedDataSize(disk.bytesAvailable())),
            disk.rootPath());
    }
    // The placeholder row has no data, which is how updateMode() tells it from a disk. With disks
    // present, the first one supplies a suggestion, but text already in the folder field wins.
    if (disks.isEmpty())
        diskList->addItem(tr("No removable disk is mounted"));
    else if (folderField->text().isEmpty())
        folderField->setText(QDir(disks.first().rootPath()).filePath(QStringLiteral("Backups")));
    diskList->setEnabled(!disks.isEmpty());
}

void DestinationDialog::chooseFolder()
{
    const QString start = folderField->text().isEmpty() ? QDir::homePath() : folderField->text();
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Backup Folder"), start);
    // A cancelled chooser returns an empty string, which leaves the field as it was.
    if (!folder.isEmpty())
        folderField->setText(folder);
}

// Works out the enabled states afresh from the current input, so repeated calls do no harm. It
// takes no account of a run in progress: called then, it would switch fields back on.
void DestinationDialog::updateMode()
{
    const bool local = localChoice->isChecked();
    diskList->setEnabled(local && diskList->itemData(0).isValid());
    folderField->setEnabled(local);
    chooseFolderButton->setEnabled(local);
    addressField->setEnabled(!local);
    // A repository that exists is opened with its password; a new one gets it typed twice.
    // Whether a server holds one shows only once it is asked: the password is repeated only
    // when the answer is that there is none yet.
    const bool existing = targetHoldsRepository();
    // A disabled field keeps its text, so problem() has to leave the repeated password out of its
    // checks when the folder holds a repository.
    confirmField->setEnabled(!existing);
    confirmField->setPlaceholderText(existing
                                         ? tr("not needed: this folder holds backups")
                                         : (local ? QString() : tr("only for a new repository")));
}

void DestinationDialog::kindChanged()
{
    // An error about the other kind's field says nothing about this one.
    showMessage({});
    updateMode();
}

void DestinationDialog::startFrom(const QVariantMap &current)
{
    const QString kind = current.value(QStringLiteral("Kind")).toString();
    const QString folder = current.value(QStringLiteral("MountPoint")).toString();
    // The shown address has its server password masked; without it, setting the same address
    // again keeps the stored one.
    QString address = current.value(QStringLiteral("URL")).toString();
    if (const qsizetype mask = address.indexOf(QStringLiteral(":***@")); mask >= 0)
        address.remove(mask, 4);
    address = splitAddressPassword(address).address;
    // A local record counts only with its mount point; otherwise the address is tried. With
    // neither, the form stays as it was and the note about replacing is not shown.
    if (kind == QLatin1String("Local") && !folder.isEmpty()) {
        localChoice->setChecked(true);
        folderField->setText(folder);
    } else if (!address.isEmpty()) {
        remoteChoice->setChecked(true);
        addressField->setText(address);
    } else {
        return;
    }
    // A record with an empty name is shown by its folder and, failing that, by its address, passed
    // through maskedAddress() first.
    const QString name = current.value(QStringLiteral("Name")).toString();
    replaceNote->setText(
        tr("Backups go to \"%1\" now. A destination set here replaces it; the backups "
           "already made there stay where they are, and choosing it again reaches them.")
            .arg(name.isEmpty() ? (folder.isEmpty() ? maskedAddress(address) : folder) : name));
    replaceNote->show();
    passwordField->setFocus();
    updateMode();
}

void DestinationDialog::showPasswordNote(bool inKeyring)
{
    // The note takes the password and the place from the form's fields, so this has to be called
    // before either is cleared or changed.
    passwordNote->setPassword(passwordField->text(), target(), inKeyring);
    formPage->hide();
    passwordNote->show();
    showMessage({});
    // The button keeps its connection, so apply() also receives the press of Done.
    applyButton->setText(tr("&Done"));
    cancelButton->hide();
    applyButton->setFocus();
}

void DestinationDialog::setBusy(bool busy)
{
    // Switching on reaches even the fields that do not fit the chosen kind, which is why
    // updateMode() has to come after the loop. With a folder destination, the address field is
    // switched on here and off again there.
    for (QWidget *w : inputs)
        w->setEnabled(!busy);
    if (!busy)
        updateMode();
    applyButton->setEnabled(!busy);
    busyIndicator->setVisible(busy);
}

void DestinationDialog::showMessage(const QString &text)
{
    messageLabel->setText(text);
}
