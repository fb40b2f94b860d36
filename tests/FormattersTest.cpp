#include "platform/Formatters.h"
#include "tests/support/VirtualClock.h"

#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <unicode/locid.h>

namespace {

// The locale's short time puts a narrow no-break space before the day period.
const QString nnbsp = QString(QChar(0x202F));

class Formatters : public testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
    }
    static QDateTime at(int year, int month, int day, int hour, int minute)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute));
    }
};

TEST_F(Formatters, TimeIsTheLocalesShortTime)
{
    const TimeFormatter formatter;
    EXPECT_EQ(formatter.stringFromDate(at(2026, 6, 15, 14, 0)), "2:00" + nnbsp + "PM");
    EXPECT_EQ(formatter.stringFromDate(at(2026, 6, 15, 0, 5)), "12:05" + nnbsp + "AM");
    EXPECT_EQ(formatter.stringFromDate(QDateTime()), "");
}

// Yesterday, today and tomorrow are judged by calendar day against the clock, not the real
// time, and are named and capitalized as the text opens with them.
TEST_F(Formatters, DateNamesTheNeighbouringDaysAndDatesTheOthers)
{
    VirtualClock clock(at(2026, 6, 15, 23, 59));
    const DateFormatter formatter(clock);
    const struct
    {
        QDateTime date;
        QString text;
    } cases[] = {
        {at(2026, 6, 15, 14, 0), "Today, 2:00" + nnbsp + "PM"},
        {at(2026, 6, 16, 0, 1), "Tomorrow, 12:01" + nnbsp + "AM"},
        {at(2026, 6, 14, 9, 5), "Yesterday, 9:05" + nnbsp + "AM"},
        {at(2026, 6, 17, 14, 0), "Jun 17, 2026, 2:00" + nnbsp + "PM"},
        {at(2026, 6, 13, 14, 0), "Jun 13, 2026, 2:00" + nnbsp + "PM"},
        {at(1987, 3, 24, 5, 45), "Mar 24, 1987, 5:45" + nnbsp + "AM"},
        {QDateTime(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatter.stringFromDate(c.date), c.text) << c.date.toString().toStdString();

    clock.setNow(at(2026, 6, 17, 8, 0));
    EXPECT_EQ(formatter.stringFromDate(at(2026, 6, 17, 14, 0)), "Today, 2:00" + nnbsp + "PM");
}

TEST_F(Formatters, DateFollowsTheLocale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    VirtualClock clock(at(2026, 6, 15, 10, 0));
    const DateFormatter formatter(clock);
    EXPECT_EQ(formatter.stringFromDate(at(2026, 6, 16, 14, 0)), "Morgen, 14:00");
    EXPECT_EQ(formatter.stringFromDate(at(2026, 6, 20, 14, 0)), "20.06.2026, 14:00");
    EXPECT_EQ(TimeFormatter().stringFromDate(at(2026, 6, 16, 14, 0)), "14:00");
}

TEST_F(Formatters, ByteCountsUseDecimalMultiples)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    const struct
    {
        qint64 count;
        const char *text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {123'456, "123 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {1'000'000, "1 MB"},
        {1'234'567, "1.2 MB"},
        {999'950'000, "1 GB"},
        {1'234'567'890, "1.23 GB"},
        {5'000'000'000'000, "5 TB"},
        {largest, "9.22 EB"},
        {-1, "-1 byte"},
        {-1500, "-2 KB"},
        {smallest, "-9.22 EB"},
    };
    const ByteFormatter formatter;
    for (const auto &c : cases)
        EXPECT_EQ(formatter.stringFromByteCount(c.count), c.text) << c.count;
}

} // namespace
