#include "settings/KeepingTexts.h"

#include "timemachine/PropertyList.h"

#include <QLocale>

namespace {

QString dayText(const QDate &day, QDate today)
{
    const QLocale locale;
    return locale.toString(day, day.year() == today.year() ? QStringLiteral("d MMMM")
                                                           : QStringLiteral("d MMMM yyyy"));
}

} // namespace

QString retentionSentence(const QString &limit)
{
    static const QString start = QStringLiteral(
        "Every backup of the last 24 hours is kept, then one a day for a month, then one a week ");
    if (limit == QLatin1String("1y"))
        return start + QStringLiteral("for at most 1 year.");
    if (limit == QLatin1String("6m"))
        return start + QStringLiteral("for at most 6 months.");
    if (limit == QLatin1String("3m"))
        return start + QStringLiteral("for at most 3 months.");
    return start + QStringLiteral("until the disk is full.");
}

QString verificationLine(const QVariantMap &lastVerification, qint64 everyDays, QDate today,
                         const std::function<QString(const QDateTime &)> &dateText)
{
    const QDateTime date = lastVerification.value(QStringLiteral("Date")).toDateTime();
    if (!date.isValid())
        return everyDays > 0 ? QStringLiteral("Not checked yet.")
                             : QStringLiteral("Not checked: checking is off.");
    const QString when = dateText(date);
    if (propertyListInteger(lastVerification.value(QStringLiteral("ExitStatus"))) != 0) {
        const QString message = lastVerification.value(QStringLiteral("Message")).toString();
        return message.isEmpty() ? QStringLiteral("Last check failed: %1").arg(when)
                                 : QStringLiteral("Last check failed: %1; %2").arg(when, message);
    }
    QString line = QStringLiteral("Last checked: %1").arg(when);
    const QDateTime allReadSince =
        lastVerification.value(QStringLiteral("AllDataReadSinceDate")).toDateTime();
    const qint64 parts = propertyListInteger(lastVerification.value(QStringLiteral("Parts")));
    const qint64 read = propertyListInteger(lastVerification.value(QStringLiteral("PartsRead")));
    if (allReadSince.isValid())
        line += QStringLiteral("; all data read since %1")
                    .arg(dayText(allReadSince.toLocalTime().date(), today));
    else if (parts > 0 && read >= 0)
        line += QStringLiteral("; %1 of %2 parts of the data read so far").arg(read).arg(parts);
    if (everyDays <= 0)
        line += QStringLiteral(" (checking is now off)");
    return line;
}
