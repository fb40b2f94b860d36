#pragma once

#include "platform/Formatters.h"
#include "scheduler/ScheduleArithmetic.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>

class CatchUp;
class Clock;
class DiskWait;
class IdleSource;
class Log;
class StartConditions;
class ToolClient;
class UserDefaults;

// Decides when a backup is due. Each minute's tick counts the interval down
// ("MinutesUntilNextBackup"), applies the idle rule ("IdleTime", "AndOr") and the fixed hours
// ("Time1", "Time2"), adds what catch-up, a held request or a returned disk owes, and lets the
// start conditions hold a request back. Every tick, and every new plan without one, gives the
// menu's "Next Backup: ..." line.
class BackupScheduler : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        UserDefaults &defaults;
        const Clock &clock;
        IdleSource &idleSource;
        Log &log;
    };

    BackupScheduler(const Parts &parts, CatchUp &catchUp, StartConditions &startConditions,
                    DiskWait &diskWait, ToolClient &tool, QObject *parent = nullptr);

    // The minute timer's tick: counts down and asks for the backups that are due.
    void tick();
    // The plan again after a change of the rules, asking for nothing.
    void updatePlan();
    // The system woke: catch up on what its sleep skipped, then show the new plan.
    void onSystemWoke();
    // A disk was mounted while a start waited for its disk.
    void onDiskBack();

    // Empty until the first plan.
    QString nextBackupLine() const { return nextLine; }
    // Invalid until a plan named a date.
    QDateTime nextBackupDate() const { return nextDate; }

signals:
    // A backup is due now. Connected directly: the tick goes on once the start is done, and
    // ticks may run meanwhile while the start waits on an alert.
    void backupDue();
    // The menu's line for the next backup, after every tick and plan.
    void nextBackupPlanned(const QString &line);

private:
    struct Requests;
    using FixedHours = std::array<qint64, 2>; // "Time1", "Time2"
    void update(bool trigger);
    void request(Requests &requests, bool fixedHour);
    qint64 minutesUntilFixedHours(const FixedHours &hours, bool trigger, const QDateTime &now,
                                  Requests &requests);
    void showPlan(qint64 dynamic, qint64 fixed, bool ifIdle);

    UserDefaults &defaults;
    const Clock &clock;
    IdleSource &idleSource;
    Log &log;
    CatchUp &catchUp;
    StartConditions &startConditions;
    DiskWait &diskWait;
    ToolClient &tool;
    ScheduleArithmetic arithmetic;
    DateFormatter dateFormatter;
    QString nextLine;
    QDateTime nextDate;
};
