#include "scheduler/ScheduleArithmetic.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/SaturatingArithmetic.h"

#include <algorithm>

namespace {

// Whole seconds between two instants, the fraction dropped: elapsed time, so a day across a
// daylight-saving change counts its 23 or 25 hours.
qint64 secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return from.msecsTo(to) / 1000;
}

} // namespace

ScheduleArithmetic::ScheduleArithmetic(const Clock &clock, Log &log)
    : clock(clock), log(log), dateReader(clock)
{
}

qint64 ScheduleArithmetic::minutesUntilTime(const QString &time) const
{
    const QDateTime now = clock.now();
    const QDateTime today = dateReader.dateFromString(QStringLiteral("today %1").arg(time));
    // A time of day that cannot be read (a hand-edited hour such as 25) plans nothing.
    if (!today.isValid())
        return -1;
    qint64 seconds = secondsBetween(now, today);
    if (seconds <= -60) {
        const QDateTime tomorrow =
            dateReader.dateFromString(QStringLiteral("tomorrow %1").arg(time));
        seconds = secondsBetween(now, tomorrow);
    }
    const qint64 minutes = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
    log.debug(lcScheduler(), QStringLiteral("Delta minutes: %1").arg(minutes));
    return minutes;
}

QDateTime ScheduleArithmetic::nextBackupDate(qint64 minutes) const
{
    const QDateTime now = clock.now();
    // Past the start of a minute, the plan counts from the next whole minute.
    const qint64 offset = now.time().second() > 0 ? saturatingAdd(minutes, 1) : minutes;
    // Hand-edited countdowns of millions of years end at the last minute a date can show.
    QDateTime earliest = now;
    earliest.setDate(QDate(1, 1, 1));
    QDateTime latest = now;
    latest.setDate(QDate(9999, 12, 31));
    latest.setTime(QTime(23, 59));
    const qint64 bounded = std::clamp(offset, now.secsTo(earliest) / 60, now.secsTo(latest) / 60);
    return now.addSecs(bounded * 60);
}

qint64 ScheduleArithmetic::minimumNotMinusOne(qint64 first, qint64 second)
{
    if (first == -1)
        return second;
    if (second == -1)
        return first;
    return std::min(first, second);
}
