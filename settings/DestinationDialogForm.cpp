#include "settings/DestinationDialog.h"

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
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool isRemovableMount(const QString &root)
{
    return root.startsWith(QLatin1String("/media/")) ||
           root.startsWith(QLatin1String("/run/media/"));
}

} // namespace

DestinationDialog::DestinationDialog(const QString &tmutilPath, QWidget *parent)
    : QDialog(parent), tmutilPath(tmutilPath)
{
    setObjectName(QStringLiteral("DestinationDialog"));
    setWindowTitle(QStringLiteral("Choose Destination"));
    setModal(true);
    setMinimumWidth(540);

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Choose where the backups go. A folder or address that holds no backups "
                       "yet gets a new repository, locked with the password you give here."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    localChoice = new QRadioButton(QStringLiteral("A folder on this computer or a disk"), this);
    localChoice->setObjectName(QStringLiteral("LocalChoice"));
    localChoice->setChecked(true);
    layout->addWidget(localChoice);
    auto *localForm = new QFormLayout;
    diskList = new QComboBox(this);
    diskList->setObjectName(QStringLiteral("DiskList"));
    localForm->addRow(QStringLiteral("Disk:"), diskList);
    auto *folderRow = new QHBoxLayout;
    folderField = new QLineEdit(this);
    folderField->setObjectName(QStringLiteral("FolderField"));
    folderField->setPlaceholderText(QStringLiteral("/media/me/BackupDisk/Backups"));
    chooseFolderButton = new QPushButton(QStringLiteral("Choose Folder..."), this);
    chooseFolderButton->setObjectName(QStringLiteral("ChooseFolderButton"));
    folderRow->addWidget(folderField, 1);
    folderRow->addWidget(chooseFolderButton);
    localForm->addRow(QStringLiteral("Folder:"), folderRow);
    layout->addLayout(localForm);

    remoteChoice = new QRadioButton(QStringLiteral("A repository on a server"), this);
    remoteChoice->setObjectName(QStringLiteral("RemoteChoice"));
    layout->addWidget(remoteChoice);
    auto *remoteForm = new QFormLayout;
    addressField = new QLineEdit(this);
    addressField->setObjectName(QStringLiteral("AddressField"));
    remoteForm->addRow(QStringLiteral("Address:"), addressField);
    auto *example = new QLabel(
        QStringLiteral("For example sftp:me@nas.local:/srv/backups/laptop, "
                       "rest:https://nas.local:8000/laptop or s3:s3.amazonaws.com/bucket/laptop"),
        this);
    example->setWordWrap(true);
    QFont small = example->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    example->setFont(small);
    remoteForm->addRow(QString(), example);
    layout->addLayout(remoteForm);

    auto *passwordForm = new QFormLayout;
    passwordField = new QLineEdit(this);
    passwordField->setObjectName(QStringLiteral("PasswordField"));
    passwordField->setEchoMode(QLineEdit::Password);
    passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    passwordForm->addRow(passwordLabel, passwordField);
    confirmField = new QLineEdit(this);
    confirmField->setObjectName(QStringLiteral("ConfirmField"));
    confirmField->setEchoMode(QLineEdit::Password);
    confirmLabel = new QLabel(QStringLiteral("Again:"), this);
    passwordForm->addRow(confirmLabel, confirmField);
    showPassword = new QCheckBox(QStringLiteral("Show password"), this);
    showPassword->setObjectName(QStringLiteral("ShowPassword"));
    passwordForm->addRow(QString(), showPassword);
    layout->addLayout(passwordForm);

    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("MessageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLabel->hide();
    layout->addWidget(messageLabel);
    busyIndicator = new QProgressBar(this);
    busyIndicator->setObjectName(QStringLiteral("BusyIndicator"));
    busyIndicator->setRange(0, 0);
    busyIndicator->setTextVisible(false);
    busyIndicator->hide();
    layout->addWidget(busyIndicator);

    auto *buttons = new QDialogButtonBox(this);
    applyButton =
        buttons->addButton(QStringLiteral("Set Destination"), QDialogButtonBox::AcceptRole);
    applyButton->setObjectName(QStringLiteral("ApplyButton"));
    applyButton->setDefault(true);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);

    inputs = {localChoice,  remoteChoice,  diskList,     folderField, chooseFolderButton,
              addressField, passwordField, confirmField, showPassword};

    killTimer = new QTimer(this);
    killTimer->setSingleShot(true);
    connect(killTimer, &QTimer::timeout, this, [this] {
        if (process)
            process->kill();
    });

    connect(localChoice, &QRadioButton::toggled, this, &DestinationDialog::updateMode);
    connect(folderField, &QLineEdit::textChanged, this, &DestinationDialog::updateMode);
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
    connect(applyButton, &QPushButton::clicked, this, &DestinationDialog::apply);
    connect(cancelButton, &QPushButton::clicked, this, &DestinationDialog::reject);

    listRemovableDisks();
    updateMode();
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
        diskList->addItem(QStringLiteral("%1 (%2 free)")
                              .arg(name, QLocale().formattedDataSize(disk.bytesAvailable())),
                          disk.rootPath());
    }
    if (disks.isEmpty())
        diskList->addItem(QStringLiteral("No removable disk is mounted"));
    else if (folderField->text().isEmpty())
        folderField->setText(QDir(disks.first().rootPath()).filePath(QStringLiteral("Backups")));
    diskList->setEnabled(!disks.isEmpty());
}

void DestinationDialog::chooseFolder()
{
    const QString start = folderField->text().isEmpty() ? QDir::homePath() : folderField->text();
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Backup Folder"), start);
    if (!folder.isEmpty())
        folderField->setText(folder);
}

void DestinationDialog::updateMode()
{
    const bool local = localChoice->isChecked();
    diskList->setVisible(local);
    folderField->setEnabled(local);
    chooseFolderButton->setEnabled(local);
    addressField->setEnabled(!local);
    // A repository that exists is opened with its password; a new one gets it typed twice.
    const bool existing = targetHoldsRepository();
    passwordLabel->setText(existing ? QStringLiteral("Its password:")
                                    : QStringLiteral("Password:"));
    confirmLabel->setVisible(!existing);
    confirmField->setVisible(!existing);
    // Whether a server holds a repository shows only once it is asked: the password is typed
    // again only when the answer is that there is none yet.
    confirmLabel->setText(local ? QStringLiteral("Again:")
                                : QStringLiteral("Again, for a new one:"));
    confirmField->setPlaceholderText(
        local ? QString() : QStringLiteral("not needed for an existing repository"));
}

void DestinationDialog::setBusy(bool busy)
{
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
    messageLabel->setVisible(!text.isEmpty());
}
