/*
 * Lets the user choose, remove or re-authorise the backup destination, running the tool for the
 * work and asking through alerts and dialogs. The panel feeds it records through showDestination
 * and showStatus, which may arrive before attach makes the buttons, so the state is kept apart
 * from them. A successful choice leads through destinationSet to an offer of a first backup, or to
 * a listbackups query that decides whether to make one. At most one dialog of each kind, one
 * removal and one query exist at a time, and the guarded pointers tell whether one is active.
 * Results go out as the signals chosen, removed and backupWanted.
 */
#include "settings/DestinationSetup.h"

#include "platform/Alert.h"
#include "settings/DestinationDialog.h"
#include "settings/FilesPane.h"
#include "settings/PasswordEntryDialog.h"
#include "settings/RoomCheck.h"
#include "timemachine/FilesClient.h"
#include "timemachine/ToolFailure.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>

DestinationSetup::DestinationSetup(const QString &tmutilPath, Alert &alert)
    : tmutilPath(tmutilPath), alert(alert)
{
}

// Handlers are disconnected before each wait, because waitForFinished can emit finished and would
// run them on an object being destroyed. A removal changes the set-up, so it gets up to five
// seconds to end by itself; the query only reads and is killed at once.
DestinationSetup::~DestinationSetup()
{
    estimator.reset();
    if (removal) {
        removal->disconnect(this);
        removal->waitForFinished(5000);
    }
    if (backupsQuery) {
        backupsQuery->disconnect(this);
        backupsQuery->kill();
        backupsQuery->waitForFinished(1000);
    }
}

// Null before attach and once the box is gone; dialogs then open without a parent, and callers
// searching it for the Files pane must check first.
QWidget *DestinationSetup::window() const
{
    return box ? box->window() : nullptr;
}

void DestinationSetup::attach(QGroupBox *destinationBox)
{
    box = destinationBox;
    auto *layout = box ? qobject_cast<QBoxLayout *>(box->layout()) : nullptr;
    // Without a box layout there is no place for the buttons and they stay null, which is why the
    // other methods test them before use.
    if (!layout)
        return;
    auto *column = new QVBoxLayout;
    chooseButton = new QPushButton(tr("&Choose Destination..."), box);
    chooseButton->setObjectName(QStringLiteral("ChooseDestinationButton"));
    removeButton = new QPushButton(tr("Re&move Destination"), box);
    removeButton->setObjectName(QStringLiteral("RemoveDestinationButton"));
    // A destination may have been shown before the buttons existed, so visibility starts from the
    // remembered id; the password button below does the same with passwordFailed.
    removeButton->setVisible(!shownId.isEmpty());
    removeButton->setAccessibleDescription(
        tr("Stops backing up there; the backups themselves stay where they are"));
    passwordButton = new QPushButton(tr("Enter &Password..."), box);
    passwordButton->setObjectName(QStringLiteral("EnterPasswordButton"));
    passwordButton->setToolTip(
        tr("The password of the backups was changed elsewhere: type the current one"));
    passwordButton->setVisible(passwordFailed);
    column->addWidget(chooseButton);
    column->addWidget(removeButton);
    column->addWidget(passwordButton);
    column->addStretch();
    layout->addLayout(column);
    connect(chooseButton, &QPushButton::clicked, this, &DestinationSetup::chooseDestination);
    connect(removeButton, &QPushButton::clicked, this, &DestinationSetup::removeDestination);
    connect(passwordButton, &QPushButton::clicked, this, &DestinationSetup::enterPassword);
}

void DestinationSetup::showStatus(const std::optional<QVariantMap> &record)
{
    // A record without an answer, or without a last result, says nothing new.
    if (!record || record->value(QStringLiteral("NoAnswer")).toBool())
        return;
    const QVariantMap last = record->value(QStringLiteral("LastResult")).toMap();
    passwordFailed =
        last.value(QStringLiteral("Reason")).toString() == QLatin1String("WrongPassword");
    // Stays empty when the tool names no destination; enterPassword then takes the shown one to be
    // meant.
    wrongPasswordId =
        passwordFailed ? last.value(QStringLiteral("DestinationID")).toString() : QString();
    if (passwordButton)
        passwordButton->setVisible(passwordFailed);
}

void DestinationSetup::enterPassword()
{
    // A notification can ask again while the dialog is open, so the existing one is brought
    // forward. The pointer clears itself when the closed dialog is deleted.
    if (passwordDialog) {
        passwordDialog->raise();
        passwordDialog->activateWindow();
        return;
    }
    // The shown destination's name, when it is the one whose password failed.
    const QString name =
        wrongPasswordId.isEmpty() || wrongPasswordId == shownId ? shownName : QString();
    // If the failure belongs to "B" while the panel shows "A", the name passed is empty, so the
    // dialog does not name the wrong destination.
    passwordDialog = new PasswordEntryDialog(tmutilPath, wrongPasswordId, name, window());
    passwordDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(passwordDialog, &QDialog::accepted, this, &DestinationSetup::passwordStored);
    passwordDialog->open();
}

void DestinationSetup::passwordStored()
{
    // The failure stays the last result until a backup ends: start one to clear it.
    passwordFailed = false;
    wrongPasswordId.clear();
    if (passwordButton)
        passwordButton->hide();
    emit backupWanted();
}

// The whole record is kept because chooseDestination starts the dialog from it. An empty record
// means no destination: the id becomes empty and the remove button hides.
void DestinationSetup::showDestination(const QVariantMap &record)
{
    shownRecord = record;
    shownId = record.value(QStringLiteral("ID")).toString();
    shownName = record.value(QStringLiteral("Name")).toString();
    if (removeButton)
        removeButton->setVisible(!shownId.isEmpty());
}

void DestinationSetup::chooseDestination()
{
    if (dialog) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    dialog = new DestinationDialog(tmutilPath, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!shownId.isEmpty())
        dialog->startFrom(shownRecord);
    connect(dialog, &QDialog::accepted, this, &DestinationSetup::destinationSet);
    // The dialog calls this for a local folder before it starts the tool; a false answer leaves it
    // open with nothing run.
    dialog->roomCheck = [this](const QString &folder) { return confirmRoomFor(folder); };
    // However the dialog ends, its size count is of no more use. Cancelling and dropping the
    // client also stops a late answer from setting estimatedBytes.
    connect(dialog, &QDialog::finished, this, [this] {
        if (estimator)
            estimator->cancel();
        estimator.reset();
    });
    // The warning about a small disk needs the first backup's size: counted while the user
    // fills in the dialog, unless the Files pane already knows it.
    estimatedBytes = -1;
    const FilesPane *pane = window() ? window()->findChild<FilesPane *>() : nullptr;
    if (!pane || pane->estimatedBytes() < 0) {
        estimator = makeStandInFilesClient(tmutilPath);
        connect(estimator.get(), &FilesClient::estimateReady, this,
                [this](const FilesEstimate &estimate) { estimatedBytes = estimate.total.bytes; });
        estimator->estimate();
    }
    dialog->open();
}

// The pane is looked up afresh because its estimate may have come since the dialog opened. With
// the pane at -1 and an own count of 5000 the result is 5000; once the pane knows 8000, that wins;
// zero counts as known.
qint64 DestinationSetup::firstBackupBytes() const
{
    const FilesPane *pane = window() ? window()->findChild<FilesPane *>() : nullptr;
    return pane && pane->estimatedBytes() >= 0 ? pane->estimatedBytes() : estimatedBytes;
}

bool DestinationSetup::confirmRoomFor(const QString &folder)
{
    // Free space that cannot be determined is passed on as -1.
    return confirmRoom(alert, freeBytesForFolder(folder).value_or(-1), firstBackupBytes());
}

void DestinationSetup::destinationSet()
{
    // Read before the signal and any alert: the dialog deletes itself after closing, and the
    // pointer may be null by the time they return. Without a dialog the repository counts as not
    // created, and the tool is asked.
    const bool created = dialog && dialog->createdRepository();
    emit chosen();
    if (created)
        offerFirstBackup();
    else
        askWhetherItHoldsBackups();
}

void DestinationSetup::askWhetherItHoldsBackups()
{
    if (backupsQuery)
        return;
    backupsQuery = new QProcess(this);
    connect(backupsQuery, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                // The member is cleared before an alert opens, so that a new query can start
                // meanwhile. deleteLater is needed because this runs inside the process's own
                // signal.
                QProcess *done = backupsQuery;
                backupsQuery = nullptr;
                // Only a normal exit with code 0 and output beyond white space proves backups
                // exist. A crash, an error code or a blank answer leads to the offer.
                const bool holdsBackups = status == QProcess::NormalExit && exitCode == 0 &&
                                          !done->readAllStandardOutput().trimmed().isEmpty();
                done->deleteLater();
                if (!holdsBackups) {
                    offerFirstBackup();
                    return;
                }
                // Reconnected: the backups there go on, on the schedule.
                AlertSpec note;
                note.message = tr("The backup destination is set");
                note.informativeText =
                    tr("It already holds backups of this computer. The next backup follows "
                       "the schedule you chose.");
                note.defaultButton = tr("OK");
                alert.runModal(note);
            });
    // Not knowing is no reason to keep quiet: the offer stands.
    connect(backupsQuery, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by finished, which handles them; a failed
        // start is not, so it is dealt with here.
        if (error != QProcess::FailedToStart || !backupsQuery)
            return;
        backupsQuery->deleteLater();
        backupsQuery = nullptr;
        offerFirstBackup();
    });
    backupsQuery->start(tmutilPath, {QStringLiteral("listbackups")});
    // The error handler may have run inside start() and cleared the pointer. Closing the channel
    // gives a tool that reads its input an end of file instead of a wait.
    if (backupsQuery)
        backupsQuery->closeWriteChannel();
}

void DestinationSetup::offerFirstBackup()
{
    AlertSpec offer;
    offer.message = tr("The backup destination is set");
    offer.informativeText =
        tr("Make the first backup now? Later ones follow the schedule you chose.");
    offer.defaultButton = tr("Back Up Now");
    offer.alternateButton = tr("Later");
    // "Later" emits nothing and leaves the first backup to the schedule.
    if (alert.runModal(offer) == Alert::DefaultButton)
        emit backupWanted();
}

void DestinationSetup::removeDestination()
{
    // Needs a shown destination, and no removal still running, since both runs would share the one
    // pointer.
    if (shownId.isEmpty() || removal)
        return;
    AlertSpec confirm;
    confirm.message = tr("Remove the backup destination \"%1\"?").arg(shownName);
    confirm.informativeText =
        tr("Brindlewick no longer backs up there, and this computer forgets the repository's "
           "password. The backups themselves stay where they are; to reach them again, choose "
           "the same destination and type that password.");
    // Cancel is the default and what Escape and the close button mean; removing takes a
    // deliberate click.
    confirm.defaultButton = tr("Cancel");
    confirm.otherButton = tr("Remove");
    if (alert.runModal(confirm) != Alert::OtherButton)
        return;
    removal = new QProcess(this);
    connect(removal, &QProcess::finished, this, &DestinationSetup::removalFinished);
    connect(removal, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !removal)
            return;
        const QString why = removal->errorString();
        removal->deleteLater();
        removal = nullptr;
        if (removeButton)
            removeButton->setEnabled(true);
        tell(tr("The destination could not be removed"), why);
    });
    // Stays disabled until the tool ends or fails to start; both handlers enable it again.
    if (removeButton)
        removeButton->setEnabled(false);
    removal->start(tmutilPath, {QStringLiteral("removedestination"), shownId});
    // Qt reports some failures from inside start(), and the handler above has let it go.
    if (removal)
        removal->closeWriteChannel();
}

// The pointer is released first so that another removal can start, even while the failure alert is
// open. On failure the shown destination stays as it was.
void DestinationSetup::removalFinished(int exitCode, QProcess::ExitStatus status)
{
    QProcess *done = removal;
    removal = nullptr;
    const QByteArray errors = done->readAllStandardError();
    done->deleteLater();
    if (removeButton)
        removeButton->setEnabled(true);
    if (status != QProcess::NormalExit || exitCode != 0) {
        const QString line = lastToolLine(errors);
        tell(tr("The destination could not be removed"),
             line.isEmpty() ? tr("The tool %1.").arg(toolEndText(exitCode, status)) : line);
        return;
    }
    // State is emptied before the signal, so that its receivers find no destination here.
    showDestination({});
    emit removed();
}

void DestinationSetup::tell(const QString &message, const QString &detail)
{
    AlertSpec notice;
    notice.message = message;
    notice.informativeText = detail;
    notice.defaultButton = tr("OK");
    alert.runModal(notice);
}
