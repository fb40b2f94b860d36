#pragma once

#include "platform/NaturalDateReader.h"

#include <QDateTime>
#include <QString>

class Clock;
class Log;

// The schedule's arithmetic on local wall-clock time: minutes until a time of day and the date
// a number of minutes from now gives. "-1" stands for "not used" throughout.
class ScheduleArithmetic
{
public:
    ScheduleArithmetic(const Clock &clock, Log &log);

    // Whole minutes, rounded up, until the next "HH:MM"; one that passed less than a minute
    // ago is still today's. -1 when the text reads as no time of day.
    qint64 minutesUntilTime(const QString &time) const;
    // The date the plan shows for a start in so many minutes, within the dates one can show.
    QDateTime nextBackupDate(qint64 minutes) const;
    // The smaller of two values of which either may be -1.
    static qint64 minimumNotMinusOne(qint64 first, qint64 second);

private:
    const Clock &clock;
    Log &log;
    NaturalDateReader dateReader;
};
