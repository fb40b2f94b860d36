#include "app/HWAppDelegate.h"
#include "backups/BackupBrowser.h"

#include "health/BackupHealth.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/TimeMachineApplication.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "scheduler/DiskWait.h"
#include "settings/SettingsWindow.h"

#include <QScopedValueRollback>

namespace {

QString backupStatusText(HWAppDelegate &controller)
{
    return controller.BackupStatus()
        .value_or(QVariantMap())
        .value(QStringLiteral("Status"))
        .toString();
}

// Runs one control command and logs what the tool said; a failure gets its exit status
// logged too, because the tool's own words may not say that it failed.
TaskResult runControlCommand(HWAppDelegate &controller, const QString &command,
                             const QString &logName)
{
    const TaskResult result = controller.runScriptTask({command}, true);
    Log &log = controller.platform.log;
    log.info(
        lcToolClient(),
        QStringLiteral("%1 returned: %2").arg(logName, QString::fromUtf8(result.output).trimmed()));
    if (!result.succeeded())
        log.info(lcToolClient(), QStringLiteral("%1 failed with exit status %2")
                                     .arg(command)
                                     .arg(qint64(result.exitStatus)));
    return result;
}

// Keeps one step of history so that a cancel can take the recorded start back.
void recordBackupStart(HWAppDelegate &controller)
{
    UserDefaults &defaults = controller.platform.defaults;
    controller.lastBackupDate = defaults.dateForKey(PreferenceKey::LastBackup);
    defaults.setDate(controller.platform.clock.now(), PreferenceKey::LastBackup);
}

// The latest start recorded nothing: a cancel then has nothing of this process to give back.
void forgetBackupDateForCancel(HWAppDelegate &controller)
{
    controller.lastBackupDate = QDateTime();
}

AlertSpec startBackupByHandAlert()
{
    AlertSpec alert;
    alert.message = QStringLiteral("Please start Backup now");
    alert.defaultButton = QStringLiteral("I started a Backup");
    alert.alternateButton = QStringLiteral("I want to skip this Backup");
    alert.informativeText = QStringLiteral(
        "Now is the time to start a Time Machine backup.\n\nTherefore you can click on the Time "
        "Machine Icon in your Menu Bar and then hit the \"Start Backup Now\" Button.\n\n\nIf you "
        "want this to be handled by Brindlewick, please go to Brindlewick -> Preferences -> "
        "About -> Install Helper Script\n");
    alert.icon = HWAppDelegate::applicationIconImage();
    return alert;
}

} // namespace

void HWAppDelegate::runTimeMachineBackup()
{
    if (!FoundScript) {
        // The scheduler keeps ticking while the alert is open: one alert asks for them all.
        if (fallbackAlertOpen)
            return;
        QScopedValueRollback<bool> alertOpen(fallbackAlertOpen, true);
        const bool startedByHand =
            platform.alert.runModal(startBackupByHandAlert()) == Alert::DefaultButton;
        backupHealth->backupDueWithoutTool(startedByHand, scriptURL.toLocalFile());
        if (startedByHand) {
            recordBackupStart(*this);
            resetMinutesUntilNextBackup();
            settingsWindow->showLastBackupDate();
        } else {
            resetMinutesUntilNextBackup();
        }
        updateStatus();
        return;
    }

    if (backupStatusText(*this) != QLatin1String("Idle"))
        return;
    // A failed start records nothing, yet the countdown still restarts so that a broken
    // tool is not asked again every minute. A cancel after it leaves the date as it is now,
    // not the one an earlier start kept.
    const TaskResult started =
        runControlCommand(*this, QStringLiteral("startbackup"), QStringLiteral("startbackup"));
    // A disk that is away makes the start wait for it, which is no failure.
    if (!diskWait->startEnded(started))
        backupHealth->startRequestEnded(started, scriptURL.toLocalFile());
    if (started.succeeded())
        recordBackupStart(*this);
    else
        forgetBackupDateForCancel(*this);
    resetMinutesUntilNextBackup();
    settingsWindow->showLastBackupDate();
    updateStatus();
}

void HWAppDelegate::cancelTimeMachineBackup()
{
    if (!FoundScript)
        return;
    const QVariantMap status = BackupStatus().value_or(QVariantMap());
    if (status.value(QStringLiteral("Status")).toString() != QLatin1String("Running"))
        return;
    // A check of the backups stops like a backup, but the backup before it stays made.
    const bool checking = status.value(QStringLiteral("BackupPhase")).toString() ==
                          QLatin1String("VerifyingChecksums");
    // Only a backup that really stopped gives back the start this process recorded; one
    // started before a restart or by another program leaves the stored date alone.
    if (runControlCommand(*this, QStringLiteral("stopbackup"), QStringLiteral("cancelbackup"))
            .succeeded() &&
        !checking && lastBackupDate.isValid()) {
        platform.defaults.setDate(lastBackupDate, PreferenceKey::LastBackup);
        lastBackupDate = QDateTime();
    }
    settingsWindow->showLastBackupDate();
    updateStatus();
}

void HWAppDelegate::onBackupCommandTriggered()
{
    // The command cancels while the menu shows a running backup, and starts one otherwise.
    if (showsRunningBackup)
        cancelTimeMachineBackup();
    else
        runTimeMachineBackup();
}

void HWAppDelegate::onBrowseTriggered()
{
    if (backupBrowser) {
        backupBrowser->browse();
        return;
    }
    platform.workspace.launchApplication(timeMachineApplication());
}
