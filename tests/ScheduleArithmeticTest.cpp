/*
 * Sets a test clock to chosen moments and compares the results of ScheduleArithmetic with worked
 * values: minutes until a time of day, and the date a number of minutes ahead. Both round a begun
 * minute up. The last test covers the countdown reset in Preferances instead.
 */
#include "scheduler/ScheduleArithmetic.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestPlatform.h"

#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

namespace {

QDateTime at(int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(2026, 6, 15), QTime(hour, minute, second, msec));
}

class Arithmetic : public testing::Test
{
protected:
    TestPlatform test;
    ScheduleArithmetic arithmetic{test.clock, test.log};
};

TEST_F(Arithmetic, MinutesUntilATimeOfDayRoundUp)
{
    struct Case
    {
        QDateTime now;
        qint64 expected;
    };
    // At 13:58:30 the remaining 90 seconds make 2 minutes. At 14:00:30 the time has passed, yet
    // the result is 1, not a day; from 14:01:00 on, tomorrow's 14:00 counts, 1439 minutes away.
    const std::vector<Case> cases =
        {
            {at(14, 0, 0), 0},       {at(14, 0, 0, 500), 0}, // the fraction is dropped
            {at(13, 59, 59), 1},     {at(13, 59, 0), 1},     {at(13, 58, 59), 2},
            {at(13, 58, 30), 2},     {at(13, 58, 0), 2},     {at(14, 0, 30), 1},
            {at(14, 0, 59, 500), 1}, // passed less than a minute ago: still today
            {at(14, 1, 0), 1439},    {at(14, 1, 5), 1439},   {at(10, 0, 0), 240},
        };
    for (const Case &testCase : cases) {
        test.clock.setNow(testCase.now);
        EXPECT_EQ(arithmetic.minutesUntilTime("14:00"), testCase.expected)
            << testCase.now.toString(Qt::ISODateWithMs).toStdString();
    }
    EXPECT_EQ(test.log.lines.last(), "Delta minutes: 240");
}

// Sets the time zone for the whole process, so the old value is kept for the destructor. tzset()
// makes the C library read TZ again.
class ArithmeticInBerlin : public Arithmetic
{
protected:
    ArithmeticInBerlin() : previousZone(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~ArithmeticInBerlin() override
    {
        qputenv("TZ", previousZone);
        tzset();
    }
    QByteArray previousZone;
};

TEST_F(ArithmeticInBerlin, TomorrowAcrossADaylightSavingChangeCountsRealTime)
{
    // Without this zone the day would have 24 hours and the expected values below would be wrong.
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), "Europe/Berlin");
    // Spring forward in the night to 29 March 2026 (23 hours), fall back to 25 October (25).
    test.clock.setNow(QDateTime(QDate(2026, 3, 28), QTime(12, 1, 0)));
    // From 12:01 to noon tomorrow the wall clock shows 23:59 hours, but one hour is skipped: 1379
    // minutes. In October one is repeated: 1499.
    EXPECT_EQ(arithmetic.minutesUntilTime("12:00"), 23 * 60 - 1);
    test.clock.setNow(QDateTime(QDate(2026, 10, 24), QTime(12, 1, 0)));
    EXPECT_EQ(arithmetic.minutesUntilTime("12:00"), 25 * 60 - 1);
}

TEST_F(Arithmetic, NextBackupDateCountsFromTheNextWholeMinute)
{
    struct Case
    {
        QDateTime now;
        qint64 minutes;
        QDateTime expected;
    };
    // At 14:00:30 the begun minute adds one, so 5 minutes lead to 14:06:30 with the seconds kept.
    // At 14:00:00 nothing is added.
    const std::vector<Case> cases = {
        {at(14, 0, 30), 5, at(14, 6, 30)},
        {at(14, 0, 0), 5, at(14, 5, 0)},
        {at(14, 0, 30), 0, at(14, 1, 30)},
        {at(14, 0, 0), 0, at(14, 0, 0)},
        {at(23, 59, 0), 1439, QDateTime(QDate(2026, 6, 16), QTime(23, 58))},
    };
    for (const Case &testCase : cases) {
        test.clock.setNow(testCase.now);
        EXPECT_EQ(arithmetic.nextBackupDate(testCase.minutes), testCase.expected)
            << testCase.now.toString(Qt::ISODate).toStdString() << " +" << testCase.minutes;
    }
}

TEST_F(Arithmetic, ResetCopiesTheIntervalIntoTheCountdown)
{
    for (const qint64 interval : {qint64(-1), qint64(60)}) {
        // A value unlike both intervals shows that the reset really wrote; -1 is copied like any
        // other number.
        test.defaults->setInteger(7, PreferenceKey::MinutesUntilNextBackup);
        test.defaults->setInteger(interval, PreferenceKey::BackupTimeInterval);
        Preferences(*test.defaults).resetMinutesUntilNextBackup();
        EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup), interval);
    }
}

} // namespace
