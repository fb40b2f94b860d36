/*
 * Turns the fields' text into the destination and decides whether it can be applied. problem()
 * checks the place first and the passwords after it, and returns the first fault together with its
 * field. Its last step relies on targetHoldsRepository() and opensExistingOnly() to tell whether
 * the password has to be typed twice.
 */
#include "settings/DestinationDialog.h"

#include "settings/AddressMasking.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace {

bool hasControlCharacters(const QString &text)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

bool DestinationDialog::targetHoldsRepository() const
{
    if (!localChoice->isChecked())
        return false;
    // Without the test for empty text below, QDir would take an empty path as the working
    // directory and look for a repository there.
    const QDir folder(folderField->text().trimmed());
    return !folderField->text().trimmed().isEmpty() &&
           QFileInfo(folder.filePath(QStringLiteral("config"))).isFile() &&
           QFileInfo(folder.filePath(QStringLiteral("keys"))).isDir();
}

QString DestinationDialog::target() const
{
    // Cleaning turns /media/me/BackupDisk//Backups/ into /media/me/BackupDisk/Backups; empty text
    // stays empty.
    return localChoice->isChecked() ? QDir::cleanPath(folderField->text().trimmed())
                                    : addressField->text().trimmed();
}

QString DestinationDialog::inputProblem() const
{
    return problem().text;
}

DestinationDialog::Problem DestinationDialog::problem() const
{
    const QString where = target();
    QWidget *place = localChoice->isChecked() ? static_cast<QWidget *>(folderField) : addressField;
    if (localChoice->isChecked()) {
        if (folderField->text().trimmed().isEmpty())
            return {tr("Choose a folder for the backups."), place};
        if (!QDir::isAbsolutePath(where))
            return {tr("Give the folder's full path, beginning with /."), place};
    } else {
        if (where.isEmpty())
            return {tr("Type the address of the repository."), place};
        // The address is passed as an argument, where a leading dash would look like an option.
        if (where.startsWith(QLatin1Char('-')))
            return {tr("An address cannot begin with a dash."), place};
        if (isAmbiguousAddress(where))
            return {tr("The address can be read two ways: write a '/', '?' or '#' in "
                       "its password as %2F, %3F or %23, or an '@' in its path as %40."),
                    place};
    }
    if (hasControlCharacters(where))
        return {tr("The destination contains a line break or another control character."), place};
    const QString password = passwordField->text();
    if (password.isEmpty())
        return {tr("Type the repository's password."), passwordField};
    // front() and back() need at least one character, which the check for an empty password above
    // ensures.
    if (password.front().isSpace() || password.back().isSpace())
        return {tr("The password must not begin or end with a blank: restic would drop it."),
                passwordField};
    if (hasControlCharacters(password))
        return {tr("The password contains a control character."), passwordField};
    // With "abc" as the password and nothing repeated, a server passes and a new folder is
    // refused; with "abd" repeated, both are refused.
    if (!targetHoldsRepository() && !opensExistingOnly() && confirmField->text() != password)
        return {tr("The two passwords differ."), confirmField};
    return {};
}

bool DestinationDialog::opensExistingOnly() const
{
    return remoteChoice->isChecked() && confirmField->text().isEmpty();
}
