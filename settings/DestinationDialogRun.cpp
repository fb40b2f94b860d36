#include "settings/DestinationDialog.h"

#include "settings/AddressMasking.h"
#include "settings/DestinationPasswordNote.h"
#include "timemachine/CancellableToolRun.h"
#include "timemachine/ToolFailure.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// setdestination --existing: the place holds no repository, and none was made.
constexpr int noRepositoryYet = 15;
constexpr int wrongPassword = 10;

} // namespace

bool DestinationDialog::isRunning() const
{
    return run->isRunning();
}

void DestinationDialog::apply()
{
    if (run->isRunning())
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
    setBusy(true);
    showMessage(tr("Opening the repository..."));
    // A server password in the address goes to the tool on its standard input, where no other
    // user of the machine can read it, not on its command line.
    const AddressPassword parts = splitAddressPassword(target());
    QStringList arguments = {QStringLiteral("setdestination"), QStringLiteral("-p")};
    QList<QByteArray> input = {passwordField->text().toUtf8()};
    if (!parts.password.isEmpty()) {
        arguments << QStringLiteral("-s");
        input << QByteArray::fromPercentEncoding(parts.password.toUtf8());
    }
    if (opensExistingOnly())
        arguments << QStringLiteral("--existing");
    run->start(arguments << parts.address, input);
}

void DestinationDialog::reject()
{
    // The destination is set by now: closing the note is no cancel.
    if (passwordNote->isVisible()) {
        accept();
        return;
    }
    if (run->isRunning()) {
        cancelRun();
        return;
    }
    QDialog::reject();
}

void DestinationDialog::cancelRun()
{
    if (!run->isRunning() || run->isCancelling())
        return;
    showMessage(tr("Cancelling..."));
    run->cancel();
}

void DestinationDialog::runFinished(const ToolRunEnd &end)
{
    const QByteArray &said = end.output;
    setBusy(false);
    if (end.cancelled) {
        showMessage(tr("Cancelled; the destination was not changed."));
        return;
    }
    if (end.succeeded()) {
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
    if (end.exitedWith(noRepositoryYet)) {
        showMessage(tr("There is no repository at this address yet. Type the "
                       "password again to make one there."));
        confirmField->setFocus();
        return;
    }
    // A password that does not open the repository is the password's fault; anything else
    // (unreachable, refused, not a repository, no parent folder) is the place's.
    if (end.exitedWith(wrongPassword))
        passwordField->setFocus();
    else if (localChoice->isChecked())
        folderField->setFocus();
    else
        addressField->setFocus();
    const QString line = lastToolLine(end.errors);
    showMessage(line.isEmpty() ? tr("The destination could not be set (the tool %1).")
                                     .arg(toolEndText(end.exitCode, end.status))
                               : line);
}

void DestinationDialog::runFailedToStart(const QString &why)
{
    setBusy(false);
    showMessage(tr("%1 could not be run: %2").arg(run->toolPath(), why));
}
