/*
 * Reads the dictionary about the latest check of the backups into a LastVerification, or into
 * nothing. The date, the exit status and the message must pass their checks before the result is
 * filled in; only the destination may be missing or of the wrong type without rejecting the
 * record. Texts go through oneLineText, so they are bounded just as in the last result.
 */
#include "timemachine/LastVerification.h"

#include "timemachine/LastResult.h"

#include <QVariantMap>

namespace {

// The engine and this program read the same system clock; a little slack absorbs rounding.
constexpr qint64 allowedFutureSeconds = 60;

} // namespace

std::optional<LastVerification> readLastVerification(const QVariant &value, const QDateTime &now)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap record = value.toMap();
    const QVariant date = record.value(QStringLiteral("Date"));
    const QVariant exitStatus = record.value(QStringLiteral("ExitStatus"));
    const QVariant message = record.value(QStringLiteral("Message"));
    if (date.typeId() != QMetaType::QDateTime || !date.toDateTime().isValid() ||
        date.toDateTime().secsTo(now) < -allowedFutureSeconds)
        return std::nullopt;
    // The stored type is checked first because toLongLong also converts other types: false or the
    // text "0" would become 0 and be reported as clean.
    const bool integer =
        exitStatus.typeId() == QMetaType::Int || exitStatus.typeId() == QMetaType::LongLong ||
        exitStatus.typeId() == QMetaType::UInt || exitStatus.typeId() == QMetaType::ULongLong;
    // 0 clean, 1 damage found or not checked; a stopped check records nothing.
    if (!integer || (exitStatus.toLongLong() != 0 && exitStatus.toLongLong() != 1))
        return std::nullopt;
    // No message at all is fine and leaves the text empty.
    if (message.isValid() && message.typeId() != QMetaType::QString)
        return std::nullopt;
    LastVerification result;
    result.date = date.toDateTime();
    result.clean = exitStatus.toLongLong() == 0;
    result.message = oneLineText(message.toString());
    const QVariant destination = record.value(QStringLiteral("DestinationID"));
    if (destination.typeId() == QMetaType::QString)
        result.destinationId = oneLineText(destination.toString());
    return result;
}
