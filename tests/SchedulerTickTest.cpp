/*
 * Puts the scheduler into a chosen state through stored preferences, a test clock and a set idle
 * time, makes it tick or only update its plan, and then checks three results: start requests to
 * the fake tool, the stored countdown and the line announced for the menu. The announced lines are
 * collected from a signal and compared with the getter, so the two cannot drift apart. Most state
 * lives in the fixture and is carried from one table row to the next, so each row sets all its
 * inputs anew. A separate test at the end checks which log lines pass the logging rules.
 */
#include "platform/Formatters.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "tests/support/BackupParts.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Unlike every countdown used in the tables, so finding 45 stored proves that the countdown was
// restarted.
const qint64 interval = 45;

QDateTime today(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 6, 15), QTime(hour, minute, second));
}

class SchedulerTick : public testing::Test
{
protected:
    // The signal is connected before any test body runs, so even the first plan is collected. The
    // tool answers that no backup is running and accepts a start.
    SchedulerTick()
    {
        QObject::connect(&scheduler, &BackupScheduler::nextBackupPlanned,
                         [this](const QString &line) { told.append(line); });
        tool.setStatus(propertyListDocument("<key>Running</key><integer>0</integer>"));
        tool.setAnswer({"startbackup"}, "Started\n");
        test.defaults->setInteger(interval, PreferenceKey::BackupTimeInterval);
    }

    // Writes the countdown itself, not the interval it restarts from. A value of -1 switches the
    // countdown or the idle rule off.
    void setRules(qint64 minutes, const QString &andOr, qint64 idleThreshold)
    {
        test.defaults->setInteger(minutes, PreferenceKey::MinutesUntilNextBackup);
        test.defaults->setString(andOr, PreferenceKey::AndOr);
        test.defaults->setInteger(idleThreshold, PreferenceKey::IdleTime);
    }
    void setIdleMinutes(std::optional<qint64> minutes)
    {
        // Idle units are 2^30 ns; 30 extra units show that whole minutes are counted.
        test.idleSource.nanoseconds.reset();
        // For 4 minutes this gives 270 units, which is four and a half minutes and must count as
        // 4. Without a value the source stays empty, which stands for an unreadable idle time.
        if (minutes)
            test.idleSource.nanoseconds = (*minutes * 60 + 30) << 30;
    }
    // The tool always reports Idle, so every start request starts a backup.
    qint64 startRequests() const { return tool.calls().count("startbackup"); }
    qint64 countdown() const
    {
        return test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup);
    }
    QString dated(const QDateTime &date, bool ifIdle = false) const
    {
        const QString text = "Next Backup: " + DateFormatter(test.clock).stringFromDate(date);
        return ifIdle ? text + " (if Idle)" : text;
    }

    // The plan the menu is told; checked against the getter.
    QString planned() const
    {
        // With nothing announced yet, value() yields an empty string, so the comparison fails
        // instead of reading outside the list.
        EXPECT_EQ(told.value(told.size() - 1), scheduler.nextBackupLine());
        return scheduler.nextBackupLine();
    }

    TestPlatform test;
    FakeTmutil tool;
    BackupParts parts{test};
    BackupScheduler &scheduler = parts.scheduler;
    QStringList told;
};

// The two fixed texts carry no date: one for a plan that is due now, the other for when no rule
// yields a time.
const QString soon = "Next Backup: in less than one Minute";
const QString notActive = "Next Backup: Automatic Backup not Active";

// Covers how countdown and idle time combine. With "and" a due countdown still waits for enough
// idleness; with "or" either one is enough, and a start caused by idleness leaves a running
// countdown going. An unknown word makes the idle rule count for nothing.
TEST_F(SchedulerTick, IntervalAndIdleRules)
{
    struct Case
    {
        const char *name;
        qint64 minutes;
        QString andOr;
        qint64 idleThreshold;
        std::optional<qint64> idleMinutes;
        bool trigger;
        QDateTime now;
        qint64 requests;
        qint64 storedCountdown;
        // The planned date, or none for the two fixed texts.
        std::optional<QDateTime> planned;
        bool ifIdle;
        QString fixedText;
    };
    // Worked rows: at 10:15:20 with threshold 10 and 4 idle minutes, 6 are short and the begun
    // minute adds one, so the plan is 10:22:20. With "or", a countdown of 8 drops to 7 and ties
    // with the shortfall 10 - 3 = 7; the tie keeps "(if Idle)". A countdown of 1 that reaches 0
    // under "or" still shows the shortfall, 10:07. After a start the text describes the state that
    // led to it, not the restarted 45 minutes.
    const QDateTime ten = today(10, 0);
    // clang-format off
    const std::vector<Case> cases = {
        // name                                       M   AndOr        I  idle  timer now               req stored    planned            ifIdle text
        {"display form never asks nor counts",        0,  "and",      -1, 0,    false, ten,              0, 0,        {},                false, soon},
        {"display form keeps a running countdown",    5,  "and",      -1, 0,    false, ten,              0, 5,        today(10, 5),      false, {}},
        {"countdown reaches zero: nothing yet",       1,  "and",      -1, 0,    true,  ten,              0, 0,        {},                false, soon},
        {"due, idle rule off: start",                 0,  "and",      -1, 0,    true,  ten,              1, interval, {},                false, soon},
        {"due, idle just reached: start",             0,  "and",      10, 10,   true,  ten,              1, interval, {},                false, soon},
        {"due, not idle enough: wait",                0,  "and",      10, 4,    true,  today(10, 15, 20), 0, 0,       today(10, 22, 20), true,  {}},
        {"due, idle unreadable: wait all of it",      0,  "and",      5,  {},   true,  ten,              0, 0,        today(10, 5),      true,  {}},
        {"due, unknown word: start at once",          0,  "sometimes", 10, 0,   true,  ten,              1, interval, {},                false, soon},
        {"running, unknown word ignores idleness",    30, "sometimes", 10, 12,  true,  ten,              0, 29,       today(10, 29),     false, {}},
        {"off, and, no fixed hours",                  -1, "and",      10, 12,   true,  ten,              0, -1,       {},                false, notActive},
        {"running, or, idle: start, countdown goes on", 30, "or",     10, 12,   true,  ten,              1, 29,       today(10, 29),     false, {}},
        {"running, or, idle shortfall nearer",        30, "or",       10, 3,    true,  ten,              0, 29,       today(10, 7),      true,  {}},
        {"running, or, countdown nearer",             5,  "or",       10, 3,    true,  ten,              0, 4,        today(10, 4),      false, {}},
        {"running, or, tie keeps if idle",            8,  "or",       10, 3,    true,  ten,              0, 7,        today(10, 7),      true,  {}},
        {"countdown hits zero with or",               1,  "or",       10, 3,    true,  ten,              0, 0,        today(10, 7),      true,  {}},
        {"off, or, idle: start each tick",            -1, "or",       10, 12,   true,  ten,              1, interval, {},                false, notActive},
        {"off, or, not idle enough",                  -1, "or",       10, 3,    true,  ten,              0, -1,       today(10, 7),      true,  {}},
        {"off, or, idle rule off",                    -1, "or",       -1, 12,   true,  ten,              0, -1,       {},                false, notActive},
    };
    // clang-format on
    for (const Case &testCase : cases) {
        // Requests are counted per row, so those of the row before must go first.
        tool.clearCalls();
        test.clock.setNow(testCase.now);
        setRules(testCase.minutes, testCase.andOr, testCase.idleThreshold);
        setIdleMinutes(testCase.idleMinutes);

        // updatePlan() renews the text without counting down or asking for a start: a stored 5
        // stays 5, while a tick would make it 4.
        if (testCase.trigger)
            scheduler.tick();
        else
            scheduler.updatePlan();

        EXPECT_EQ(startRequests(), testCase.requests) << testCase.name;
        EXPECT_EQ(countdown(), testCase.storedCountdown) << testCase.name;
        const QString expected =
            testCase.planned ? dated(*testCase.planned, testCase.ifIdle) : testCase.fixedText;
        EXPECT_EQ(planned(), expected) << testCase.name;
        // The logs are not cleared between rows, so the last line is the one that belongs to this
        // row.
        EXPECT_EQ(test.log.lines.last(), "MenuString: " + expected) << testCase.name;
    }
}

// Stored numbers can be anything a 64-bit integer holds. Values below -1 behave as reached, not as
// switched off, and dates too far ahead are held at a last date instead of overflowing.
TEST_F(SchedulerTick, HandEditedValuesFarOutsideSenseNeitherWrapNorStall)
{
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    // The latest date a plan may show; countdowns and idle shortfalls beyond it end here.
    const QDateTime lastMinute(QDate(9999, 12, 31), QTime(23, 59));
    struct Case
    {
        const char *name;
        qint64 minutes;
        QString andOr;
        qint64 idleThreshold;
        std::optional<qint64> idleNanoseconds;
        qint64 requests;
        qint64 storedCountdown;
        std::optional<QDateTime> planned;
        bool ifIdle;
    };
    // Exactly three whole minutes in the idle source's units. The table sets raw nanoseconds
    // because a row also needs a negative idle time: subtracting that from the greatest threshold
    // would exceed the integer range.
    const qint64 threeMinutes = qint64(3 * 60) << 30;
    // clang-format off
    const std::vector<Case> cases = {
        {"countdown just below not-used is due",   -2,    "and", -1,    {},           1, interval, {},              false},
        {"least countdown is due",                 least, "and", -1,    {},           1, interval, {},              false},
        {"greatest countdown ends at the last date", most, "and", -1,   {},           0, most - 1, lastMinute,      false},
        {"idle threshold below not-used is reached", 0,   "and", least, {},           1, interval, {},              false},
        {"greatest idle threshold",                0,     "and", most,  threeMinutes, 0, 0,        lastMinute,      true},
        {"negative idle time from the source",     0,     "and", most,  least,        0, 0,        lastMinute,      true},
        {"countdown nearer than a huge shortfall", 30,    "or",  most,  threeMinutes, 0, 29,       today(10, 29),   false},
    };
    // clang-format on
    for (const Case &testCase : cases) {
        tool.clearCalls();
        test.clock.setNow(today(10, 0));
        setRules(testCase.minutes, testCase.andOr, testCase.idleThreshold);
        test.idleSource.nanoseconds = testCase.idleNanoseconds;

        scheduler.tick();

        EXPECT_EQ(startRequests(), testCase.requests) << testCase.name;
        EXPECT_EQ(countdown(), testCase.storedCountdown) << testCase.name;
        // The rows without a date are all due at once, so one fixed text is enough here.
        const QString expected =
            testCase.planned ? dated(*testCase.planned, testCase.ifIdle) : soon;
        EXPECT_EQ(planned(), expected) << testCase.name;
    }
}

TEST_F(SchedulerTick, FixedHourStartsInItsMinuteOnly)
{
    // With interval, countdown and idle rule all off, the hour set below is the one possible cause
    // of a start.
    test.defaults->setInteger(-1, PreferenceKey::BackupTimeInterval);
    setRules(-1, "and", -1);
    test.defaults->setInteger(14, PreferenceKey::Time1);
    const TimeFormatter timeStyle;

    // Half a minute past the hour still belongs to its minute, so the tick starts a backup
    // although the distance is 1, not 0. The plan then adds that 1 and the begun minute to
    // 14:00:30, which gives 14:02:30.
    test.clock.setNow(today(14, 0, 30));
    scheduler.tick();
    EXPECT_EQ(startRequests(), 1);
    EXPECT_TRUE(test.log.contains("Delta minutes: 1"));
    EXPECT_TRUE(
        test.log.contains("Time1String: " + timeStyle.stringFromDate(today(14, 0)) +
                          "\tTimeCompareString: " + timeStyle.stringFromDate(today(14, 0, 30))));
    EXPECT_TRUE(test.log.contains("Fixed: 1\tDynamic: -1"));
    EXPECT_EQ(planned(), dated(today(14, 2, 30)));

    // The calls are not cleared, so a count that stays at 1 means no further start. The hour now
    // refers to tomorrow, 1439 minutes away.
    test.clock.setNow(today(14, 1, 5));
    scheduler.tick();
    EXPECT_EQ(startRequests(), 1);
    EXPECT_TRUE(test.log.contains("Fixed: 1439\tDynamic: -1"));

    // Exactly on the hour a tick would start a backup; updating the plan must not.
    test.clock.setNow(today(14, 0));
    scheduler.updatePlan();
    EXPECT_EQ(startRequests(), 1);
}

// Each hour is compared by itself, and equal hours are not merged into one request. At 7:00:00 the
// distance is 0, so the plan shows the fixed text.
TEST_F(SchedulerTick, BothFixedHoursEqualMakeTwoRequests)
{
    setRules(-1, "and", -1);
    test.defaults->setInteger(7, PreferenceKey::Time1);
    test.defaults->setInteger(7, PreferenceKey::Time2);
    test.clock.setNow(today(7, 0));
    scheduler.tick();
    EXPECT_EQ(startRequests(), 2);
    EXPECT_TRUE(test.log.lines.filter("Time2String: ").size() == 1);
    EXPECT_EQ(planned(), soon);
}

// From 13:54 it is 6 minutes to 14:00, and the idle shortfall is 10 - 4 = 6 as well. In this tie
// the fixed hour wins, because it starts a backup whether or not the machine is idle.
TEST_F(SchedulerTick, FixedHourAsNearAsTheIdlePlanDropsIfIdle)
{
    setRules(0, "and", 10);
    setIdleMinutes(4);
    test.defaults->setInteger(14, PreferenceKey::Time1);
    test.clock.setNow(today(13, 54));
    scheduler.tick();
    EXPECT_TRUE(test.log.contains("Fixed: 6\tDynamic: 6"));
    EXPECT_EQ(planned(), dated(today(14, 0)));
}

// Ticks go on while the fallback alert waits for an answer; they open no second one.
TEST_F(SchedulerTick, TickWhileTheFallbackAlertIsOpenOpensNoSecondOne)
{
    // Without the tool a start request leads to the fallback alert, which is what holds the first
    // tick open.
    parts.tool.client.setToolFound(false);
    const std::shared_ptr<Timer> timer =
        test.runLoop.createTimer(60s, [this] { scheduler.tick(); });
    test.runLoop.addTimer(timer, RunLoopMode::Common);
    // With "or" and 12 idle minutes against a threshold of 10, both ticks want a start, so the
    // nested one would have reason to open an alert too.
    setRules(30, "or", 10);
    setIdleMinutes(12);
    // The first alert stays open long enough for the next tick to run inside it.
    test.alert.answerNext(1, 90s);

    // The clock starts at 10:00:00. The first tick comes at 10:01:00 and opens the alert, the
    // second runs inside it at 10:02:00, and the answer arrives at 10:02:30. Time therefore moves
    // on by 150 seconds, not by the 60 asked for.
    test.runLoop.advance(60s);

    EXPECT_EQ(test.alert.shown.size(), 1u);
    EXPECT_EQ(test.clock.now(), today(10, 2, 30));
    // The recorded backup date is the moment of the answer, not of the tick that opened the alert.
    EXPECT_EQ(test.defaults->dateForKey(PreferenceKey::LastBackup), today(10, 2, 30));
    // Both ticks read 30 before either stored anything.
    EXPECT_EQ(countdown(), 29);
    const QStringList menuLines = test.log.lines.filter("MenuString: ");
    ASSERT_EQ(menuLines.size(), 2);
    // The nested tick finishes first; the waiting one plans from the moment it resumes.
    EXPECT_EQ(menuLines[0], "MenuString: " + dated(today(10, 31)));
    // The nested tick planned 29 minutes from 10:02:00. This one resumes at 10:02:30, where the
    // begun minute adds one: 10:32:30.
    EXPECT_EQ(menuLines[1], "MenuString: " + dated(today(10, 32, 30)));
    EXPECT_TRUE(tool.calls().isEmpty());
}

} // namespace

namespace {

// A log that keeps what the logging rules let through, as the system log does.
class RuledLog final : public Log
{
public:
    void write(const QString &line) override { lines.append(line); }
    QStringList lines;
};

// The lines a tick writes every minute are debug lines: off unless a rule turns them on.
TEST(SchedulerLogging, PerMinuteLinesAreDebugLinesOffByDefault)
{
    TestPlatform test;
    RuledLog log;
    BackupParts parts(test);
    // A scheduler of its own, built on the shared parts but writing to the log that obeys the
    // rules.
    BackupScheduler scheduler({*test.defaults, test.clock, test.idleSource, log}, parts.catchUp,
                              parts.startConditions, parts.diskWait, parts.tool.client);
    // One fixed hour is set so that the lines about the distance and about the compared hour are
    // written as well.
    test.defaults->setInteger(8, PreferenceKey::Time1);

    scheduler.updatePlan();
    EXPECT_EQ(log.lines, QStringList());

    // Filter rules hold for the whole process. They are put back before the checks, because a
    // failing ASSERT returns at once and would leave debug output on for later tests.
    QLoggingCategory::setFilterRules(QStringLiteral("brindlewick.scheduler.debug=true"));
    scheduler.updatePlan();
    QLoggingCategory::setFilterRules(QString());
    const QStringList written = log.lines;
    // The count must hold before the lines are read by index. The order also matters: distance and
    // hour come first, then both distances together, then the resulting text.
    ASSERT_EQ(written.size(), 4);
    EXPECT_TRUE(written[0].startsWith("Delta minutes: "));
    EXPECT_TRUE(written[1].startsWith("Time1String: "));
    EXPECT_TRUE(written[2].startsWith("Fixed: "));
    EXPECT_TRUE(written[3].startsWith("MenuString: Next Backup: "));
}

} // namespace
