/*
 * Prepares the settings window for screen readers and the keyboard. One function ties labels to
 * fields and adds spoken descriptions from tables; the other rebuilds the tab order of a single
 * page. They share no state, but both work on widgets that already exist, so the window's form has
 * to be set up first.
 */
#include "settings/SettingsAccessibility.h"

#include "settings/SettingsWindow.h"
#include "ui_SettingsWindow.h"

namespace {

// Only line edits can count as read-only here; any other kind of widget, or a null pointer, is
// treated as something the user can operate.
bool isReadOnlyField(const QWidget *widget)
{
    const auto *field = qobject_cast<const QLineEdit *>(widget);
    return field && field->isReadOnly();
}

} // namespace

void describeSettingsControls(Ui::SettingsWindow &ui)
{
    const std::pair<QLabel *, QWidget *> buddies[] = {
        {ui.intervalLabel, ui.SettingsBackupTimeInterval},
        {ui.andOrLabel, ui.SettingsAndOr},
        {ui.idleLabel, ui.SettingsIdleTime},
        {ui.timesLabel, ui.SettingsTime1},
        {ui.timesAndLabel, ui.SettingsTime2},
        {ui.overdueLabel, ui.SettingsOverdueDays},
        {ui.lastBackupLabel, ui.SettingsLastBackup},
        {ui.retentionLabel, ui.SettingsRetentionLimit},
        {ui.verifyLabel, ui.SettingsVerifyEveryDays},
        {ui.volumeTypeLabel, ui.InfoVolumeType},
        {ui.volumeNameLabel, ui.InfoVolumeName},
        {ui.volumeUrlLabel, ui.InfoVolumeURL},
        {ui.lastResultLabel, ui.InfoLastResult},
        {ui.volumeIdLabel, ui.InfoVolumeID},
        {ui.volumeFreeLabel, ui.InfoVolumeFree},
        {ui.volumeUsedLabel, ui.InfoVolumeUsed},
        {ui.oldestLabel, ui.InfoOldestBackup},
        {ui.latestLabel, ui.InfoLatestBackup},
        {ui.lastFilesLabel, ui.InfoLastFiles},
        {ui.lastBytesLabel, ui.InfoLastBytes},
        {ui.totalFilesLabel, ui.InfoTotalFiles},
        {ui.totalBytesLabel, ui.InfoTotalBytes},
    };
    // The pointers are used untested here and below, so each widget in the tables must have been
    // created by then.
    for (const auto &[label, field] : buddies)
        label->setBuddy(field);

    // The texts are translated when this runs; after a change of language they stay as they are
    // until the function is called again.
    const std::pair<QWidget *, QString> descriptions[] = {
        {ui.SettingsTime1,
         SettingsWindow::tr("An hour of the day for a backup, besides the interval")},
        // The second hour stands behind a bare "and".
        {ui.SettingsTime2,
         SettingsWindow::tr("A second hour of the day for a backup, besides the interval")},
        {ui.SettingsAndOr,
         SettingsWindow::tr("And: the computer must also have been idle that long. Or: either "
                            "one starts a backup.")},
        {ui.SettingsIdleTime,
         SettingsWindow::tr("How long nobody has used the keyboard or the mouse")},
        {ui.SettingsOverdueDays,
         SettingsWindow::tr("A reminder shows once no backup was made for this many days")},
        {ui.SettingsAppDefaults,
         SettingsWindow::tr("Sets the schedule, its conditions and the reminder back to their "
                            "defaults; start at login, the last backup and the statistics stay")},
        {ui.SettingsBackupNow, SettingsWindow::tr("Starts a backup now, whatever the schedule")},
        {ui.AboutVisitWebpage, SettingsWindow::tr("Opens the product's web page")},
        {ui.AboutShowDocumentation, SettingsWindow::tr("Opens the documentation")},
        {ui.AboutInstallHelperScript,
         SettingsWindow::tr("Shows how to install the command-line tool that makes the backups")},
    };
    for (const auto &[field, text] : descriptions)
        field->setAccessibleDescription(text);
    // The two groups use the same labels.
    for (QWidget *field : {ui.InfoLastFiles, ui.InfoLastBytes})
        field->setAccessibleDescription(SettingsWindow::tr("Last backup"));
    for (QWidget *field : {ui.InfoTotalFiles, ui.InfoTotalBytes})
        field->setAccessibleDescription(SettingsWindow::tr("All backups"));
    // This one gets a name instead of a description, as no label in the table above lends it one.
    ui.InfoVolumeImage->setAccessibleName(SettingsWindow::tr("Kind of destination"));
}

// Collects the page's tab stops, sorts them into two groups that each keep their order, and links
// them again pair by pair. A chain of A, r1, B, r2, with r1 and r2 read-only, becomes A, B, r1,
// r2.
void putReadOnlyFieldsLast(QWidget *page)
{
    if (!page)
        return;
    // The page's part of the window's focus chain, in order; the walk is bounded by the
    // window's number of widgets.
    QList<QWidget *> chain;
    // The extra step counts the window itself, which findChildren() leaves out.
    qsizetype steps = page->window()->findChildren<QWidget *>().size() + 1;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // page. Widgets outside the page are skipped rather than taken as its end. The TabFocus bit is
    // also part of StrongFocus and WheelFocus, while widgets that take focus by click only drop
    // out.
    for (QWidget *next = page->nextInFocusChain(); next && next != page && steps-- > 0;
         next = next->nextInFocusChain())
        if (page->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus))
            chain.append(next);
    // Two passes over the finished chain keep the relative order within each group.
    QList<QWidget *> ordered;
    for (QWidget *widget : chain)
        if (!isReadOnlyField(widget))
            ordered.append(widget);
    for (QWidget *widget : chain)
        if (isReadOnlyField(widget))
            ordered.append(widget);
    // Linking starts only now because setTabOrder() changes the very chain walked above. With
    // fewer than two widgets there is nothing to link.
    for (qsizetype index = 1; index < ordered.size(); ++index)
        QWidget::setTabOrder(ordered[index - 1], ordered[index]);
}
