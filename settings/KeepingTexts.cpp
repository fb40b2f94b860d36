/*
 * Builds the translated sentences about how long backups are kept and how their last check went.
 * Neither function keeps state: the current day and the date writer are passed in.
 * retentionSentence() picks one whole sentence by the limit. verificationLine() settles the cases
 * in a fixed order, first no check, then a failed one, and only a successful check gets the
 * details about data read and about checking being off.
 */
#include "settings/KeepingTexts.h"

#include "timemachine/PropertyList.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

QString dayText(const QDate &day, QDate today)
{
    const QLocale locale;
    // With today in 2025, 1 March 2025 reads "1 March" and 1 December 2024 reads "1 December
    // 2024"; the month name follows the default locale.
    return locale.toString(day, day.year() == today.year() ? QStringLiteral("d MMMM")
                                                           : QStringLiteral("d MMMM yyyy"));
}

} // namespace

QString retentionSentence(const QString &limit)
{
    if (limit == QLatin1String("1y"))
        return QCoreApplication::translate(
            "KeepingPanel", "Every backup of the last 24 hours is kept, then one a day for a "
                            "month, then one a week for at most 1 year.");
    if (limit == QLatin1String("6m"))
        return QCoreApplication::translate(
            "KeepingPanel", "Every backup of the last 24 hours is kept, then one a day for a "
                            "month, then one a week for at most 6 months.");
    if (limit == QLatin1String("3m"))
        return QCoreApplication::translate(
            "KeepingPanel", "Every backup of the last 24 hours is kept, then one a day for a "
                            "month, then one a week for at most 3 months.");
    return QCoreApplication::translate(
        "KeepingPanel", "Every backup of the last 24 hours is kept, then one a day for a month, "
                        "then one a week until the disk is full.");
}

QString verificationLine(const QVariantMap &lastVerification, qint64 everyDays, QDate today,
                         const std::function<QString(const QDateTime &)> &dateText)
{
    const QDateTime date = lastVerification.value(QStringLiteral("Date")).toDateTime();
    // A record without a "Date", an empty map included, yields an invalid date and ends here, so
    // the code below can rely on a real one.
    if (!date.isValid())
        return everyDays > 0
                   ? QCoreApplication::translate("KeepingPanel", "Not checked yet.")
                   : QCoreApplication::translate("KeepingPanel", "Not checked: checking is off.");
    const QString when = dateText(date);
    if (propertyListInteger(lastVerification.value(QStringLiteral("ExitStatus"))) != 0) {
        const QString message = lastVerification.value(QStringLiteral("Message")).toString();
        // The tool's message goes in through the two-argument arg(), which replaces both places in
        // one pass; a "%1" inside the message therefore stays as it is.
        return message.isEmpty()
                   ? QCoreApplication::translate("KeepingPanel", "Last check failed: %1").arg(when)
                   : QCoreApplication::translate("KeepingPanel", "Last check failed: %1; %2")
                         .arg(when, message);
    }
    QString line = QCoreApplication::translate("KeepingPanel", "Last checked: %1").arg(when);
    const QDateTime allReadSince =
        lastVerification.value(QStringLiteral("AllDataReadSinceDate")).toDateTime();
    const qint64 parts = propertyListInteger(lastVerification.value(QStringLiteral("Parts")));
    const qint64 read = propertyListInteger(lastVerification.value(QStringLiteral("PartsRead")));
    // A known date for the full reading wins over the count of parts. Without it, Parts 12 and
    // PartsRead 5 add "; 5 of 12 parts of the data read so far", while Parts 0 adds nothing. The
    // local time is taken before the date, since the day can differ between time zones.
    if (allReadSince.isValid())
        line += QCoreApplication::translate("KeepingPanel", "; all data read since %1")
                    .arg(dayText(allReadSince.toLocalTime().date(), today));
    else if (parts > 0 && read >= 0)
        line +=
            QCoreApplication::translate("KeepingPanel", "; %1 of %2 parts of the data read so far")
                .arg(read)
                .arg(parts);
    if (everyDays <= 0)
        line += QCoreApplication::translate("KeepingPanel", " (checking is now off)");
    return line;
}
