#include "settings/DestinationDialog.h"

#include "settings/AddressMasking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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

// A stand-in that ignores the request to stop is ended after this long.
constexpr int killAfterMs = 5000;
// setdestination --existing: the place holds no repository, and none was made.
constexpr int noRepositoryYet = 15;

bool isRemovableMount(const QString &root)
{
    return root.startsWith(QLatin1String("/media/")) ||
           root.startsWith(QLatin1String("/run/media/"));
}

bool hasControlCharacters(const QString &text)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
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

DestinationDialog::~DestinationDialog()
{
    if (process) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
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

bool DestinationDialog::targetHoldsRepository() const
{
    if (!localChoice->isChecked())
        return false;
    const QDir folder(folderField->text().trimmed());
    return !folderField->text().trimmed().isEmpty() &&
           QFileInfo(folder.filePath(QStringLiteral("config"))).isFile() &&
           QFileInfo(folder.filePath(QStringLiteral("keys"))).isDir();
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

QString DestinationDialog::target() const
{
    return localChoice->isChecked() ? QDir::cleanPath(folderField->text().trimmed())
                                    : addressField->text().trimmed();
}

QString DestinationDialog::inputProblem() const
{
    const QString where = target();
    if (localChoice->isChecked()) {
        if (folderField->text().trimmed().isEmpty())
            return QStringLiteral("Choose a folder for the backups.");
        if (!QDir::isAbsolutePath(where))
            return QStringLiteral("Give the folder's full path, beginning with /.");
    } else {
        if (where.isEmpty())
            return QStringLiteral("Type the address of the repository.");
        if (where.startsWith(QLatin1Char('-')))
            return QStringLiteral("An address cannot begin with a dash.");
    }
    if (hasControlCharacters(where))
        return QStringLiteral(
            "The destination contains a line break or another control character.");
    const QString password = passwordField->text();
    if (password.isEmpty())
        return QStringLiteral("Type the repository's password.");
    if (password.front().isSpace() || password.back().isSpace())
        return QStringLiteral(
            "The password must not begin or end with a blank: restic would drop it.");
    if (hasControlCharacters(password))
        return QStringLiteral("The password contains a control character.");
    if (!targetHoldsRepository() && !opensExistingOnly() && confirmField->text() != password)
        return QStringLiteral("The two passwords differ.");
    return {};
}

bool DestinationDialog::opensExistingOnly() const
{
    return remoteChoice->isChecked() && confirmField->text().isEmpty();
}

bool DestinationDialog::isRunning() const
{
    return process != nullptr;
}

void DestinationDialog::apply()
{
    if (process)
        return;
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        showMessage(problem);
        return;
    }
    cancelled = false;
    process = new QProcess(this);
    connect(process, &QProcess::finished, this, &DestinationDialog::runFinished);
    connect(process, &QProcess::errorOccurred, this, &DestinationDialog::runFailedToStart);
    setBusy(true);
    showMessage(QStringLiteral("Opening the repository..."));
    // A server password in the address goes to the tool on its standard input, where no other
    // user of the machine can read it, not on its command line.
    const AddressPassword parts = splitAddressPassword(target());
    QStringList arguments = {QStringLiteral("setdestination"), QStringLiteral("-p")};
    if (!parts.password.isEmpty())
        arguments << QStringLiteral("-s");
    if (opensExistingOnly())
        arguments << QStringLiteral("--existing");
    process->start(tmutilPath, arguments << parts.address);
    process->write(passwordField->text().toUtf8() + '\n');
    if (!parts.password.isEmpty())
        process->write(QByteArray::fromPercentEncoding(parts.password.toUtf8()) + '\n');
    process->closeWriteChannel();
}

void DestinationDialog::reject()
{
    if (process) {
        cancelRun();
        return;
    }
    QDialog::reject();
}

void DestinationDialog::cancelRun()
{
    if (!process || cancelled)
        return;
    cancelled = true;
    showMessage(QStringLiteral("Cancelling..."));
    process->terminate();
    killTimer->start(killAfterMs);
}

void DestinationDialog::runFinished(int exitCode, QProcess::ExitStatus status)
{
    killTimer->stop();
    QProcess *done = process;
    process = nullptr;
    const QString errors = QString::fromUtf8(done->readAllStandardError());
    done->deleteLater();
    setBusy(false);
    if (cancelled) {
        showMessage(QStringLiteral("Cancelled; the destination was not changed."));
        return;
    }
    if (status == QProcess::NormalExit && exitCode == 0) {
        accept();
        return;
    }
    if (status == QProcess::NormalExit && exitCode == noRepositoryYet) {
        showMessage(QStringLiteral("There is no repository at this address yet. Type the "
                                   "password again to make one there."));
        confirmField->setFocus();
        return;
    }
    QString line;
    for (const QString &l : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        line = l; // the tool's last word says why
    if (line.startsWith(QLatin1String("tmutil: ")))
        line = line.mid(8);
    showMessage(line.isEmpty() ? QStringLiteral("The destination could not be set (the tool ended "
                                                "with code %1).")
                                     .arg(exitCode)
                               : line);
}

void DestinationDialog::runFailedToStart(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart || !process)
        return;
    const QString why = process->errorString();
    process->deleteLater();
    process = nullptr;
    setBusy(false);
    showMessage(QStringLiteral("%1 could not be run: %2").arg(tmutilPath, why));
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
