#include "app/HWAppDelegate.h"
#include "scheduler/BackupCommands.h"
#include "scheduler/BackupScheduler.h"

#include "platform/Application.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "settings/PopUpEntries.h"

#include "BuildSettings.h"

namespace {

QUrl productPage(const QString &path)
{
    return QUrl(QStringLiteral(BRINDLEWICK_WEBSITE) + path);
}

} // namespace

void HWAppDelegate::showPreferences()
{
    if (QWidget *preferences = ensureSettingsWindow()) {
        preferences->setWindowState(preferences->windowState() & ~Qt::WindowMinimized);
        preferences->show();
        preferences->raise();
        preferences->activateWindow();
    }
    platform.application.activate();
}

void HWAppDelegate::onIntervalChanged()
{
    const std::optional<qint64> minutes = selectedTag(SettingsBackupTimeInterval);
    if (!minutes)
        return;
    platform.defaults.setInteger(*minutes, PreferenceKey::BackupTimeInterval);
    preferences.resetMinutesUntilNextBackup();
    backupScheduler->updatePlan();
}

void HWAppDelegate::onIdleTimeChanged()
{
    const std::optional<qint64> minutes = selectedTag(SettingsIdleTime);
    if (!minutes)
        return;
    platform.defaults.setInteger(*minutes, PreferenceKey::IdleTime);
    backupScheduler->updatePlan();
}

void HWAppDelegate::onFirstHourChanged()
{
    const std::optional<qint64> hour = selectedTag(SettingsTime1);
    if (!hour)
        return;
    platform.defaults.setInteger(*hour, PreferenceKey::Time1);
    backupScheduler->updatePlan();
}

void HWAppDelegate::onSecondHourChanged()
{
    const std::optional<qint64> hour = selectedTag(SettingsTime2);
    if (!hour)
        return;
    platform.defaults.setInteger(*hour, PreferenceKey::Time2);
    backupScheduler->updatePlan();
}

void HWAppDelegate::onAndOrChanged()
{
    const std::optional<qint64> tag = selectedTag(SettingsAndOr);
    if (!tag)
        return;
    platform.defaults.setString(*tag == 0 ? QStringLiteral("and") : QStringLiteral("or"),
                                PreferenceKey::AndOr);
    backupScheduler->updatePlan();
}

void HWAppDelegate::onBackupNowClicked()
{
    backupCommands->startBackup();
}

void HWAppDelegate::onRestoreDefaultsClicked()
{
    preferences.restoreScheduleDefaults();
    setSettingsWindow();
    preferences.resetMinutesUntilNextBackup();
    backupScheduler->updatePlan();
}

void HWAppDelegate::onVisitWebsiteClicked()
{
    platform.workspace.openUrl(productPage(QStringLiteral("/Brindlewick/en/")));
}

void HWAppDelegate::onShowDocumentationClicked()
{
    platform.workspace.openUrl(productPage(QStringLiteral("/Brindlewick/en/doc/")));
}
