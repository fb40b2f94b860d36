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
    const QDir folder(folderField->text().trimmed());
    return !folderField->text().trimmed().isEmpty() &&
           QFileInfo(folder.filePath(QStringLiteral("config"))).isFile() &&
           QFileInfo(folder.filePath(QStringLiteral("keys"))).isDir();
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
        if (isAmbiguousAddress(where))
            return QStringLiteral("The address can be read two ways: write a '/', '?' or '#' in "
                                  "its password as %2F, %3F or %23, or an '@' in its path as %40.");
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
