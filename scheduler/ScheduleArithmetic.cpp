#include "app/HWAppDelegate.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/SaturatingArithmetic.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace {

// Whole seconds between two instants, the fraction dropped: elapsed time, so a day across a
// daylight-saving change counts its 23 or 25 hours.
qint64 secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return from.msecsTo(to) / 1000;
}

} // namespace

qint64 HWAppDelegate::calculateMinutesUntilTime(const QString &time)
{
    const QDateTime now = platform.clock.now();
    const QDateTime today = naturalDateReader.dateFromString(QStringLiteral("today %1").arg(time));
    // A time of day that cannot be read (a hand-edited hour such as 25) plans nothing.
    if (!today.isValid())
        return -1;
    qint64 seconds = secondsBetween(now, today);
    if (seconds <= -60) {
        const QDateTime tomorrow =
            naturalDateReader.dateFromString(QStringLiteral("tomorrow %1").arg(time));
        seconds = secondsBetween(now, tomorrow);
    }
    const qint64 minutes = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
    platform.log.debug(lcScheduler(), QStringLiteral("Delta minutes: %1").arg(minutes));
    return minutes;
}

QDateTime HWAppDelegate::calculateNextBackupDate(qint64 minutes)
{
    const QDateTime now = platform.clock.now();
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

void HWAppDelegate::resetMinutesUntilNextBackup()
{
    platform.defaults.setInteger(platform.defaults.integerForKey(PreferenceKey::BackupTimeInterval),
                                 PreferenceKey::MinutesUntilNextBackup);
}
