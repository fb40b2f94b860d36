#pragma once

#include <QDateTime>
#include <QVariantList>
#include <functional>
#include <optional>

class Log;
class NetworkState;
class PowerSource;
class UserDefaults;

// Holds scheduled backups back while the user wants them to wait: on battery
// ("SkipOnBattery") or on a metered network when the next backup would go over the network
// ("SkipOnMeteredNetwork"). A held fixed hour or caught-up request is owed to the following
// ticks until it may start; a held interval or idle request is not: the tick's rules decide it
// again. A backup started by hand is never asked about.
class StartConditions
{
public:
    // The destination records of `destinationinfo -X`, or nothing when unknown.
    using DestinationQuery = std::function<std::optional<QVariantList>()>;

    StartConditions(UserDefaults &defaults, PowerSource &powerSource, NetworkState &networkState,
                    Log &log, DestinationQuery destinations);

    // A scheduled start request: true when it may start now. One held back keeps the
    // countdown, unless it is off, at 0, so that a restart still finds the backup due;
    // owedWhenHeld makes it owed to the following ticks.
    bool admit(bool owedWhenHeld);
    // A tick that made no request: a hold nothing is owed to ends once its condition has
    // cleared, so that the menu shows the schedule's plan again.
    void tickWithoutRequest();
    // Whether a held request is owed to this tick; asking clears it. A backup started
    // meanwhile settles it.
    bool takeOwedRequest();
    // The menu line while a request is held and its option is still on; empty otherwise.
    QString waitingLine() const;

private:
    enum class Reason { None, Battery, MeteredNetwork };
    Reason reasonNow();
    bool nextDestinationIsNetwork();
    void endHold(const QString &why);
    static const char *waitingSource(Reason reason);
    static QString waitingFor(Reason reason);

    UserDefaults &defaults;
    PowerSource &powerSource;
    NetworkState &networkState;
    Log &log;
    DestinationQuery destinations;
    Reason holding = Reason::None;
    QDateTime lastBackupWhenHeld;
    bool owed = false;
};
