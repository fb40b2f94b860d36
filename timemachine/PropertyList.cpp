#include "timemachine/PropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <plist/plist.h>
#include <utility>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const qint64 referenceDateOffset = 978307200;

QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        // The length-aware accessor: the copying one asserts on an embedded NUL.
        uint64_t length = 0;
        const char *value = plist_get_string_ptr(node, &length);
        return value ? QString::fromUtf8(value, qsizetype(length)) : QString();
    }
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        QByteArray data(value, qsizetype(length));
        free(value);
        return data;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        const qint64 msecs = (referenceDateOffset + seconds) * 1000 + microseconds / 1000;
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i)
            list.append(toVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), value ? toVariant(value) : QVariant());
            free(key);
        }
        free(iterator);
        return map;
    }
    default:
        return QVariant();
    }
}

// Far above any document the tool prints (a few kilobytes, four levels deep), far below what
// exhausts the parser's or the conversion's stack or the memory.
constexpr qsizetype maximumDocumentBytes = 1 << 20;
constexpr int maximumNestingDepth = 64;

bool isContainerTag(QByteArrayView name)
{
    return name == "dict" || name == "array";
}

// Where a comment, character data or processing instruction that starts the text ends
// (nothing inside them nests); 0 when the text starts with none, -1 when it is not closed.
qsizetype endOfUnparsedSection(QByteArrayView text)
{
    for (const auto &[opening, closing] :
         {std::pair{"<!--", "-->"}, std::pair{"<![CDATA[", "]]>"}, std::pair{"<?", "?>"}}) {
        if (!text.startsWith(opening))
            continue;
        const qsizetype end = text.indexOf(closing, qsizetype(strlen(opening)));
        return end < 0 ? -1 : end + qsizetype(strlen(closing));
    }
    return 0;
}

// How an opening tag changes the nesting: 1 for a container, 0 for an empty one or anything
// else, nothing for a container with attributes, whose text could hide where it ends.
std::optional<int> openingDepthChange(QByteArrayView tag)
{
    qsizetype nameEnd = 0;
    while (nameEnd < tag.size() && !QChar::isSpace(uchar(tag[nameEnd])) && tag[nameEnd] != '/')
        ++nameEnd;
    if (!isContainerTag(tag.first(nameEnd)))
        return 0;
    const QByteArrayView afterName = tag.sliced(nameEnd).trimmed();
    if (afterName.isEmpty())
        return 1;
    if (afterName == "/")
        return 0;
    return std::nullopt;
}

// libplist asserts on a NUL in a key or string and recurses once per level of nesting, so a
// document is looked over before it gets there. Anything unusual is refused: the tool's XML
// has no internal DTD subset and no markup inside a tag.
bool isWithinBounds(QByteArrayView bytes)
{
    if (bytes.size() > maximumDocumentBytes || bytes.contains('\0'))
        return false;
    int depth = 0;
    qsizetype at = 0;
    while ((at = bytes.indexOf('<', at)) >= 0) {
        const QByteArrayView rest = bytes.sliced(at);
        const qsizetype sectionEnd = endOfUnparsedSection(rest);
        if (sectionEnd != 0) {
            if (sectionEnd < 0)
                return false;
            at += sectionEnd;
            continue;
        }
        const qsizetype end = rest.indexOf('>');
        if (end < 0)
            return false;
        const QByteArrayView tag = rest.sliced(1, end - 1);
        // A quote left open means the tag may really end further on, past text counted here.
        if (tag.contains('<') || tag.count('"') % 2 != 0 || tag.count('\'') % 2 != 0 ||
            (tag.startsWith('!') && tag.contains('[')))
            return false;
        if (tag.startsWith('/')) {
            if (isContainerTag(tag.sliced(1).trimmed()) && depth > 0)
                --depth;
        } else if (!tag.startsWith('!')) {
            const std::optional<int> change = openingDepthChange(tag);
            if (!change || (depth += *change) > maximumNestingDepth)
                return false;
        }
        at += end + 1;
    }
    return true;
}

qint64 leadingInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    const bool negative = trimmed.startsWith(u'-');
    if (negative || trimmed.startsWith(u'+'))
        ++end;
    const qsizetype firstDigit = end;
    while (end < trimmed.size() && trimmed[end] >= u'0' && trimmed[end] <= u'9')
        ++end;
    if (end == firstDigit)
        return 0;
    bool ok = false;
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    if (ok)
        return value;
    // Too many digits: saturate like a number reading would.
    return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

} // namespace

std::optional<QVariant> parsePropertyList(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !isWithinBounds(bytes))
        return std::nullopt;
    // XML only: the binary form can expand a few shared references into gigabytes.
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    QVariant value = toVariant(root);
    plist_free(root);
    return value;
}

std::optional<QVariantMap> parsePropertyListDictionary(const QByteArray &bytes)
{
    const std::optional<QVariant> root = parsePropertyList(bytes);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}

qint64 propertyListInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = std::trunc(value.toDouble());
        if (std::isnan(number))
            return 0;
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(number);
    }
    case QMetaType::QString:
        return leadingInteger(value.toString());
    default:
        return 0;
    }
}
