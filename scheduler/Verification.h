#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class Clock;
class Log;
class PowerSource;
class UserDefaults;

// Checks that the backups read back ("tmutil verifychecksums"): after a backup that ended
// well, once "VerifyEveryDays" days have passed since the last check (or none was made yet),
// and only on mains power. The check runs apart from this program, which learns of it, and of
// how it ended, from the status.
class Verification
{
public:
    // Starts the tool with these arguments without waiting for it; whether it started.
    using Launch = std::function<bool(const QStringList &arguments)>;

    Verification(UserDefaults &defaults, const Clock &clock, PowerSource &powerSource, Log &log,
                 bool toolIsStandIn, Launch launch);

    // Every status refresh (nothing: no tool).
    void statusRefreshed(const std::optional<QVariantMap> &record);

private:
    bool due(const QVariantMap &record, const QDateTime &now);

    UserDefaults &defaults;
    const Clock &clock;
    PowerSource &powerSource;
    Log &log;
    bool toolIsStandIn;
    Launch launch;
    std::optional<QDateTime> seenResultDate; // nothing: no status read yet
};
