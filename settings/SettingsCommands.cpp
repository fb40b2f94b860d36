/*
 * Reacts to the user's choices in the settings window. The schedule handlers write the new value
 * to the stored defaults first and emit a signal afterwards, so that listeners reading the
 * defaults find it. Starting at login is only requested by a signal, and the web links go straight
 * to the workspace. showScheduleOptions() works in the opposite direction, from store to check
 * boxes.
 */
#include "settings/SettingsWindow.h"

#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "settings/PopUpEntries.h"

#include "BuildSettings.h"
#include "ui_SettingsWindow.h"

namespace {

QUrl productPage(const QString &path)
{
    // The macro must expand to a string literal, as QStringLiteral requires. The path is appended
    // unchanged and so brings its own leading slash.
    return QUrl(QStringLiteral(BRINDLEWICK_WEBSITE) + path);
}

} // namespace

// Each list stores the tag of the entry chosen; one without a tag stores nothing (false).
bool SettingsWindow::storeSelected(QComboBox *list, const QString &key)
{
    // A list has no selection when the stored value matches none of its entries; returning early
    // then keeps that value from being overwritten.
    const std::optional<qint64> tag = selectedTag(list);
    if (!tag)
        return false;
    parts.defaults.setInteger(*tag, key);
    return true;
}

void SettingsWindow::onIntervalChanged()
{
    if (!storeSelected(ui->SettingsBackupTimeInterval, PreferenceKey::BackupTimeInterval))
        return;
    // Among the list handlers only this one also restarts the countdown; new hours or idle times
    // leave it running.
    emit countdownRestartWanted();
    emit scheduleChanged();
}

void SettingsWindow::onIdleTimeChanged()
{
    if (storeSelected(ui->SettingsIdleTime, PreferenceKey::IdleTime))
        emit scheduleChanged();
}

void SettingsWindow::onFirstHourChanged()
{
    if (storeSelected(ui->SettingsTime1, PreferenceKey::Time1))
        emit scheduleChanged();
}

void SettingsWindow::onSecondHourChanged()
{
    if (storeSelected(ui->SettingsTime2, PreferenceKey::Time2))
        emit scheduleChanged();
}

void SettingsWindow::onAndOrChanged()
{
    const std::optional<qint64> tag = selectedTag(ui->SettingsAndOr);
    if (!tag)
        return;
    // Kept as text, not as the tag, so storeSelected() does not fit here. Tag 0 is "and", any
    // other tag "or"; showStored() maps them back the same way.
    parts.defaults.setString(*tag == 0 ? QStringLiteral("and") : QStringLiteral("or"),
                             PreferenceKey::AndOr);
    emit scheduleChanged();
}

void SettingsWindow::onOverdueDaysChanged()
{
    if (storeSelected(ui->SettingsOverdueDays, PreferenceKey::OverdueDays))
        emit overdueDaysChanged();
}

void SettingsWindow::onRestoreDefaultsClicked()
{
    parts.preferences.restoreScheduleDefaults();
    // The controls are filled again from the store before the signals go out, so the window
    // already shows the defaults when listeners react.
    showStored();
    emit countdownRestartWanted();
    emit scheduleChanged();
}

void SettingsWindow::onStartAtLoginBoxClicked()
{
    // Nothing is stored here: the receiver of the signal has to act on the wish. A partly checked
    // box counts as no.
    emit startAtLoginWanted(ui->SettingsAutostart->checkState() == Qt::Checked);
}

void SettingsWindow::storeChecked(QCheckBox *box, const QString &key)
{
    // The box is used untested, so callers must pass an existing one.
    parts.defaults.setBool(box->isChecked(), key);
    // The menu line may have said that a backup waits for this very option.
    emit scheduleChanged();
}

void SettingsWindow::showScheduleOptions()
{
    ui->SettingsCatchUp->setChecked(parts.defaults.boolForKey(PreferenceKey::CatchUpMissedBackups));
    ui->SettingsSkipOnBattery->setChecked(parts.defaults.boolForKey(PreferenceKey::SkipOnBattery));
    ui->SettingsSkipOnMeteredNetwork->setChecked(
        parts.defaults.boolForKey(PreferenceKey::SkipOnMeteredNetwork));
}

void SettingsWindow::onVisitWebsiteClicked()
{
    parts.workspace.openUrl(productPage(QStringLiteral("/Brindlewick/en/")));
}

void SettingsWindow::onShowDocumentationClicked()
{
    parts.workspace.openUrl(productPage(QStringLiteral("/Brindlewick/en/doc/")));
}
