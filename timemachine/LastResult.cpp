/*
 * Turns the loosely typed "LastResult" dictionary into a LastResult, or into nothing. Date,
 * ExitStatus and Message decide whether the record is accepted at all; the remaining entries are
 * optional and leave the struct's defaults in place when they are absent or unusable. The helpers
 * look at the stored type instead of converting, so a value of the wrong type counts as unusable.
 * oneLineText bounds each text that is kept, and the verification reader uses it too.
 */
#include "timemachine/LastResult.h"

#include <QVariantMap>

namespace {

constexpr qsizetype maximumTextLength = 300;
// The engine and this program read the same system clock; a little slack absorbs rounding.
constexpr qint64 allowedFutureSeconds = 60;

// Booleans, doubles and texts are refused although QVariant could convert them: otherwise true
// would pass as exit status 1.
std::optional<qint64> integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // Anything above the signed maximum would wrap to a negative number in the conversion
        // below.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> pastDate(const QVariant &value, const QDateTime &now)
{
    if (value.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime date = value.toDateTime();
    // secsTo is negative when the date lies after now: 60 seconds ahead gives -60 and passes, 61
    // seconds ahead is refused.
    if (!date.isValid() || date.secsTo(now) < -allowedFutureSeconds)
        return std::nullopt;
    return date;
}

std::optional<LastResult::Outcome> outcomeOf(qint64 exitStatus)
{
    switch (exitStatus) {
    case 0:
        return LastResult::Outcome::Done;
    case 1:
        return LastResult::Outcome::Failed;
    case 3:
        return LastResult::Outcome::Unreadable;
    case 4:
        return LastResult::Outcome::Waiting;
    case 130:
        return LastResult::Outcome::Stopped;
    default:
        return std::nullopt;
    }
}

} // namespace

// Blank lines at the start are skipped and the first line with visible text ends the search: "\n\n
// a\tb \nc" gives "a b".
QString oneLineText(const QString &text)
{
    QString line;
    // Only the start of a huge text is ever looked at.
    for (const QChar c : QStringView(text).left(maximumTextLength * 4)) {
        if (c == u'\n' || c == u'\r') {
            if (!line.trimmed().isEmpty())
                break;
            continue;
        }
        // This test must come before the category test: a tab is a control character too, and
        // dropping it would join the words on either side.
        if (c.isSpace())
            line.append(u' ');
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            line.append(c);
    }
    line = line.simplified();
    if (line.size() <= maximumTextLength)
        return line;
    // Leaves one place for the ellipsis, so a cut text has at most 300 units. If the last unit
    // kept is the first half of a surrogate pair, it goes too, or half a character would remain.
    qsizetype cut = maximumTextLength - 1;
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.left(cut) + QChar(0x2026);
}

std::optional<LastResult> readLastResult(const QVariant &value, const QDateTime &now)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap record = value.toMap();

    const std::optional<QDateTime> date = pastDate(record.value(QStringLiteral("Date")), now);
    const std::optional<qint64> exitStatus =
        integerValue(record.value(QStringLiteral("ExitStatus")));
    const std::optional<LastResult::Outcome> outcome =
        exitStatus ? outcomeOf(*exitStatus) : std::nullopt;
    const QVariant message = record.value(QStringLiteral("Message"));
    // An absent message is accepted and becomes an empty text; one of another type rejects the
    // whole record.
    if (!date || !outcome || (message.isValid() && message.typeId() != QMetaType::QString))
        return std::nullopt;

    LastResult result;
    result.outcome = *outcome;
    result.date = *date;
    result.message = oneLineText(message.toString());
    const QVariant reason = record.value(QStringLiteral("Reason"));
    if (reason.typeId() == QMetaType::QString)
        result.reason = oneLineText(reason.toString());
    const QVariant destination = record.value(QStringLiteral("DestinationID"));
    if (destination.typeId() == QMetaType::QString)
        result.destinationId = oneLineText(destination.toString());
    if (const auto unreadable = integerValue(record.value(QStringLiteral("UnreadableFiles"))))
        result.unreadableFiles = *unreadable >= 0 ? *unreadable : -1;
    const auto files = integerValue(record.value(QStringLiteral("FilesCopied")));
    const auto bytes = integerValue(record.value(QStringLiteral("BytesCopied")));
    // Both or neither: half a pair is no backup's own count.
    if (result.endedWell() && files && bytes && *files >= 0 && *bytes >= 0) {
        result.filesCopied = *files;
        result.bytesCopied = *bytes;
    }
    if (const auto success = pastDate(record.value(QStringLiteral("LastSuccessDate")), now))
        result.lastSuccess = *success;
    // A missing or non-dictionary entry gives an empty map, so the three lookups below find
    // nothing and the count stays 0.
    const QVariantMap madeRoom = record.value(QStringLiteral("DeletedToMakeRoom")).toMap();
    const auto first = pastDate(madeRoom.value(QStringLiteral("FirstDate")), now);
    const auto last = pastDate(madeRoom.value(QStringLiteral("LastDate")), now);
    const auto count = integerValue(madeRoom.value(QStringLiteral("Count")));
    // Equal dates are allowed, as when a single backup was deleted.
    if (first && last && count && *count > 0 && *first <= *last)
        result.madeRoom = {*first, *last, *count};
    return result;
}
