/*
 * Measures stretches without ticks and books what they cost the schedule. Launch, wake and a late
 * tick lead into one routine; they differ in where the gap starts and in whether the running tick
 * counts a minute itself. The shortened countdown goes straight to the preferences, while a missed
 * fixed hour sets a flag in memory for the scheduler to take at a tick. So a tick must be reported
 * here before the scheduler takes that flag and reads the countdown.
 */
#include "scheduler/CatchUp.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 wakeGapSeconds = 120;
constexpr qint64 persistEverySeconds = 60;

QString hourText(const QDateTime &date)
{
    return QString::asprintf("%02d:00", date.toLocalTime().time().hour());
}

} // namespace

CatchUp::CatchUp(UserDefaults &defaults, const Clock &clock, Log &log)
    : defaults(defaults), clock(clock), log(log)
{
}

void CatchUp::launched()
{
    const QDateTime stored = defaults.dateForKey(PreferenceKey::LastTick);
    if (stored.isValid())
        catchUpSince(stored, 0);
    previousTick = clock.now();
}

void CatchUp::woke()
{
    if (previousTick.isValid())
        catchUpSince(previousTick, 0);
    // Closes the gap; otherwise the next tick would find it again and shorten the countdown twice.
    previousTick = clock.now();
}

void CatchUp::ticked()
{
    const QDateTime now = clock.now();
    // The tick lowers the countdown by one minute itself.
    if (previousTick.isValid() && previousTick.msecsTo(now) / 1000 > wakeGapSeconds)
        catchUpSince(previousTick, 1);
    previousTick = now;

    // A stored date ahead of the clock is replaced at once; after a clock set back an hour,
    // nothing would otherwise be written until it caught up.
    const QDateTime stored = defaults.dateForKey(PreferenceKey::LastTick);
    if (!stored.isValid() || stored > now || stored.msecsTo(now) / 1000 >= persistEverySeconds)
        defaults.setDate(now, PreferenceKey::LastTick);
}

bool CatchUp::takeMissedRequest()
{
    return std::exchange(missedRequest, false);
}

void CatchUp::catchUpSince(const QDateTime &since, qint64 minutesCountedByTick)
{
    // Callers move previousTick on even when this is off, so switching it on later does not reach
    // back over earlier gaps in the same run.
    if (!defaults.boolForKey(PreferenceKey::CatchUpMissedBackups))
        return;
    const QDateTime now = clock.now();
    const qint64 gapMinutes = since.msecsTo(now) / 1000 / 60;
    const QString prefix = QStringLiteral("Catch-up after %1 minutes: ").arg(gapMinutes);
    if (now < since) {
        log.info(lcScheduler(),
                 prefix + QStringLiteral("the clock went back, nothing to catch up"));
        return;
    }

    QStringList decisions;
    const QDateTime missed = latestMissedFixedHour(since, now);
    if (missed.isValid()) {
        missedRequest = true;
        decisions
            << QStringLiteral("missed the %1 backup, one start request").arg(hourText(missed));
    }
    const qint64 countdown = defaults.integerForKey(PreferenceKey::MinutesUntilNextBackup);
    const qint64 reduction = gapMinutes - minutesCountedByTick;
    if (countdown > 0 && reduction > 0) {
        // Stops at 0, meaning due, since -1 would read as an unused interval. With 30 left, a tick
        // 10 minutes late takes off 9 here, giving 21, and then 1 itself.
        const qint64 reduced = std::max<qint64>(0, countdown - reduction);
        defaults.setInteger(reduced, PreferenceKey::MinutesUntilNextBackup);
        decisions << QStringLiteral("countdown %1 -> %2 minutes").arg(countdown).arg(reduced);
    }
    if (decisions.isEmpty())
        decisions << QStringLiteral("nothing missed");
    log.info(lcScheduler(), prefix + decisions.join(QStringLiteral(", ")));
}

QDateTime CatchUp::latestMissedFixedHour(const QDateTime &since, const QDateTime &now) const
{
    const QDateTime lastBackup = defaults.dateForKey(PreferenceKey::LastBackup);
    QDateTime latest;
    for (const QString &key : {PreferenceKey::Time1, PreferenceKey::Time2}) {
        const qint64 hour = defaults.integerForKey(key);
        if (hour < 0 || hour > 23)
            continue;
        // The latest such minute that has ended: today's, else yesterday's; a day without
        // the hour (a daylight-saving jump) is passed over.
        for (int daysBack = 0; daysBack <= 2; ++daysBack) {
            const QDateTime start(now.toLocalTime().date().addDays(-daysBack), QTime(int(hour), 0));
            if (!start.isValid() || start.addSecs(60) > now)
                continue;
            if (since < start && !(lastBackup.isValid() && lastBackup >= start) &&
                (!latest.isValid() || start > latest))
                latest = start;
            // One occurrence per hour is enough: if it precedes the gap or a backup since covers
            // it, the same holds for earlier days.
            break;
        }
    }
    return latest;
}
