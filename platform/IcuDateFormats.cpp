#include "platform/IcuDateFormats.h"

#include "platform/IcuText.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpleformatter.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

namespace {

// Each format is made when first used: one that is never asked costs nothing.
class LazyFormat
{
public:
    LazyFormat(const icu::Locale &locale, IcuDateFormats::Zone zone,
               icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle)
        : locale(locale), zone(zone), dateStyle(dateStyle), timeStyle(timeStyle)
    {
    }
    QString format(qint64 msecsSinceEpoch) const
    {
        if (!made) {
            format_.reset(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
            // The zone is read from the process (TZ) when the format is made, so that it
            // agrees with Qt's local time even when ICU had already cached another default.
            if (format_)
                format_->adoptTimeZone(zone == IcuDateFormats::Zone::Host
                                           ? icu::TimeZone::detectHostTimeZone()
                                           : icu::TimeZone::getGMT()->clone());
            made = true;
        }
        if (!format_)
            return QString();
        icu::UnicodeString text;
        format_->format(UDate(msecsSinceEpoch), text);
        return toQString(text);
    }

private:
    const icu::Locale &locale;
    IcuDateFormats::Zone zone;
    icu::DateFormat::EStyle dateStyle, timeStyle;
    mutable std::unique_ptr<icu::DateFormat> format_;
    mutable bool made = false;
};

} // namespace

struct IcuDateFormats::Private
{
    Private(const char *localeName, Zone zone);
    void makeDayNames() const;

    const icu::Locale locale;
    LazyFormat time;
    LazyFormat dateAndTime;
    mutable std::unique_ptr<icu::RelativeDateTimeFormatter> dayNames;
    mutable icu::SimpleFormatter dayAndTime; // {1} the day, {0} the time
    mutable bool capitalizeDay = false;
    mutable bool dayNamesMade = false;
};

IcuDateFormats::Private::Private(const char *localeName, Zone zone)
    : locale(localeName ? icu::Locale::createCanonical(localeName) : icu::Locale::getDefault()),
      time(locale, zone, icu::DateFormat::kNone, icu::DateFormat::kShort),
      dateAndTime(locale, zone, icu::DateFormat::kMedium, icu::DateFormat::kShort)
{
}

void IcuDateFormats::Private::makeDayNames() const
{
    dayNamesMade = true;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    const icu::UnicodeString pattern =
        U_SUCCESS(status) ? generator->getDateTimeFormat() : icu::UnicodeString(u"{1}, {0}");
    status = U_ZERO_ERROR;
    dayAndTime.applyPatternMinMaxArguments(pattern, 2, 2, status);

    // The day name opens the text in most locales and is capitalized there ("Today, 2:00 PM").
    // A day name is one word, so capitalizing its first letter here gives what ICU's
    // beginning-of-sentence context gives, without the sentence break iterator that context
    // loads and keeps.
    capitalizeDay = pattern.startsWith(u"{1}");
    status = U_ZERO_ERROR;
    dayNames = std::make_unique<icu::RelativeDateTimeFormatter>(
        locale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_FOR_MIDDLE_OF_SENTENCE, status);
    if (U_FAILURE(status))
        dayNames.reset();
}

IcuDateFormats::IcuDateFormats(const char *locale, Zone zone)
    : d(std::make_unique<Private>(locale, zone))
{
}

IcuDateFormats::~IcuDateFormats() = default;

QString IcuDateFormats::time(qint64 msecsSinceEpoch) const
{
    return d->time.format(msecsSinceEpoch);
}

QString IcuDateFormats::dateAndTime(qint64 msecsSinceEpoch) const
{
    return d->dateAndTime.format(msecsSinceEpoch);
}

QString IcuDateFormats::dayName(int daysFromToday) const
{
    static constexpr UDateDirection directions[] = {UDAT_DIRECTION_LAST, UDAT_DIRECTION_THIS,
                                                    UDAT_DIRECTION_NEXT};
    if (daysFromToday < -1 || daysFromToday > 1)
        return QString();
    if (!d->dayNamesMade)
        d->makeDayNames();
    if (!d->dayNames)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString day;
    d->dayNames->format(directions[daysFromToday + 1], UDAT_ABSOLUTE_DAY, day, status);
    if (U_FAILURE(status))
        return QString();
    if (d->capitalizeDay && !day.isEmpty() && u_islower(day.char32At(0)))
        day.toTitle(nullptr, d->locale,
                    U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_LOWERCASE |
                        U_TITLECASE_NO_BREAK_ADJUSTMENT);
    return toQString(day);
}

QString IcuDateFormats::dayAndTime(const QString &day, const QString &time) const
{
    if (!d->dayNamesMade)
        d->makeDayNames();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    d->dayAndTime.format(toUnicodeString(time), toUnicodeString(day), text, status);
    return U_SUCCESS(status) ? toQString(text) : QString();
}
