#pragma once

#include <QDateTime>

class Clock;
class Log;
class UserDefaults;

// Catches up on scheduled backups that fell into time the program did not tick through: the
// machine slept or the program was not running. It keeps the instant of the latest tick
// ("LastTick") and, when on ("CatchUpMissedBackups"), turns the time since then into at most
// one owed start request and a shorter interval countdown.
class CatchUp
{
public:
    CatchUp(UserDefaults &defaults, const Clock &clock, Log &log);

    // Start-up: the gap since the last tick of an earlier run.
    void launched();
    // The system woke: the gap since the last tick.
    void woke();
    // A timer tick. One that comes more than two minutes after the previous one counts as a
    // wake, since not every system tells. Keeps "LastTick", written at most once a minute.
    void ticked();
    // Whether a missed fixed hour is owed a start request; asking clears it.
    bool takeMissedRequest();

private:
    void catchUpSince(const QDateTime &since, qint64 minutesCountedByTick);
    // The latest minute of a fixed hour that lies wholly after since and before now, with no
    // backup started since it; invalid when there is none.
    QDateTime latestMissedFixedHour(const QDateTime &since, const QDateTime &now) const;

    UserDefaults &defaults;
    const Clock &clock;
    Log &log;
    QDateTime previousTick; // in memory exact; the stored one may lag by a minute
    bool missedRequest = false;
};
