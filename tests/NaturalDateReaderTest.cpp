/*
 * Checks how a short text, an optional day word and a 24-hour time, becomes a local date and time.
 * Each test sets a virtual clock, builds one reader on it and compares what the reader returns for
 * a text. Moving that clock afterwards changes the day which the same reader counts from. Expected
 * values are built as local times too, so both sides depend on the zone the fixture sets first.
 */
#include "platform/NaturalDateReader.h"
#include "tests/support/VirtualClock.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

class NaturalDateReading : public testing::Test
{
protected:
    void SetUp() override
    {
        // The zone belongs to the whole process; tzset makes the C library take up the new TZ. The
        // daylight saving dates below hold only in this zone.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    static QDateTime at(int year, int month, int day, int hour, int minute)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute));
    }
};

TEST_F(NaturalDateReading, ReadsTodayTomorrowAndABareTime)
{
    // The 42 seconds must not reach the results, which are all on the full minute. "9:05" is
    // already past at 10:17 and still means today.
    VirtualClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 17, 42)));
    const NaturalDateReader reader(clock);
    const struct
    {
        const char *text;
        QDateTime date;
    } cases[] = {
        {"today 14:00", at(2026, 6, 15, 14, 0)},
        {"tomorrow 14:00", at(2026, 6, 16, 14, 0)},
        {"9:05", at(2026, 6, 15, 9, 5)},
        {"00:00", at(2026, 6, 15, 0, 0)},
        {"tomorrow 23:59", at(2026, 6, 16, 23, 59)},
        {"  Today   7:30 ", at(2026, 6, 15, 7, 30)},
    };
    for (const auto &c : cases) {
        const QDateTime read = reader.dateFromString(c.text);
        EXPECT_EQ(read, c.date) << c.text;
        // Equal QDateTime values only denote the same instant, so the local time spec needs its
        // own check.
        EXPECT_EQ(read.timeSpec(), Qt::LocalTime) << c.text;
    }
}

TEST_F(NaturalDateReading, AnythingElseIsInvalid)
{
    VirtualClock clock(at(2026, 6, 15, 10, 0));
    const NaturalDateReader reader(clock);
    // The last entry starts with a full-width digit one, not an ASCII one, so the text has to be
    // decoded as UTF-8.
    for (const char *text :
         {"", "today", "tomorrow", "24:00", "12:60", "7:5", "123:00", "yesterday 10:00",
          "today10:00", "today 10:00 pm", "10:00:00", "tomorrow tomorrow 10:00", "-1:00", "１0:00"})
        EXPECT_FALSE(reader.dateFromString(QString::fromUtf8(text)).isValid()) << text;
}

// 2026-03-29 skips 02:00 to 03:00 in Berlin; 2026-10-25 repeats 02:00 to 03:00.
TEST_F(NaturalDateReading, TomorrowIsTheNextCalendarDayAcrossDaylightSavingChanges)
{
    VirtualClock clock(at(2026, 3, 28, 12, 0));
    const NaturalDateReader reader(clock);
    EXPECT_EQ(reader.dateFromString("tomorrow 14:00"), at(2026, 3, 29, 14, 0));
    // From 14:00 winter time to 14:00 summer time is 23 hours; adding 24 hours to today would give
    // 15:00.
    EXPECT_EQ(reader.dateFromString("today 14:00").secsTo(reader.dateFromString("tomorrow 14:00")),
              23 * 3600);
    // 02:30 does not exist that night. It moves forward by the skipped hour to 03:30 summer time,
    // which is 01:30 UTC.
    const QDateTime skipped = reader.dateFromString("tomorrow 02:30");
    EXPECT_EQ(skipped.date(), QDate(2026, 3, 29));
    EXPECT_EQ(skipped.time(), QTime(3, 30));
    EXPECT_EQ(skipped.toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC));

    // The reader is not rebuilt: it must ask the clock again for each text. Now the bare time
    // itself falls into the skipped hour.
    clock.setNow(at(2026, 3, 29, 1, 0));
    EXPECT_EQ(reader.dateFromString("2:15").time(), QTime(3, 15));

    clock.setNow(at(2026, 10, 24, 12, 0));
    EXPECT_EQ(reader.dateFromString("today 14:00").secsTo(reader.dateFromString("tomorrow 14:00")),
              25 * 3600);
    // 02:30 comes twice that night; only the day and the wall time are fixed here, not which of
    // the two instants is meant.
    const QDateTime repeated = reader.dateFromString("tomorrow 02:30");
    EXPECT_EQ(repeated.date(), QDate(2026, 10, 25));
    EXPECT_EQ(repeated.time(), QTime(2, 30));
}

} // namespace
