/*
 * Builds the question about a taken target and turns the user's answer into a ConflictChoice. A
 * clicked button stores the checkbox's state in a property and closes the dialog with its choice
 * as the result code, which askConflict reads once exec returns. Leaving the dialog without a
 * button sets no property, so that answer never counts for all items.
 */
#include "backups/ConflictQuestion.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QDialog *conflictDialog(QWidget *parent, const QString &target, bool isFolder)
{
    auto *dialog = new QDialog(parent);
    dialog->setWindowTitle(QObject::tr("Restore"));
    const QFileInfo info(target);
    // Both texts go in with one arg call: with chained calls, a file name containing "%2" would
    // have the folder put into it.
    auto *text = new QLabel(
        (isFolder ? QObject::tr("A folder named “%1” is already in “%2”.")
                  : QObject::tr("A file named “%1” is already in “%2”."))
                .arg(info.fileName(), info.path()) +
            u'\n' +
            QObject::tr("Keep both, replace the current one (it goes to the trash), or skip "
                        "this item?"),
        dialog);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText); // a name can look like markup
    auto *all = new QCheckBox(QObject::tr("Do this for all items"), dialog);
    auto *buttons = new QDialogButtonBox(dialog);
    const struct
    {
        QString text;
        ConflictChoice choice;
    } choices[] = {{QObject::tr("Skip"), ConflictChoice::Skip},
                   {QObject::tr("Replace"), ConflictChoice::Replace},
                   {QObject::tr("Keep Both"), ConflictChoice::KeepBoth}};
    for (const auto &c : choices) {
        QPushButton *b = buttons->addButton(c.text, QDialogButtonBox::ActionRole);
        b->setAccessibleName(c.text);
        // The number is copied into the handler because the choices array is gone by the time a
        // button is clicked.
        const int value = int(c.choice);
        QObject::connect(b, &QPushButton::clicked, dialog, [dialog, all, value] {
            dialog->setProperty("applyToAll", all->isChecked());
            dialog->done(value);
        });
        // Enter picks the answer that leaves the current item where it is.
        if (c.choice == ConflictChoice::KeepBoth)
            b->setDefault(true);
    }
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(all);
    layout->addWidget(buttons);
    return dialog;
}

ConflictChoice askConflict(QWidget *parent, const QString &target, bool isFolder, bool *applyToAll)
{
    QDialog *dialog = conflictDialog(parent, target, isFolder);
    // Esc or closing the question skips the item: nothing is changed.
    dialog->setResult(int(ConflictChoice::Skip));
    const int answer = dialog->exec();
    // Read before the dialog, which owns the property, is deleted.
    const bool all = dialog->property("applyToAll").toBool();
    delete dialog;
    if (applyToAll)
        *applyToAll = all;
    // Esc ends exec with 0, which matches no choice, so everything but these two answers becomes
    // Skip.
    if (answer == int(ConflictChoice::KeepBoth) || answer == int(ConflictChoice::Replace))
        return ConflictChoice(answer);
    return ConflictChoice::Skip;
}
