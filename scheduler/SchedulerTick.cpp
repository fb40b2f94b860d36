#include "app/HWAppDelegate.h"

#include "scheduler/CatchUp.h"
#include "scheduler/DiskWait.h"
#include "scheduler/StartConditions.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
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

} // namespace

void HWAppDelegate::updateBackupScheduler(bool trigger)
{
    // What a sleep skipped or a held request still owes is one request at this tick, made
    // below unless a rule asks anyway. A sleep also shortens the countdown read next.
    bool owed = false;
    if (trigger) {
        catchUp->ticked();
        const bool missed = catchUp->takeMissedRequest();
        const bool diskBack = diskWait->takeReturnedRequest();
        owed = startConditions->takeOwedRequest() || missed || diskBack;
    }

    // A scheduled start request; a condition may hold it back to a later tick. Held, only a
    // fixed hour or what this tick owes stays owed: the interval and idle rules decide again.
    int requests = 0;
    bool held = false;
    const auto startRequest = [this, &requests, &held, owed](bool fixedHour) {
        ++requests;
        if (startConditions->admit(fixedHour || owed))
            runTimeMachineBackup();
        else
            held = true;
    };

    // Every value is read before a start request: a request may wait on an alert while
    // nested ticks run, and this tick then finishes with what it saw.
    const QDateTime now = platform.clock.now();
    idleTime = getIdleTime();
    const qint64 idleMinutes = idleTime / 60;
    UserDefaults &defaults = platform.defaults;
    const qint64 minutes = minutesValue(defaults, PreferenceKey::MinutesUntilNextBackup);
    const QString andOr = defaults.stringForKey(PreferenceKey::AndOr);
    const qint64 idleThreshold = minutesValue(defaults, PreferenceKey::IdleTime);
    const std::pair<qint64, QString> fixedHours[] = {
        {defaults.integerForKey(PreferenceKey::Time1), QStringLiteral("Time1String")},
        {defaults.integerForKey(PreferenceKey::Time2), QStringLiteral("Time2String")}};

    IntervalPlan plan = planInterval(minutes, andOr, idleThreshold, idleMinutes, trigger);
    if (trigger && plan.startRequest)
        startRequest(false);
    // A held request keeps the countdown at 0.
    if (trigger && minutes != 0 && minutes != -1 && !held)
        defaults.setInteger(minutes - 1, PreferenceKey::MinutesUntilNextBackup);

    qint64 dynamic = plan.countdown;
    if (plan.ifIdle) {
        if (plan.countdown == 0 || plan.countdown == -1) {
            dynamic = plan.shortfall;
        } else {
            dynamic = minimumNotMinusOne(plan.countdown, plan.shortfall);
            plan.ifIdle = dynamic == plan.shortfall;
        }
    }

    const TimeFormatter timeStyle;
    qint64 fixed = -1;
    for (const auto &[hour, label] : fixedHours) {
        if (hour == -1)
            continue;
        const QString hourText = QString::asprintf("%02lli:00", hour);
        fixed = minimumNotMinusOne(fixed, calculateMinutesUntilTime(hourText));
        const QString hourShown =
            timeStyle.stringFromDate(naturalDateReader.dateFromString(hourText));
        platform.log.debug(lcScheduler(),
                           QStringLiteral("%1: %2\tTimeCompareString: %3")
                               .arg(label, hourShown, timeStyle.stringFromDate(now)));
        if (trigger && now.time().hour() == hour && now.time().minute() == 0)
            startRequest(true);
    }
    if (owed && requests == 0)
        startRequest(true);
    if (trigger && requests == 0)
        startConditions->tickWithoutRequest();
    platform.log.debug(lcScheduler(),
                       QStringLiteral("Fixed: %1\tDynamic: %2").arg(fixed).arg(dynamic));

    const qint64 nearest = minimumNotMinusOne(dynamic, fixed);
    if (const QString waiting = startConditions->waitingLine(); !waiting.isEmpty()) {
        nextBackupDateMenuString = waiting;
    } else if (nearest == -1) {
        nextBackupDateMenuString = QStringLiteral("Next Backup: Automatic Backup not Active");
    } else {
        nextBackupDate = calculateNextBackupDate(nearest);
        const QString dateText = dateFormatter
                                     ? dateFormatter->stringFromDate(nextBackupDate)
                                     : DateFormatter(platform.clock).stringFromDate(nextBackupDate);
        if (plan.ifIdle && nearest != fixed)
            nextBackupDateMenuString = QStringLiteral("Next Backup: %1 (if Idle)").arg(dateText);
        else if (nearest == 0)
            nextBackupDateMenuString = QStringLiteral("Next Backup: in less than one Minute");
        else
            nextBackupDateMenuString = QStringLiteral("Next Backup: %1").arg(dateText);
    }
    platform.log.debug(lcScheduler(),
                       QStringLiteral("MenuString: %1").arg(nextBackupDateMenuString));
}

void HWAppDelegate::updateBackupSchedulerWithTrigger()
{
    updateBackupScheduler(true);
}

void HWAppDelegate::updateBackupSchedulerNoTrigger()
{
    updateBackupScheduler(false);
}

qint64 HWAppDelegate::minimumNotMinusOne(qint64 first, qint64 second)
{
    if (first == -1)
        return second;
    if (second == -1)
        return first;
    return std::min(first, second);
}
