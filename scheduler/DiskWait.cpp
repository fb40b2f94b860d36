#include "scheduler/DiskWait.h"

#include "platform/DiskMonitor.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/UnixTask.h"
#include "timemachine/LastResult.h"

#include <QCoreApplication>

namespace {

// The stand-in's exit status for a start it did not make because the disk is not connected.
constexpr int diskAwayExitStatus = 4;

} // namespace

DiskWait::DiskWait(DiskMonitor &diskMonitor, Log &log, bool toolIsStandIn,
                   StartWhenBack startWhenBack)
    : diskMonitor(diskMonitor), log(log), toolIsStandIn(toolIsStandIn),
      startWhenBack(std::move(startWhenBack))
{
    // Apple's tool waits for its disk by itself.
    if (toolIsStandIn)
        diskMonitor.onMounted([this](const QString &mountPoint) { diskMounted(mountPoint); });
}

DiskWait::~DiskWait()
{
    if (toolIsStandIn)
        diskMonitor.onMounted({});
}

void DiskWait::statusRefreshed(const std::optional<QVariantMap> &record)
{
    // A query without an answer tells nothing about the disk: what was known stands.
    if (record && record->value(QStringLiteral("NoAnswer")).toBool())
        return;
    const bool nowAway =
        toolIsStandIn && record && record->value(QStringLiteral("DestinationAway")).toBool();
    if (nowAway != away)
        log.info(lcScheduler(), nowAway ? QStringLiteral("The backup disk is not connected")
                                        : QStringLiteral("The backup disk is connected again"));
    away = nowAway;
    awayName = nowAway
                   ? oneLineText(record->value(QStringLiteral("DestinationAwayName")).toString())
                   : QString();
}

bool DiskWait::startEnded(const TaskResult &result)
{
    if (!toolIsStandIn || !result.started || result.timedOut ||
        result.exitStatus != diskAwayExitStatus) {
        // A start that went through, or failed for another cause, settles what was owed.
        owed = false;
        return false;
    }
    owed = true;
    away = true;
    return true;
}

bool DiskWait::takeReturnedRequest()
{
    if (!owed || away)
        return false;
    owed = false;
    return true;
}

QString DiskWait::waitingLine() const
{
    if (!away)
        return {};
    return awayName.isEmpty()
               ? QCoreApplication::translate("DiskWait", "Next Backup: waiting for the backup disk")
               : QCoreApplication::translate("DiskWait", "Next Backup: waiting for %1")
                     .arg(awayName);
}

void DiskWait::diskMounted(const QString &mountPoint)
{
    if (!owed)
        return;
    log.info(lcScheduler(), QStringLiteral("A disk was mounted at %1").arg(mountPoint));
    if (startWhenBack)
        startWhenBack();
}
