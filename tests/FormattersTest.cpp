/*
 * Checks the texts written for times, dates and byte counts, and the choice of the default locale.
 * Date tests set a virtual clock, so the named days do not depend on the real date, and the
 * fixture fixes the time zone. Expected texts are spelled out for a few locales; for all built-in
 * ones they are computed from ICU and compared. The locale test changes process-wide state and
 * restores it at its end.
 */
#include "platform/Formatters.h"
#include "platform/BuiltInDateTexts.h"
#include "platform/IcuDateFormats.h"
#include "tests/support/VirtualClock.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// The locale's short time puts a narrow no-break space before the day period.
const QString nnbsp = QString(QChar(0x202F));

// Pins the zone to one with summer time, which the comparison with ICU relies on.
class Formatters : public testing::Test
{
protected:
    void SetUp() override
    {
        // tzset() makes the C library take up the new variable; setting it alone need not affect
        // local times already in use.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    // Builds a local time, so it belongs inside a test, after SetUp() has chosen the zone.
    static QDateTime at(int year, int month, int day, int hour, int minute)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute));
    }
};

// Midnight hours read as 12, so 0:05 becomes 12:05 AM, and a null date gives an empty text.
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
    // One minute before midnight separates calendar days from elapsed time: 0:01 on the 16th is
    // two minutes away yet "Tomorrow", while 9:05 on the 14th is almost 39 hours back and still
    // "Yesterday".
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

    // The same formatter must read the clock on each call: the 17th, written as a date above, is
    // now "Today".
    clock.setNow(at(2026, 6, 17, 8, 0));
    EXPECT_EQ(formatter.stringFromDate(at(2026, 6, 17, 14, 0)), "Today, 2:00" + nnbsp + "PM");
}

TEST_F(Formatters, DateFollowsTheLocale)
{
    VirtualClock clock(at(2026, 6, 15, 10, 0));
    const DateFormatter formatter(clock, "de_DE");
    EXPECT_EQ(formatter.stringFromDate(at(2026, 6, 16, 14, 0)), "Morgen, 14:00");
    EXPECT_EQ(formatter.stringFromDate(at(2026, 6, 20, 14, 0)), "20.06.2026, 14:00");
    EXPECT_EQ(TimeFormatter("de_DE").stringFromDate(at(2026, 6, 16, 14, 0)), "14:00");

    // Other calendars and digits than the built-in texts write go through ICU itself.
    const DateFormatter thai(clock, "th_TH");
    // The Thai locale counts years in the Buddhist era: 2026 + 543 = 2569. The Persian one below
    // is recognised by its own digit one, from the hour 14.
    EXPECT_TRUE(thai.stringFromDate(at(2026, 6, 20, 14, 0)).contains("2569"));
    EXPECT_TRUE(TimeFormatter("fa_IR").stringFromDate(at(2026, 6, 16, 14, 0)).contains(u'\u06F1'));

    // A hand-edited date far in the past, in a locale with digits of its own.
    ASSERT_TRUE(BuiltInDateTexts::find("bn"));
    // First made sure that this locale has built-in texts. The minus of the negative year must
    // then appear exactly once.
    EXPECT_EQ(DateFormatter(clock, "bn").stringFromDate(at(-44, 3, 15, 12, 0)).count(u'-'), 1);
}

// Every built-in locale writes what ICU writes in the local zone, across a change to summer
// time, on the days named and the days dated.
TEST_F(Formatters, BuiltInTextsAreIcusTexts)
{
    // Clocks in Berlin go from 2:00 to 3:00 on this day, so the samples at 1:30 and 3:00 are only
    // half an hour apart. The October sample lies in the hour that occurs twice.
    const QDateTime now = at(2026, 3, 29, 12, 0);
    VirtualClock clock(now);
    const QDateTime samples[] = {
        at(2026, 3, 28, 23, 59), at(2026, 3, 29, 1, 30),
        at(2026, 3, 29, 3, 0),   at(2026, 3, 30, 0, 0),
        at(2026, 3, 31, 12, 7),  at(1987, 3, 24, 5, 45),
        at(2026, 12, 9, 21, 0),  QDateTime(QDate(2026, 10, 25), QTime(2, 30))};
    // Without entries the loop below would pass without comparing anything.
    ASSERT_GT(BuiltInDateTexts::Data::entryCount, 0u);
    for (std::size_t i = 0; i < BuiltInDateTexts::Data::entryCount; ++i) {
        // The names share one character array, and an entry holds the offset at which its name
        // begins.
        const char *locale =
            BuiltInDateTexts::Data::localeNames + BuiltInDateTexts::Data::entries[i].locale;
        const IcuDateFormats icu(locale, IcuDateFormats::Zone::Host);
        const TimeFormatter time{QByteArray(locale)};
        const DateFormatter date(clock, locale);
        for (const QDateTime &sample : samples) {
            const qint64 msecs = sample.toMSecsSinceEpoch();
            // Counts calendar days, not 24-hour spans: 28 March gives -1, 30 March gives 1 and 31
            // March gives 2, which is written as a date.
            const qint64 days = now.date().daysTo(sample.date());
            const QString day = days >= -1 && days <= 1 ? icu.dayName(int(days)) : QString();
            // An empty day name, whether out of range or not supplied by ICU, selects the dated
            // form.
            const QString expected =
                day.isEmpty() ? icu.dateAndTime(msecs) : icu.dayAndTime(day, icu.time(msecs));
            ASSERT_EQ(time.stringFromDate(sample), icu.time(msecs)) << locale;
            ASSERT_EQ(date.stringFromDate(sample), expected)
                << locale << " " << sample.toString(Qt::ISODate).toStdString();
        }
    }
}

// The locale is the one ICU reads from the environment; where that reading is not the plain
// one, the name is empty and ICU itself decides.
TEST(DefaultLocaleName, IsReadFromTheEnvironmentAsIcuReadsIt)
{
    // An optional without a value unsets the variable, which is not the same as setting it to an
    // empty value. The rows show LC_ALL going before LC_MESSAGES and that before LANG, with the
    // encoding suffix dropped: "de_CH.UTF-8" gives "de_CH".
    const struct
    {
        std::optional<const char *> all, messages, lang;
        const char *name;
    } cases[] = {
        {{}, {}, "de_CH.UTF-8", "de_CH"},      {"fr_FR.UTF-8", "it_IT", "de_DE", "fr_FR"},
        {{}, "it_IT.UTF-8", "de_DE", "it_IT"}, {"", {}, "de_DE", ""},
        {{}, {}, "C.UTF-8", "en_US_POSIX"},    {{}, {}, "POSIX", "en_US_POSIX"},
        {{}, {}, {}, "en_US_POSIX"},           {{}, {}, "sr_RS@latin", ""},
        {{}, {}, "zh_CN.GB18030", "zh_CN"},
    };
    // Same order as the values array in the loop, since both are indexed together.
    const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<QByteArray> saved[3];
    for (int i = 0; i < 3; ++i)
        if (qEnvironmentVariableIsSet(names[i]))
            saved[i] = qgetenv(names[i]);
    // Copied at once, because later setlocale() calls may overwrite the string it returns.
    const QByteArray savedMessages = std::setlocale(LC_MESSAGES, nullptr);
    // With the messages category set in the process, the environment is not read.
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    // The German setting must have no effect while the category above is in force.
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(BuiltInDateTexts::defaultLocaleName(), QByteArray("en_US_POSIX"));
    std::setlocale(LC_MESSAGES, "C");
    for (const auto &c : cases) {
        const std::optional<const char *> values[] = {c.all, c.messages, c.lang};
        // The casts to void give both branches one type, as the conditional operator requires.
        for (int i = 0; i < 3; ++i)
            values[i] ? void(setenv(names[i], *values[i], 1)) : void(unsetenv(names[i]));
        EXPECT_EQ(BuiltInDateTexts::defaultLocaleName(), QByteArray(c.name)) << c.name;
    }
    // The checks above are non-fatal, so this restoration is reached even after a mismatch.
    for (int i = 0; i < 3; ++i)
        saved[i] ? void(setenv(names[i], saved[i]->constData(), 1)) : void(unsetenv(names[i]));
    std::setlocale(LC_MESSAGES, savedMessages.constData());
    EXPECT_TRUE(BuiltInDateTexts::find("en_US"));
    EXPECT_FALSE(BuiltInDateTexts::find("th_TH"));
}

// KB are written without decimals, MB with up to one and larger units with up to two. Rounding may
// move a count to the next unit: 999'499 stays at 999 KB, while 999'500 would round to 1000 KB and
// becomes 1 MB. The smallest qint64 is included because its magnitude does not fit the type, so
// plain negation would overflow.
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
