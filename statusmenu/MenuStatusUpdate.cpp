#include "app/HWAppDelegate.h"

#include "health/BackupHealth.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "scheduler/DiskWait.h"
#include "scheduler/Verification.h"
#include "statistics/CopyStatistics.h"
#include "statusmenu/HealthLine.h"
#include "statusmenu/MenuText.h"
#include "statusmenu/TrayToolTip.h"
#include "statusmenu/StatusImages.h"
#include "timemachine/LastResult.h"
#include "timemachine/PropertyList.h"
#include "timemachine/ToolClient.h"

#include <algorithm>
#include <utility>

namespace {

// onBackupCommandTriggered tells a start from a cancel by this very title.
const QString cancelTitle = QStringLiteral("Cancel currently running Backup");
const QString stoppingTitle = QStringLiteral("Backup stopping...");
// Set on the time-remaining line once this backup has given an estimate.
const char *const estimateShownKey = "estimateShown";

// Lines can carry a destination's name: an `&` in it is no mnemonic mark.
void setTitle(QAction *item, const QString &title)
{
    if (item)
        item->setText(menuItemText(title));
}

void showLine(QAction *line, const QString &title)
{
    if (!line)
        return;
    line->setText(menuItemText(title));
    line->setVisible(true);
}

void showImages(HWAppDelegate &controller, const StatusImagePair &pair)
{
    if (controller.statusItem)
        setStatusImages(*controller.statusItem, pair);
}

// The menu can open before start-up has made the formatters (during a launch dialog); a
// formatter made the same way stands in until then.
QString formatBytes(const HWAppDelegate &controller, qint64 count)
{
    if (controller.byteFormatter)
        return controller.byteFormatter->stringFromByteCount(count);
    return ByteFormatter().stringFromByteCount(count);
}

QString formatDate(const HWAppDelegate &controller, const QDateTime &date)
{
    if (controller.dateFormatter)
        return controller.dateFormatter->stringFromDate(date);
    return DateFormatter(controller.platform.clock).stringFromDate(date);
}

std::optional<QVariantMap> progressRecord(const QVariantMap &status)
{
    const QVariant progress = status.value(QStringLiteral("Progress"));
    if (progress.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return progress.toMap();
}

qint64 progressValue(const std::optional<QVariantMap> &progress, const QString &key)
{
    return progress ? propertyListInteger(progress->value(key)) : 0;
}

// Truncated toward zero; a value out of range or not a number must not reach the cast.
qint64 percentTimes100(const QVariant &percent)
{
    return propertyListInteger(QVariant(percent.toDouble() * 100.0));
}

void showLastAndNextBackup(HWAppDelegate &controller)
{
    const QDateTime lastBackup = controller.platform.defaults.dateForKey(PreferenceKey::LastBackup);
    const QString dateText = lastBackup == LastBackupSentinelDate()
                                 ? QStringLiteral("-")
                                 : formatDate(controller, lastBackup);
    showLine(controller.StatusLine3, QStringLiteral("Last Backup initiated: %1").arg(dateText));
    // No next backup is promised while the tool names no destination.
    if (!controller.nextBackupDateMenuString.isEmpty() &&
        !controller.backupHealth->destinationMissing()) {
        // A disk that is away is known at each refresh, not only at the tick.
        const QString waiting = controller.diskWait->waitingLine();
        showLine(controller.StatusLine4,
                 waiting.isEmpty() ? controller.nextBackupDateMenuString : waiting);
        controller.HideUnusedStatusLines(5);
    } else {
        controller.HideUnusedStatusLines(4);
    }
    if (controller.RunTimeMachineItem)
        controller.RunTimeMachineItem->setEnabled(true);
}

void showCopying(HWAppDelegate &controller, const QVariantMap &status)
{
    setTitle(controller.StatusLine2, QStringLiteral("Copying Data ..."));
    // A percentage of -1 carries no news: the earlier progress line stays.
    const qint64 percent = percentTimes100(status.value(QStringLiteral("Percent")));
    if (percent != -100)
        showLine(controller.StatusLine3,
                 QStringLiteral("Progress: %1 %").arg(std::clamp<qint64>(percent, 0, 100)));

    const std::optional<QVariantMap> progress = progressRecord(status);
    if (!progress) {
        controller.HideUnusedStatusLines(4);
        return;
    }
    const qint64 files = progressValue(progress, QStringLiteral("files"));
    const qint64 totalFiles = progressValue(progress, QStringLiteral("totalFiles"));
    const qint64 bytes = progressValue(progress, QStringLiteral("bytes"));
    const qint64 totalBytes = progressValue(progress, QStringLiteral("totalBytes"));
    const qint64 timeRemaining = progressValue(progress, QStringLiteral("TimeRemaining"));

    showLine(controller.StatusLine4,
             QStringLiteral("Files Copied: %1 of %2").arg(files).arg(totalFiles));
    showLine(controller.StatusLine5,
             QStringLiteral("Data Copied: %1 of %2")
                 .arg(formatBytes(controller, bytes), formatBytes(controller, totalBytes)));
    // A negative estimate means none yet: the earlier one stays.
    if (timeRemaining >= 0 && controller.StatusLine6) {
        setTitle(controller.StatusLine6,
                 QStringLiteral("Time Remaining: %1 Seconds").arg(timeRemaining));
        controller.StatusLine6->setProperty(estimateShownKey, true);
    }
    // Unknown so far in this backup (-1 until restic has an estimate): no line rather than
    // an earlier backup's.
    if (controller.StatusLine6)
        controller.StatusLine6->setVisible(
            controller.StatusLine6->property(estimateShownKey).toBool());

    controller.statistics->sampleCopied(files, bytes);
}

void showTotals(HWAppDelegate &controller, const QVariantMap &status, const QString &phaseTitle)
{
    const std::optional<QVariantMap> progress = progressRecord(status);
    setTitle(controller.StatusLine2, phaseTitle);
    showLine(controller.StatusLine3,
             QStringLiteral("Files Copied: %1")
                 .arg(progressValue(progress, QStringLiteral("totalFiles"))));
    showLine(
        controller.StatusLine4,
        QStringLiteral("Data Copied: %1")
            .arg(formatBytes(controller, progressValue(progress, QStringLiteral("totalBytes")))));
    controller.HideUnusedStatusLines(5);
}

// A phase this program has no words for, readable: "FindingChanges" gives "Finding Changes".
// Anything but letters and digits separates words, so no menu markup gets through.
QString readablePhase(const QString &phase)
{
    const qsizetype longestReadable = 40;
    QString words;
    for (qsizetype at = 0; at < phase.size(); ++at) {
        const QChar character = phase[at];
        const bool wordCharacter = character.isLetterOrNumber() && character.unicode() < 128;
        // A word starts at a capital after a small letter, or at the last capital of a run
        // that a small letter follows ("APFSSnapshots").
        const bool startsWord =
            wordCharacter && character.isUpper() && at > 0 &&
            (phase[at - 1].isLower() ||
             (phase[at - 1].isUpper() && at + 1 < phase.size() && phase[at + 1].isLower()));
        if (startsWord)
            words += u' ';
        words += wordCharacter ? character : u' ';
    }
    words = words.simplified();
    return words.size() <= longestReadable ? words : QString();
}

// A backup under way in a phase without its own lines: after another state the lines of that
// state would contradict the busy image, so they go; a running backup's lines stay.
void showOtherPhase(HWAppDelegate &controller, const QString &phase, bool wasRunning)
{
    const QString words = readablePhase(phase);
    setTitle(controller.StatusLine2, words.isEmpty() ? QStringLiteral("Backup under way ...")
                                                     : words + QStringLiteral(" ..."));
    if (!wasRunning)
        controller.HideUnusedStatusLines(3);
}

void showPhase(HWAppDelegate &controller, const QVariantMap &status, bool wasRunning)
{
    const QString phase = status.value(QStringLiteral("BackupPhase")).toString();
    if (phase == QLatin1String("Starting")) {
        setTitle(controller.StatusLine2, QStringLiteral("Starting Backup ..."));
    } else if (phase == QLatin1String("Copying")) {
        showCopying(controller, status);
    } else if (phase == QLatin1String("Finishing")) {
        showTotals(controller, status, QStringLiteral("Finishing ..."));
    } else if (phase == QLatin1String("ThinningPostBackup")) {
        showTotals(controller, status, QStringLiteral("Cleaning Up ..."));
    } else if (phase == QLatin1String("VerifyingChecksums")) {
        setTitle(controller.StatusLine2, QStringLiteral("Checking Backups ..."));
        controller.HideUnusedStatusLines(3);
    } else if (phase == QLatin1String("MountingBackupVol")) {
        setTitle(controller.StatusLine2, QStringLiteral("Mounting Backup Volume ..."));
        controller.HideUnusedStatusLines(3);
    } else {
        showOtherPhase(controller, phase, wasRunning);
    }
}

// The tray item's tooltip, set only when it reads differently: panels are told of each change.
void showToolTip(HWAppDelegate &controller, TrayState state, const std::optional<LastResult> &result)
{
    if (!controller.statusItem)
        return;
    QDateTime last = result && result->endedWell() ? result->date
                     : result                      ? result->lastSuccess
                                                   : QDateTime();
    if (!last.isValid()) {
        last = controller.platform.defaults.dateForKey(PreferenceKey::LastBackup);
        if (last == LastBackupSentinelDate())
            last = QDateTime();
    }
    if (last.isValid())
        state.lastBackup = formatDate(controller, last);
    state.healthLine = controller.healthLine->text();
    state.nextBackupLine = controller.backupHealth->destinationMissing()
                               ? QString()
                               : controller.nextBackupDateMenuString;
    const QString tip = trayToolTip(trayToolTipText(state));
    if (controller.statusItem->toolTip() != tip)
        controller.statusItem->setToolTip(tip);
}

std::optional<qint64> shownPercent(const QVariantMap &status)
{
    if (status.value(QStringLiteral("BackupPhase")).toString() != QLatin1String("Copying"))
        return std::nullopt;
    const qint64 percent = percentTimes100(status.value(QStringLiteral("Percent")));
    if (percent == -100)
        return std::nullopt;
    return std::clamp<qint64>(percent, 0, 100);
}

} // namespace

bool HWAppDelegate::updateMenuStatus()
{
    const std::optional<QVariantMap> record = toolClient->refreshStatus();
    const QString status =
        record ? record->value(QStringLiteral("Status")).toString() : QStringLiteral("NoScript");
    const bool answered = record && !record->value(QStringLiteral("NoAnswer")).toBool();
    const std::optional<LastResult> result =
        answered ? readLastResult(record->value(QStringLiteral("LastResult")), platform.clock.now())
                 : std::nullopt;

    if (status == QLatin1String("NoScript")) {
        showsRunningBackup = false;
        showImages(*this, idleImagesFor(*backupHealth));
        setTitle(StatusLine2, QStringLiteral("-"));
        showLastAndNextBackup(*this);
        statistics->backupIdle(std::nullopt);
        showToolTip(*this, {}, result);
        return false;
    }
    if (status == QLatin1String("Idle")) {
        showsRunningBackup = false;
        showImages(*this, idleImagesFor(*backupHealth));
        setTitle(RunTimeMachineItem, QStringLiteral("Create Backup now"));
        setTitle(StatusLine2, QStringLiteral("No Backup running"));
        showLastAndNextBackup(*this);
        // No answer: the running backup may still run; its counts neither end nor reset.
        if (answered)
            statistics->backupIdle(result);
        showToolTip(*this, {}, result);
        return true;
    }
    if (status == QLatin1String("Running")) {
        statistics->backupRunning(result);
        // Only a running backup gives the command this title.
        const bool wasRunning = std::exchange(showsRunningBackup, true);
        // An estimate of an earlier backup says nothing of this one.
        if (!wasRunning && StatusLine6)
            StatusLine6->setProperty(estimateShownKey, false);
        showImages(*this, busyStatusImages());
        setTitle(RunTimeMachineItem, cancelTitle);
        showPhase(*this, *record, wasRunning);
        if (RunTimeMachineItem)
            RunTimeMachineItem->setEnabled(true);
        showToolTip(*this, {TrayState::Activity::Running, shownPercent(*record)}, result);
        return true;
    }
    if (status == QLatin1String("Stopping")) {
        showsRunningBackup = false;
        showImages(*this, busyStatusImages());
        setTitle(RunTimeMachineItem, stoppingTitle);
        setTitle(StatusLine2, stoppingTitle);
        HideUnusedStatusLines(3);
        if (RunTimeMachineItem)
            RunTimeMachineItem->setEnabled(false);
        showToolTip(*this, {TrayState::Activity::Stopping}, result);
        return false;
    }
    return false;
}

void HWAppDelegate::HideUnusedStatusLines(qint64 firstLineToHide)
{
    const QPointer<QAction> lines[] = {StatusLine2, StatusLine3, StatusLine4, StatusLine5,
                                       StatusLine6};
    // Unsigned, so that a first line below 2 wraps past the end and hides nothing.
    for (quint64 position = quint64(firstLineToHide) - 2; position < std::size(lines); ++position) {
        if (lines[position])
            lines[position]->setVisible(false);
    }
}
