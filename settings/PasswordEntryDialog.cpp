/*
 * Asks for a password, tests its form and hands it to a run of the tool, whose signals decide what
 * happens next. The controls are locked from apply() until runFinished() or runFailedToStart()
 * frees them. Only a successful run accepts the dialog; after any other end it stays open with a
 * message, ready for another try. Cancelling during a run goes to the run first, and the dialog
 * can be closed once that has ended.
 */
#include "settings/PasswordEntryDialog.h"

#include "timemachine/CancellableToolRun.h"
#include "timemachine/ToolFailure.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// setpassword: the password does not open the repository.
constexpr int wrongPassword = 10;

} // namespace

// The run is a child of the dialog and is deleted with it. In the body, destinationName is the
// parameter, which hides the member of the same name.
PasswordEntryDialog::PasswordEntryDialog(const QString &tmutilPath, const QString &destinationId,
                                         const QString &destinationName, QWidget *parent)
    : QDialog(parent), destinationId(destinationId), destinationName(destinationName),
      run(new CancellableToolRun(tmutilPath, this))
{
    setObjectName(QStringLiteral("PasswordEntryDialog"));
    setWindowTitle(tr("Enter Password"));
    setModal(true);
    setMinimumWidth(440);
    auto *layout = new QVBoxLayout(this);
    // The arg() belongs to the second text alone; the first has no place for a name.
    auto *intro = new QLabel(
        destinationName.isEmpty()
            ? tr("The password of the backups was changed elsewhere, so this computer's copy "
                 "no longer opens them. Type the current password; it is checked against the "
                 "backups before it replaces the old one.")
            : tr("The password of the backups on \"%1\" was changed elsewhere, so this "
                 "computer's copy no longer opens them. Type the current password; it is "
                 "checked against the backups before it replaces the old one.")
                  .arg(destinationName),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    passwordField = new QLineEdit(this);
    passwordField->setObjectName(QStringLiteral("PasswordField"));
    passwordField->setEchoMode(QLineEdit::Password);
    // addRow() sets a buddy by itself only when it is given the label as text, so a label made
    // here needs setBuddy() for Alt+P to reach the field.
    auto *label = new QLabel(tr("&Password"), this);
    label->setBuddy(passwordField);
    form->addRow(label, passwordField);
    showPassword = new QCheckBox(tr("Sho&w password"), this);
    form->addRow(QString(), showPassword);
    layout->addLayout(form);
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("MessageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines is kept from the start, so that a short message does not shift the layout
    // when it appears.
    messageLabel->setMinimumHeight(2 * messageLabel->fontMetrics().lineSpacing());
    layout->addWidget(messageLabel);
    auto *buttons = new QDialogButtonBox(this);
    applyButton = buttons->addButton(tr("&Check and Store"), QDialogButtonBox::AcceptRole);
    applyButton->setObjectName(QStringLiteral("ApplyButton"));
    // As the default button it is also pressed by Enter in the password field.
    applyButton->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);

    connect(run, &CancellableToolRun::finished, this, &PasswordEntryDialog::runFinished);
    connect(run, &CancellableToolRun::failedToStart, this, &PasswordEntryDialog::runFailedToStart);
    connect(showPassword, &QCheckBox::toggled, this, [this](bool shown) {
        passwordField->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    // The button box's accepted() signal is left unconnected: a click starts the check but must
    // not close the dialog.
    connect(applyButton, &QPushButton::clicked, this, &PasswordEntryDialog::apply);
    connect(cancel, &QPushButton::clicked, this, &PasswordEntryDialog::reject);
    passwordField->setFocus();
}

bool PasswordEntryDialog::isRunning() const
{
    return run->isRunning();
}

// Refuses what can be told to be wrong without the tool, then starts the run and returns at once;
// the outcome arrives through the signals connected in the constructor.
void PasswordEntryDialog::apply()
{
    if (run->isRunning())
        return;
    const QString password = passwordField->text();
    QString problem;
    // The empty case must come first, because front() and back() need at least one character. A
    // line break at either end already counts as a blank, so "abc\n" gets the second message and
    // only "ab\ncd" reaches the third.
    if (password.isEmpty())
        problem = tr("Type the password of the backups.");
    else if (password.front().isSpace() || password.back().isSpace())
        problem = tr("The password must not begin or end with a blank.");
    else if (password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')))
        problem = tr("The password contains a line break.");
    if (!problem.isEmpty()) {
        messageLabel->setText(problem);
        passwordField->setFocus();
        return;
    }
    // Locked before start(), so that a failure reported from within that call would still unlock
    // the controls afterwards.
    setBusy(true);
    messageLabel->setText(tr("Checking the password against the backups..."));
    QStringList arguments = {QStringLiteral("setpassword")};
    if (!destinationId.isEmpty())
        arguments << QStringLiteral("--destination") << destinationId;
    // The password travels apart from the arguments, since a process's argument list can often be
    // read by other processes.
    run->start(arguments, {password.toUtf8()});
}

// Escape and the window's close button arrive here as well as the Cancel button. During a run the
// dialog stays open, so that runFinished() can still report how it ended.
void PasswordEntryDialog::reject()
{
    if (run->isRunning()) {
        if (!run->isCancelling())
            messageLabel->setText(tr("Cancelling..."));
        run->cancel();
        return;
    }
    QDialog::reject();
}

void PasswordEntryDialog::runFinished(const ToolRunEnd &end)
{
    // Comes first because a disabled field cannot take the focus given to it below, and every end
    // of a run needs the controls back.
    setBusy(false);
    // Tested before success and failure, so a cancelled run neither accepts the dialog nor shows
    // up as an error of the tool.
    if (end.cancelled) {
        messageLabel->setText(tr("Cancelled; the stored password was not changed."));
        return;
    }
    if (end.succeeded()) {
        accept();
        return;
    }
    passwordField->setFocus();
    // The whole text is selected, so typing replaces the rejected password.
    passwordField->selectAll();
    if (end.exitedWith(wrongPassword)) {
        messageLabel->setText(tr("That is not the password of these backups. Check it and try "
                                 "again; nothing was changed."));
        return;
    }
    // The tool's own last line is preferred; its exit code and status are named only when it wrote
    // none.
    const QString line = lastToolLine(end.errors);
    messageLabel->setText(line.isEmpty() ? tr("The password could not be stored (the tool %1).")
                                               .arg(toolEndText(end.exitCode, end.status))
                                         : line);
}

void PasswordEntryDialog::runFailedToStart(const QString &why)
{
    setBusy(false);
    messageLabel->setText(tr("%1 could not be run: %2").arg(run->toolPath(), why));
}

// The Cancel button is left out on purpose of this lock: it has to stay usable to stop a run.
void PasswordEntryDialog::setBusy(bool busy)
{
    passwordField->setEnabled(!busy);
    showPassword->setEnabled(!busy);
    applyButton->setEnabled(!busy);
}
