/*
 * Tells the user which days' backups were deleted to make room. madeRoomText settles once whether
 * the year is needed, chooses among three translated sentences and has dayAndMonthText write each
 * day through ICU in the default locale. If ICU fails, the day comes out in a fixed numeric form,
 * so the sentence still has its dates.
 */
#include "health/MadeRoomText.h"

#include "platform/IcuText.h"

#include <QCoreApplication>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

// Independent of the locale: 3 March 2024 gives "2024-03-03", or "03-03" without the year.
QString fallback(const QDate &date, bool withYear)
{
    return date.toString(withYear ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM-dd"));
}

} // namespace

QString dayAndMonthText(const QDate &date, bool withYear)
{
    const icu::Locale locale = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return fallback(date, withYear);
    // The skeleton only names the wanted fields; the generator returns them in the locale's own
    // order and punctuation. A failure here stays in status, which is passed on to the format
    // below, so the one check after it covers both calls.
    const icu::UnicodeString pattern =
        generator->getBestPattern(withYear ? u"yMMMMd" : u"MMMMd", status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return fallback(date, withYear);
    // The day is a calendar day: written at its noon in UTC, no zone can move it.
    format.adoptTimeZone(icu::TimeZone::getGMT()->clone());
    const QDateTime noon(date, QTime(12, 0), Qt::UTC);
    icu::UnicodeString text;
    format.format(UDate(noon.toMSecsSinceEpoch()), text);
    return toQString(text);
}

QString madeRoomText(const QDate &first, const QDate &last, qint64 count, const QDate &today)
{
    // A range that reaches into another year names the year at both ends.
    const bool withYear = first.year() != today.year() || last.year() != today.year();
    const auto day = [withYear](const QDate &date) { return dayAndMonthText(date, withYear); };
    if (count == 1)
        return QCoreApplication::translate("BackupHealth",
                                           "The backup from %1 was deleted to make room")
            .arg(day(first));
    // Several backups of a single day, say four from 3 March, get this sentence instead of a range
    // from a day to itself.
    if (first == last)
        return QCoreApplication::translate("BackupHealth",
                                           "Backups from %1 were deleted to make room")
            .arg(day(first));
    return QCoreApplication::translate("BackupHealth",
                                       "Backups from %1 to %2 were deleted to make room")
        .arg(day(first), day(last));
}
