/*
 * Checks how the backup scheduler makes up for time that passed without its ticks: after a wake
 * notice, a late tick, a restart or a change of the clock. Each test sets a fake clock and stored
 * settings, launches the app, lets ticks run, and then moves the clock on its own so that the
 * scheduler meets a gap. The outcome is read from the count of start requests, the minute
 * countdown and the "Catch-up" log lines. Settings are written before launch, and the order of
 * clock move, wake notice and pending tick decides which path is tested.
 */
#include "scheduler/BackupScheduler.h"
#include "tests/support/LaunchedApp.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A local time in June 2026; the cases differ only in day and time of day.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 6, day), QTime(hour, minute, second));
}

// How the program learns that time passed without it.
enum class Gap {
    WakeNotice, // the system says that it woke
    TickGap,    // no notice; the first tick comes late
    Restart,    // the program was not running
};

// One row: the settings, the state when the sleep begins, the kind and length of the gap, and what
// must follow.
struct Case
{
    const char *name;
    Gap gap;
    // Hours of the day for the fixed backups; -1 in rows without one.
    qint64 time1, time2;
    qint64 interval;         // -1: no interval backups
    // The value expected at 13:50:30, not the one stored before launch, which is five higher.
    qint64 countdownAtSleep; // with the interval on
    QString andOr;
    // In minutes, compared with idleMinutes; -1 turns the idle rule off.
    qint64 idleThreshold;
    qint64 idleMinutes;
    std::chrono::minutes asleep; // from 13:50:30, just after the 13:50 tick
    QDateTime backupDuringGap;   // invalid: none
    bool catchUpOn;
    qsizetype starts;          // in the three minutes after the gap
    // 60 shows that a start reset the countdown; 0 that a backup is due but held back, as with 3
    // idle minutes where 10 are asked for.
    qint64 countdownAfterTick; // after the first tick after the gap
    QString logged;            // the catch-up line; empty: none at all
};

// Must stay above the table: both are initialized at run time in order of definition, and the rows
// copy it.
const QString off;

// clang-format off
const std::vector<Case> cases = {
    // name                                          gap              T1  T2  interval M   and/or I   idle asleep     backup         on     starts M after logged
    {"a fixed hour slept through",                   Gap::WakeNotice, 14, -1, -1,      -1, "and", -1, 0,   40min,      {},            true,  1,  -1,  "Catch-up after 40 minutes: missed the 14:00 backup, one start request"},
    {"the same found by the late tick",              Gap::TickGap,    14, -1, -1,      -1, "and", -1, 0,   40min,      {},            true,  1,  -1,  "Catch-up after 40 minutes: missed the 14:00 backup, one start request"},
    {"two fixed hours slept through: one request",   Gap::WakeNotice, 14, 15, -1,      -1, "and", -1, 0,   160min,     {},            true,  1,  -1,  "Catch-up after 160 minutes: missed the 15:00 backup, one start request"},
    {"woken inside the fixed minute: the hour starts", Gap::TickGap,  14, -1, -1,      -1, "and", -1, 0,   10min,      {},            true,  1,  -1,  "Catch-up after 10 minutes: nothing missed"},
    {"a backup started since the hour",              Gap::Restart,    14, -1, -1,      -1, "and", -1, 0,   120min,     at(15, 14, 20), true, 0,  -1,  "Catch-up after 120 minutes: nothing missed"},
    {"interval caught up, idle rule off",            Gap::WakeNotice, -1, -1, 60,      10, "and", -1, 0,   120min,     {},            true,  1,  60,  "Catch-up after 120 minutes: countdown 10 -> 0 minutes"},
    {"interval caught up waits for idleness",        Gap::WakeNotice, -1, -1, 60,      10, "and", 10, 3,   120min,     {},            true,  0,  0,   "Catch-up after 120 minutes: countdown 10 -> 0 minutes"},
    {"interval caught up once idle",                 Gap::WakeNotice, -1, -1, 60,      10, "and", 10, 12,  120min,     {},            true,  1,  60,  "Catch-up after 120 minutes: countdown 10 -> 0 minutes"},
    {"countdown lowered by the gap",                 Gap::WakeNotice, -1, -1, 600,     550, "and", -1, 0,  120min,     {},            true,  0,  429, "Catch-up after 120 minutes: countdown 550 -> 430 minutes"},
    // The late tick lowers the countdown by its own minute as every tick does.
    {"countdown lowered by the late tick's gap",     Gap::TickGap,    -1, -1, 600,     550, "and", -1, 0,  120min,     {},            true,  0,  430, "Catch-up after 120 minutes: countdown 550 -> 431 minutes"},
    {"countdown lowered over a restart",             Gap::Restart,    -1, -1, 600,     550, "and", -1, 0,  120min,     {},            true,  0,  429, "Catch-up after 120 minutes: countdown 550 -> 430 minutes"},
    {"a month away, both rules due: one request",    Gap::Restart,    14, 15, 60,      10, "and", -1, 0,   43200min,   {},            true,  1,  60,  "Catch-up after 43200 minutes: missed the 15:00 backup, one start request, countdown 10 -> 0 minutes"},
    {"a short late tick is no wake",                 Gap::TickGap,    -1, -1, 60,      10, "and", -1, 0,   1min,       {},            true,  0,  9,   off},
    {"option off: the sleep is not caught up",       Gap::WakeNotice, 14, -1, 60,      10, "and", -1, 0,   120min,     {},            false, 0,  9,   off},
    {"option off, late tick",                        Gap::TickGap,    14, -1, 60,      10, "and", -1, 0,   120min,     {},            false, 0,  9,   off},
    {"option off, restart",                          Gap::Restart,    14, -1, 60,      10, "and", -1, 0,   120min,     {},            false, 0,  9,   off},
};
// clang-format on

TEST(CatchUp, MissedTimeGivesAtMostOneRequestAndAShorterCountdown)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestPlatform test;
        LaunchedApp app(test);
        // Not used after reopenDefaults() below, so no row depends on this reference outlasting a
        // reopen.
        UserDefaults &defaults = *test.defaults;
        using namespace PreferenceKey;
        defaults.setInteger(c.time1, Time1);
        defaults.setInteger(c.time2, Time2);
        defaults.setInteger(c.interval, BackupTimeInterval);
        // Five ticks before the sleep lower the countdown by five.
        defaults.setInteger(c.interval == -1 ? -1 : c.countdownAtSleep + 5, MinutesUntilNextBackup);
        defaults.setString(c.andOr, AndOr);
        defaults.setInteger(c.idleThreshold, IdleTime);
        defaults.setBool(c.catchUpOn, CatchUpMissedBackups);
        test.idleSource.setIdleSeconds(c.idleMinutes * 60);
        test.clock.setNow(at(15, 13, 45));
        app.launch();
        // Ticks fall at 13:46 to 13:50. The extra half minute starts the sleep between two ticks,
        // so a 10 minute gap ends at 14:00:30, still inside the fixed minute.
        test.runLoop.advance(5min + 30s);
        // Guards the starting point. A failure here leaves the whole test, so the later rows don't
        // run.
        ASSERT_EQ(app.countdown(), c.interval == -1 ? -1 : c.countdownAtSleep);
        ASSERT_EQ(app.starts(), 0);

        if (c.gap == Gap::Restart)
            app.quit();
        // Moves the clock without running the timer, unlike runLoop.advance(); the tick that fell
        // due stays pending.
        test.clock.advance(c.asleep);
        // Written before the relaunch, so the new run finds a backup at 14:20, later than the
        // 14:00 hour, and asks for none.
        if (c.backupDuringGap.isValid())
            defaults.setDate(c.backupDuringGap, LastBackup);
        // The notice comes before the held-back tick, so the catch-up takes the full 120 minutes
        // (550 to 430) and the tick then takes its own (429).
        if (c.gap == Gap::WakeNotice)
            test.sleepMonitor.wake();
        if (c.gap == Gap::Restart) {
            test.reopenDefaults();
            // The catch-up brings 550 to 430; the first tick of the new run comes 60 seconds later
            // and makes it 429.
            app.launch();
            test.runLoop.advance(60s);
        } else {
            test.runLoop.runPending(); // the tick the sleep held back
        }
        // Checked before the next two minutes, whose ticks would lower the countdown further.
        EXPECT_EQ(app.countdown(), c.countdownAfterTick);
        // Gives a second, unwanted request time to show up.
        test.runLoop.advance(2min);
        EXPECT_EQ(app.starts(), c.starts);

        const QStringList catchUpLines = test.log.lines.filter("Catch-up");
        // The whole list is compared, so a repeated catch-up line fails as well.
        if (c.logged.isEmpty())
            EXPECT_EQ(catchUpLines, QStringList());
        else
            EXPECT_EQ(catchUpLines, QStringList{c.logged});
    }
}

// A clock set back must not leave the scheduler waiting for the old time, nor make the hours
// passed again count twice.
TEST(CatchUp, ClockSetBackAndForwardAgainMakesAtMostOneRequest)
{
    TestPlatform test;
    LaunchedApp app(test);
    test.defaults->setInteger(11, PreferenceKey::Time1);
    test.defaults->setInteger(12, PreferenceKey::Time2);
    test.clock.setNow(at(15, 13, 45));
    app.launch();
    test.runLoop.advance(60s);

    // Set back across both fixed hours (the program's timer keeps its own beat), then put
    // right again.
    test.clock.setNow(at(15, 10, 30));
    // From the 13:46 tick to 10:30 is -196 minutes, which is logged without touching the
    // countdown.
    test.sleepMonitor.wake();
    app.controller->backupScheduler->tick();
    // The stored time follows the clock backwards.
    EXPECT_EQ(test.defaults->dateForKey(PreferenceKey::LastTick), at(15, 10, 30));
    test.clock.setNow(at(15, 10, 30, 30));
    app.controller->backupScheduler->tick();
    EXPECT_EQ(app.starts(), 0);
    // The gap runs from the 10:30:30 tick: 196.5 minutes, logged as 196. Both 11:00 and 12:00 lie
    // in it, yet only the later is named and one request made.
    test.clock.setNow(at(15, 13, 47));
    app.controller->backupScheduler->tick();
    test.runLoop.advance(3min);

    EXPECT_EQ(app.starts(), 1);
    EXPECT_EQ(
        test.log.lines.filter("Catch-up"),
        QStringList({"Catch-up after -196 minutes: the clock went back, nothing to catch up",
                     "Catch-up after 196 minutes: missed the 12:00 backup, one start request, "
                     "countdown 57 -> 0 minutes"}));
}

// Launching writes nothing, and a tick 30 seconds after the last write leaves the stored time
// alone.
TEST(CatchUp, LastTickIsWrittenByTimerTicksAtMostOnceAMinute)
{
    TestPlatform test;
    LaunchedApp app(test);
    test.clock.setNow(at(15, 13, 45));
    app.launch();
    EXPECT_FALSE(test.defaults->dateForKey(PreferenceKey::LastTick).isValid());

    test.runLoop.advance(60s);
    EXPECT_EQ(test.defaults->dateForKey(PreferenceKey::LastTick), at(15, 13, 46));
    test.runLoop.advance(30s);
    app.controller->backupScheduler->tick(); // an extra tick at 13:46:30
    app.controller->backupScheduler->updatePlan();
    EXPECT_EQ(test.defaults->dateForKey(PreferenceKey::LastTick), at(15, 13, 46));
    // Completes the minute since 13:46, so the regular tick writes again.
    test.runLoop.advance(30s);
    EXPECT_EQ(test.defaults->dateForKey(PreferenceKey::LastTick), at(15, 13, 47));
}

// The reverse order of the wake notice rows: the late tick has already dealt with the 120 minutes
// when the notice arrives.
TEST(CatchUp, AWakeNoticeAfterTheLateTickCatchesUpNothingTwice)
{
    TestPlatform test;
    LaunchedApp app(test);
    test.defaults->setInteger(14, PreferenceKey::Time1);
    test.clock.setNow(at(15, 13, 45));
    app.launch();
    test.runLoop.advance(5min + 30s);

    test.clock.advance(120min);
    test.runLoop.runPending(); // the tick comes before the notice
    // The clock hasn't moved since that tick, so this gap is 0 minutes: a second log line, but no
    // second request.
    test.sleepMonitor.wake();
    test.runLoop.advance(3min);

    EXPECT_EQ(app.starts(), 1);
    EXPECT_EQ(test.log.lines.filter("Catch-up").size(), 2);
    EXPECT_TRUE(test.log.contains("Catch-up after 0 minutes: nothing missed"));
}

} // namespace
