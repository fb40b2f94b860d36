#include "scheduler/BackupCommands.h"

#include "scheduler/DiskWait.h"
#include "timemachine/ToolClient.h"

#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"

#include <QScopedValueRollback>

namespace {

QString statusText(const std::optional<QVariantMap> &record)
{
    return record.value_or(QVariantMap()).value(QStringLiteral("Status")).toString();
}

AlertSpec startBackupByHandAlert(const QIcon &icon)
{
    AlertSpec alert;
    alert.message = BackupCommands::tr("Please start Backup now");
    alert.defaultButton = BackupCommands::tr("I started a Backup");
    alert.alternateButton = BackupCommands::tr("I want to skip this Backup");
    alert.informativeText = BackupCommands::tr(
        "Now is the time to start a Time Machine backup.\n\nTherefore you can click on the Time "
        "Machine Icon in your Menu Bar and then hit the \"Start Backup Now\" Button.\n\n\nIf you "
        "want this to be handled by Brindlewick, please go to Brindlewick -> Preferences -> "
        "About -> Install Helper Script\n");
    alert.icon = icon;
    return alert;
}

} // namespace

BackupCommands::BackupCommands(const Parts &parts, ToolClient &tool, DiskWait &diskWait,
                               std::function<QIcon()> icon, QObject *parent)
    : QObject(parent), defaults(parts.defaults), clock(parts.clock), alert(parts.alert), tool(tool),
      diskWait(diskWait), icon(std::move(icon))
{
}

void BackupCommands::startBackup()
{
    if (!tool.isToolFound()) {
        askUserToStart();
        return;
    }
    if (statusText(tool.status()) != QLatin1String("Idle"))
        return;
    // A failed start records nothing, yet the countdown still restarts so that a broken
    // tool is not asked again every minute. A cancel after it leaves the date as it is now,
    // not the one an earlier start kept.
    const TaskResult started = tool.startBackup();
    // A disk that is away makes the start wait for it, which is no failure.
    if (!diskWait.startEnded(started))
        emit startRequestEnded(started, tool.toolPath());
    if (started.succeeded())
        recordStart();
    else
        lastBackupBeforeStart = QDateTime();
    defaults.setInteger(defaults.integerForKey(PreferenceKey::BackupTimeInterval),
                        PreferenceKey::MinutesUntilNextBackup);
    emit lastBackupChanged();
    emit commandFinished();
}

void BackupCommands::askUserToStart()
{
    // The scheduler keeps ticking while the alert is open: one alert asks for them all.
    if (fallbackAlertOpen)
        return;
    QScopedValueRollback<bool> alertOpen(fallbackAlertOpen, true);
    const bool startedByHand =
        alert.runModal(startBackupByHandAlert(icon ? icon() : QIcon())) == Alert::DefaultButton;
    emit backupDueWithoutTool(startedByHand, tool.toolPath());
    if (startedByHand)
        recordStart();
    defaults.setInteger(defaults.integerForKey(PreferenceKey::BackupTimeInterval),
                        PreferenceKey::MinutesUntilNextBackup);
    if (startedByHand)
        emit lastBackupChanged();
    emit commandFinished();
}

void BackupCommands::stopBackup()
{
    if (!tool.isToolFound())
        return;
    const QVariantMap status = tool.status().value_or(QVariantMap());
    if (status.value(QStringLiteral("Status")).toString() != QLatin1String("Running"))
        return;
    // A check of the backups stops like a backup, but the backup before it stays made.
    const bool checking = status.value(QStringLiteral("BackupPhase")).toString() ==
                          QLatin1String("VerifyingChecksums");
    // Only a backup that really stopped gives back the start this process recorded; one
    // started before a restart or by another program leaves the stored date alone.
    if (tool.stopBackup().succeeded() && !checking && lastBackupBeforeStart.isValid()) {
        defaults.setDate(lastBackupBeforeStart, PreferenceKey::LastBackup);
        lastBackupBeforeStart = QDateTime();
    }
    emit lastBackupChanged();
    emit commandFinished();
}

// Keeps one step of history so that a cancel can take the recorded start back.
void BackupCommands::recordStart()
{
    lastBackupBeforeStart = defaults.dateForKey(PreferenceKey::LastBackup);
    defaults.setDate(clock.now(), PreferenceKey::LastBackup);
}
