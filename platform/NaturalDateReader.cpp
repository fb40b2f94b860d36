#include "platform/NaturalDateReader.h"

#include "platform/Clock.h"

#include <QRegularExpression>

namespace {

// A wall-clock time that a daylight-saving change skips does not exist; it is read as the
// moment it would be on the clock before the change, which moves it forward by the gap's
// length (02:30 on a day that skips 02:00 to 03:00 reads as 03:30).
QDateTime localDateTime(const QDate &date, const QTime &time)
{
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    const QDateTime asUtc(date, time, Qt::UTC);
    const int offsetBeforeGap = asUtc.addDays(-1).toLocalTime().offsetFromUtc();
    return asUtc.addSecs(-offsetBeforeGap).toLocalTime();
}

} // namespace

NaturalDateReader::NaturalDateReader(const Clock &clock) : clock(clock) {}

QDateTime NaturalDateReader::dateFromString(const QString &text) const
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:(today|tomorrow)\s+)?(\d{1,2}):(\d{2})\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QDateTime();
    const QTime time(match.captured(2).toInt(), match.captured(3).toInt());
    if (!time.isValid())
        return QDateTime();
    const bool tomorrow = match.captured(1).compare(u"tomorrow", Qt::CaseInsensitive) == 0;
    const QDate today = clock.now().toLocalTime().date();
    return localDateTime(tomorrow ? today.addDays(1) : today, time);
}
