#include "platform/Formatters.h"

#include "platform/Clock.h"
#include "platform/IcuText.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpleformatter.h>
#include <unicode/timezone.h>

namespace {

// The zone is read from the process (TZ) when a formatter is made, so that it agrees with
// Qt's local time even when ICU had already cached a different default.
std::unique_ptr<icu::DateFormat> makeFormat(icu::DateFormat::EStyle dateStyle,
                                            icu::DateFormat::EStyle timeStyle)
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, icu::Locale::getDefault()));
    if (format)
        format->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    return format;
}

QString format(const icu::DateFormat *format, const QDateTime &date)
{
    if (!format || !date.isValid())
        return QString();
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return toQString(text);
}

} // namespace

// Each ICU format is made when first used: a formatter that is made but never asked (the
// tick's, without fixed hours) costs nothing.
class LazyFormat
{
public:
    LazyFormat(icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle)
        : dateStyle(dateStyle), timeStyle(timeStyle)
    {
    }
    const icu::DateFormat *get() const
    {
        if (!made) {
            format = makeFormat(dateStyle, timeStyle);
            made = true;
        }
        return format.get();
    }

private:
    icu::DateFormat::EStyle dateStyle, timeStyle;
    mutable std::unique_ptr<icu::DateFormat> format;
    mutable bool made = false;
};

struct TimeFormatter::Private
{
    LazyFormat time{icu::DateFormat::kNone, icu::DateFormat::kShort};
};

TimeFormatter::TimeFormatter() : d(std::make_unique<Private>()) {}
TimeFormatter::~TimeFormatter() = default;

QString TimeFormatter::stringFromDate(const QDateTime &date) const
{
    return format(d->time.get(), date);
}

struct DateFormatter::Private
{
    explicit Private(const Clock &clock);
    QString relativeDay(int daysFromToday) const;

    const Clock &clock;
    LazyFormat time{icu::DateFormat::kNone, icu::DateFormat::kShort};
    LazyFormat dateAndTime{icu::DateFormat::kMedium, icu::DateFormat::kShort};
    std::unique_ptr<icu::RelativeDateTimeFormatter> dayNames;
    icu::SimpleFormatter dayAndTime; // {1} the day, {0} the time
};

DateFormatter::Private::Private(const Clock &clock) : clock(clock)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::getDefault();
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    const icu::UnicodeString pattern =
        U_SUCCESS(status) ? generator->getDateTimeFormat() : icu::UnicodeString(u"{1}, {0}");
    dayAndTime.applyPatternMinMaxArguments(pattern, 2, 2, status);

    // The day name opens the text in most locales and is capitalized there ("Today, 2:00 PM").
    const UDisplayContext capitalization = pattern.startsWith(u"{1}")
                                               ? UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE
                                               : UDISPCTX_CAPITALIZATION_FOR_MIDDLE_OF_SENTENCE;
    status = U_ZERO_ERROR;
    dayNames = std::make_unique<icu::RelativeDateTimeFormatter>(locale, nullptr, UDAT_STYLE_LONG,
                                                                capitalization, status);
    if (U_FAILURE(status))
        dayNames.reset();
}

QString DateFormatter::Private::relativeDay(int daysFromToday) const
{
    static constexpr UDateDirection directions[] = {UDAT_DIRECTION_LAST, UDAT_DIRECTION_THIS,
                                                    UDAT_DIRECTION_NEXT};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString day;
    dayNames->format(directions[daysFromToday + 1], UDAT_ABSOLUTE_DAY, day, status);
    return U_SUCCESS(status) ? toQString(day) : QString();
}

DateFormatter::DateFormatter(const Clock &clock) : d(std::make_unique<Private>(clock)) {}
DateFormatter::~DateFormatter() = default;

QString DateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!date.isValid())
        return QString();
    const qint64 daysFromToday =
        d->clock.now().toLocalTime().date().daysTo(date.toLocalTime().date());
    if (d->dayNames && daysFromToday >= -1 && daysFromToday <= 1) {
        const QString day = d->relativeDay(int(daysFromToday));
        if (!day.isEmpty()) {
            UErrorCode status = U_ZERO_ERROR;
            icu::UnicodeString text;
            d->dayAndTime.format(toUnicodeString(format(d->time.get(), date)), toUnicodeString(day),
                                 text, status);
            if (U_SUCCESS(status))
                return toQString(text);
        }
    }
    return format(d->dateAndTime.get(), date);
}
