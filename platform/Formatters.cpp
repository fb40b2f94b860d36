/*
 * Writes times and dates for display, from the built-in table where it has the locale and through
 * ICU otherwise. Both formatters return an empty string for an invalid date and pass the rest to
 * DateTexts, which settles its source once, at construction. DateFormatter first compares the
 * date's day with the clock's and tries the text with a named day, then falls back on the dated
 * one.
 */
#include "platform/Formatters.h"

#include "platform/BuiltInDateTexts.h"
#include "platform/Clock.h"
#include "platform/IcuDateFormats.h"

namespace {

// A locale's date texts from the built-in table where it holds the locale, else from ICU,
// loaded on first use.
class DateTexts
{
public:
    // An empty locale, which defaultLocaleName returns for a reading it does not handle, skips the
    // table and so leaves the texts to ICU.
    explicit DateTexts(const QByteArray &locale)
        : locale(locale),
          entry(locale.isEmpty() ? nullptr : BuiltInDateTexts::find(locale.constData()))
    {
        if (entry)
            symbols = BuiltInDateTexts::symbols(*entry);
    }

    QString time(const QDateTime &date) const
    {
        if (entry)
            return run(entry->time, date);
        return icu().time(date.toMSecsSinceEpoch());
    }
    QString dateAndTime(const QDateTime &date) const
    {
        if (entry)
            return run(entry->dateAndTime, date);
        return icu().dateAndTime(date.toMSecsSinceEpoch());
    }
    // Empty where the locale has no name for the day.
    QString nearDay(int daysFromToday, const QDateTime &date) const
    {
        // The days -1, 0 and 1 map to the indexes 0, 1 and 2; the caller must keep to that range.
        if (entry)
            return run(entry->nearDays[daysFromToday + 1], date);
        const QString day = icu().dayName(daysFromToday);
        return day.isEmpty() ? QString() : icu().dayAndTime(day, time(date));
    }

private:
    QString run(uint32_t program, const QDateTime &date) const
    {
        // A program writes plain calendar and clock fields, so the conversion to local time
        // happens here; the ICU path passes the instant and lets the format apply the host's zone.
        const QDateTime local = date.toLocalTime();
        return DateTextProgram::run(BuiltInDateTexts::text(program), symbols, local.date(),
                                    local.time());
    }
    const IcuDateFormats &icu() const
    {
        // A null name lets ICU take its own default. That also serves the empty name from
        // defaultLocaleName, as both sides of the comparison are then empty.
        if (!icuFormats)
            icuFormats = std::make_unique<IcuDateFormats>(
                locale == BuiltInDateTexts::defaultLocaleName() ? nullptr : locale.constData(),
                IcuDateFormats::Zone::Host);
        return *icuFormats;
    }

    QByteArray locale;
    // Null means that ICU writes the texts; symbols then stays empty and unused.
    const BuiltInDateTexts::Entry *entry;
    DateTextProgram::Symbols symbols{};
    mutable std::unique_ptr<IcuDateFormats> icuFormats;
};

} // namespace

struct TimeFormatter::Private
{
    explicit Private(const QByteArray &locale) : texts(locale) {}
    DateTexts texts;
};

TimeFormatter::TimeFormatter() : TimeFormatter(BuiltInDateTexts::defaultLocaleName()) {}
TimeFormatter::TimeFormatter(const QByteArray &locale) : d(std::make_unique<Private>(locale)) {}
TimeFormatter::~TimeFormatter() = default;

QString TimeFormatter::stringFromDate(const QDateTime &date) const
{
    return date.isValid() ? d->texts.time(date) : QString();
}

struct DateFormatter::Private
{
    Private(const Clock &clock, const QByteArray &locale) : clock(clock), texts(locale) {}
    // Held by reference, so the clock must outlive the formatter.
    const Clock &clock;
    DateTexts texts;
};

DateFormatter::DateFormatter(const Clock &clock)
    : DateFormatter(clock, BuiltInDateTexts::defaultLocaleName())
{
}
DateFormatter::DateFormatter(const Clock &clock, const QByteArray &locale)
    : d(std::make_unique<Private>(clock, locale))
{
}
DateFormatter::~DateFormatter() = default;

QString DateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!date.isValid())
        return QString();
    // Counts local calendar days, not spans of 24 hours: seen at 23:50, a time twenty minutes
    // later is already 1, tomorrow.
    const qint64 daysFromToday =
        d->clock.now().toLocalTime().date().daysTo(date.toLocalTime().date());
    if (daysFromToday >= -1 && daysFromToday <= 1) {
        const QString text = d->texts.nearDay(int(daysFromToday), date);
        if (!text.isEmpty())
            return text;
    }
    return d->texts.dateAndTime(date);
}
