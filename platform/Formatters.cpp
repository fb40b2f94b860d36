#include "platform/Formatters.h"

// Placeholder renderings until the ICU formatters land.
struct TimeFormatter::Private
{
};
struct DateFormatter::Private
{
};

TimeFormatter::TimeFormatter() = default;
TimeFormatter::~TimeFormatter() = default;
QString TimeFormatter::stringFromDate(const QDateTime &date) const
{
    return date.toString(QStringLiteral("HH:mm"));
}

DateFormatter::DateFormatter(const Clock &) {}
DateFormatter::~DateFormatter() = default;
QString DateFormatter::stringFromDate(const QDateTime &date) const
{
    return date.toString(QStringLiteral("MMM d, yyyy, HH:mm"));
}

QString ByteFormatter::stringFromByteCount(qint64 count) const
{
    return QStringLiteral("%1 bytes").arg(count);
}
