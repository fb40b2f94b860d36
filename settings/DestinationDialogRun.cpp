#include "settings/DestinationDialog.h"

#include "settings/AddressMasking.h"
#include "settings/DestinationPasswordNote.h"
#include "timemachine/ToolFailure.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// A stand-in that ignores the request to stop is ended after this long.
constexpr int killAfterMs = 5000;
// setdestination --existing: the place holds no repository, and none was made.
constexpr int noRepositoryYet = 15;
constexpr int wrongPassword = 10;

} // namespace

DestinationDialog::~DestinationDialog()
{
    if (process) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

bool DestinationDialog::isRunning() const
{
    return process != nullptr;
}

void DestinationDialog::apply()
{
    if (process)
        return;
    if (passwordNote->isVisible()) {
        accept();
        return;
    }
    if (const Problem fault = problem(); !fault.text.isEmpty()) {
        showMessage(fault.text);
        if (fault.field)
            fault.field->setFocus();
        return;
    }
    if (localChoice->isChecked() && roomCheck && !roomCheck(target()))
        return;
    cancelled = false;
    process = new QProcess(this);
    connect(process, &QProcess::finished, this, &DestinationDialog::runFinished);
    connect(process, &QProcess::errorOccurred, this, &DestinationDialog::runFailedToStart);
    setBusy(true);
    showMessage(tr("Opening the repository..."));
    // A server password in the address goes to the tool on its standard input, where no other
    // user of the machine can read it, not on its command line.
    const AddressPassword parts = splitAddressPassword(target());
    QStringList arguments = {QStringLiteral("setdestination"), QStringLiteral("-p")};
    if (!parts.password.isEmpty())
        arguments << QStringLiteral("-s");
    if (opensExistingOnly())
        arguments << QStringLiteral("--existing");
    process->start(tmutilPath, arguments << parts.address);
    // Qt reports some failures to start inside start() itself, and runFailedToStart has
    // already let the process go.
    if (!process)
        return;
    process->write(passwordField->text().toUtf8() + '\n');
    if (!parts.password.isEmpty())
        process->write(QByteArray::fromPercentEncoding(parts.password.toUtf8()) + '\n');
    process->closeWriteChannel();
}

void DestinationDialog::reject()
{
    // The destination is set by now: closing the note is no cancel.
    if (passwordNote->isVisible()) {
        accept();
        return;
    }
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
    showMessage(tr("Cancelling..."));
    process->terminate();
    killTimer->start(killAfterMs);
}

void DestinationDialog::runFinished(int exitCode, QProcess::ExitStatus status)
{
    killTimer->stop();
    QProcess *done = process;
    process = nullptr;
    const QByteArray errors = done->readAllStandardError();
    const QByteArray said = done->readAllStandardOutput();
    done->deleteLater();
    setBusy(false);
    if (cancelled) {
        showMessage(tr("Cancelled; the destination was not changed."));
        return;
    }
    if (status == QProcess::NormalExit && exitCode == 0) {
        // The tool says "Created the restic repository ..." or "Opened ...".
        created = said.contains("\nCreated the restic repository") ||
                  said.startsWith("Created the restic repository");
        // Without a Secret Service the tool keeps the password in a private file instead.
        if (created)
            showPasswordNote(!said.contains("No Secret Service answered"));
        else
            accept();
        return;
    }
    if (status == QProcess::NormalExit && exitCode == noRepositoryYet) {
        showMessage(tr("There is no repository at this address yet. Type the "
                       "password again to make one there."));
        confirmField->setFocus();
        return;
    }
    // A password that does not open the repository is the password's fault; anything else
    // (unreachable, refused, not a repository, no parent folder) is the place's.
    if (status == QProcess::NormalExit && exitCode == wrongPassword)
        passwordField->setFocus();
    else if (localChoice->isChecked())
        folderField->setFocus();
    else
        addressField->setFocus();
    const QString line = lastToolLine(errors);
    showMessage(line.isEmpty() ? tr("The destination could not be set (the tool %1).")
                                     .arg(toolEndText(exitCode, status))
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
    showMessage(tr("%1 could not be run: %2").arg(tmutilPath, why));
}
