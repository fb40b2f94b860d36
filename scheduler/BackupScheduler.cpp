#include "scheduler/BackupScheduler.h"

#include "scheduler/CatchUp.h"
#include "scheduler/DiskWait.h"
#include "scheduler/IdleTime.h"
#include "scheduler/StartConditions.h"
#include "timemachine/ToolClient.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/SaturatingArithmetic.h"
#include "platform/UserDefaults.h"

#include <utility>

namespace {

// A countdown or a minute value below -1 ("not used") can only come from a hand edit: due.
qint64 minutesValue(const UserDefaults &defaults, const QString &key)
{
    const qint64 stored = defaults.integerForKey(key);
    return stored < -1 ? 0 : stored;
}

// What the interval and idle rules make of one tick.
struct IntervalPlan
{
    bool startRequest = false;
    qint64 countdown = -1; // C: the countdown after this tick
    qint64 shortfall = -1; // X: further idle minutes the idle rule needs
    bool ifIdle = false;   // F: the plan waits for the user to become idle
};

IntervalPlan planInterval(qint64 minutes, const QString &andOr, qint64 idleThreshold,
                          qint64 idleMinutes, bool trigger)
{
    IntervalPlan plan;
    const bool idleReached = idleThreshold == -1 || idleMinutes >= idleThreshold;
    const auto waitForIdle = [&] {
        plan.shortfall = saturatingSubtract(idleThreshold, idleMinutes);
        plan.ifIdle = true;
    };

    if (minutes == 0) {
        plan.countdown = 0;
        // A due interval backup with "and" waits for idleness; any other word starts it.
        if (andOr != QLatin1String("and") || idleReached)
            plan.startRequest = true;
        else
            waitForIdle();
        return plan;
    }

    plan.countdown = minutes == -1 ? -1 : (trigger ? minutes - 1 : minutes);
    if (andOr == QLatin1String("or") && idleThreshold != -1) {
        if (idleReached)
            plan.startRequest = true;
        else
            waitForIdle();
    }
    return plan;
}

// The minutes until the interval plan's start; the idle shortfall counts where it is nearer.
qint64 dynamicMinutes(IntervalPlan &plan)
{
    if (!plan.ifIdle)
        return plan.countdown;
    if (plan.countdown == 0 || plan.countdown == -1)
        return plan.shortfall;
    const qint64 dynamic = ScheduleArithmetic::minimumNotMinusOne(plan.countdown, plan.shortfall);
    plan.ifIdle = dynamic == plan.shortfall;
    return dynamic;
}

} // namespace

// The start requests of one tick. Held, only a fixed hour or what this tick owes stays owed:
// the interval and idle rules decide again.
struct BackupScheduler::Requests
{
    bool owed = false;
    int count = 0;
    bool held = false;
};

BackupScheduler::BackupScheduler(const Parts &parts, CatchUp &catchUp,
                                 StartConditions &startConditions, DiskWait &diskWait,
                                 ToolClient &tool, QObject *parent)
    : QObject(parent), defaults(parts.defaults), clock(parts.clock), idleSource(parts.idleSource),
      log(parts.log), catchUp(catchUp), startConditions(startConditions), diskWait(diskWait),
      tool(tool), arithmetic(parts.clock, parts.log), dateFormatter(parts.clock)
{
}

void BackupScheduler::tick()
{
    update(true);
}

void BackupScheduler::updatePlan()
{
    update(false);
}

void BackupScheduler::onSystemWoke()
{
    catchUp.woke();
    update(false);
}

void BackupScheduler::onDiskBack()
{
    // The status tells whether the mounted disk is the one the backup waits for.
    tool.refreshStatus();
    if (diskWait.takeReturnedRequest() && startConditions.admit(true))
        emit backupDue();
}

void BackupScheduler::request(Requests &requests, bool fixedHour)
{
    ++requests.count;
    if (startConditions.admit(fixedHour || requests.owed))
        emit backupDue();
    else
        requests.held = true;
}

void BackupScheduler::update(bool trigger)
{
    // What a sleep skipped or a held request still owes is one request at this tick, made
    // below unless a rule asks anyway. A sleep also shortens the countdown read next.
    Requests requests;
    if (trigger) {
        catchUp.ticked();
        const bool missed = catchUp.takeMissedRequest();
        const bool diskBack = diskWait.takeReturnedRequest();
        requests.owed = startConditions.takeOwedRequest() || missed || diskBack;
    }

    // Every value is read before a start request: a request may wait on an alert while
    // nested ticks run, and this tick then finishes with what it saw.
    const QDateTime now = clock.now();
    const qint64 idleMinutes = idleTimeSeconds(idleSource) / 60;
    const qint64 minutes = minutesValue(defaults, PreferenceKey::MinutesUntilNextBackup);
    const QString andOr = defaults.stringForKey(PreferenceKey::AndOr);
    const qint64 idleThreshold = minutesValue(defaults, PreferenceKey::IdleTime);
    const FixedHours hours = {defaults.integerForKey(PreferenceKey::Time1),
                              defaults.integerForKey(PreferenceKey::Time2)};

    IntervalPlan plan = planInterval(minutes, andOr, idleThreshold, idleMinutes, trigger);
    if (trigger && plan.startRequest)
        request(requests, false);
    // A held request keeps the countdown at 0.
    if (trigger && minutes != 0 && minutes != -1 && !requests.held)
        defaults.setInteger(minutes - 1, PreferenceKey::MinutesUntilNextBackup);

    const qint64 dynamic = dynamicMinutes(plan);
    const qint64 fixed = minutesUntilFixedHours(hours, trigger, now, requests);
    if (requests.owed && requests.count == 0)
        request(requests, true);
    if (trigger && requests.count == 0)
        startConditions.tickWithoutRequest();
    log.debug(lcScheduler(), QStringLiteral("Fixed: %1\tDynamic: %2").arg(fixed).arg(dynamic));
    showPlan(dynamic, fixed, plan.ifIdle);
}

// The minutes until the nearer fixed hour (-1: none); a tick in an hour's first minute asks
// for its backup.
qint64 BackupScheduler::minutesUntilFixedHours(const FixedHours &hours, bool trigger,
                                               const QDateTime &now, Requests &requests)
{
    const std::pair<qint64, QString> fixedHours[] = {{hours[0], QStringLiteral("Time1String")},
                                                     {hours[1], QStringLiteral("Time2String")}};
    const TimeFormatter timeStyle;
    const NaturalDateReader dateReader(clock);
    qint64 fixed = -1;
    for (const auto &[hour, label] : fixedHours) {
        if (hour == -1)
            continue;
        const QString hourText = QString::asprintf("%02lli:00", hour);
        fixed =
            ScheduleArithmetic::minimumNotMinusOne(fixed, arithmetic.minutesUntilTime(hourText));
        const QString hourShown = timeStyle.stringFromDate(dateReader.dateFromString(hourText));
        log.debug(lcScheduler(), QStringLiteral("%1: %2\tTimeCompareString: %3")
                                     .arg(label, hourShown, timeStyle.stringFromDate(now)));
        if (trigger && now.time().hour() == hour && now.time().minute() == 0)
            request(requests, true);
    }
    return fixed;
}

void BackupScheduler::showPlan(qint64 dynamic, qint64 fixed, bool ifIdle)
{
    const qint64 nearest = ScheduleArithmetic::minimumNotMinusOne(dynamic, fixed);
    if (const QString waiting = startConditions.waitingLine(); !waiting.isEmpty()) {
        nextLine = waiting;
    } else if (nearest == -1) {
        nextLine = tr("Next Backup: Automatic Backup not Active");
    } else {
        nextDate = arithmetic.nextBackupDate(nearest);
        const QString dateText = dateFormatter.stringFromDate(nextDate);
        if (ifIdle && nearest != fixed)
            nextLine = tr("Next Backup: %1 (if Idle)").arg(dateText);
        else if (nearest == 0)
            nextLine = tr("Next Backup: in less than one Minute");
        else
            nextLine = tr("Next Backup: %1").arg(dateText);
    }
    log.debug(lcScheduler(), QStringLiteral("MenuString: %1").arg(nextLine));
    emit nextBackupPlanned(nextLine);
}
