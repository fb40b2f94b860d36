/*
 * Finds a locale's ready-made date texts in the generated table, and works out the name of the
 * default locale to look up. An entry found by find holds offsets, which text and symbols turn
 * into views of the table's own strings, so no characters are copied.
 */
#include "platform/BuiltInDateTexts.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace BuiltInDateTexts {

const Entry *find(std::string_view locale)
{
    const Entry *begin = Data::entries;
    const Entry *end = Data::entries + Data::entryCount;
    const auto name = [](const Entry &entry) {
        return std::string_view(Data::localeNames + entry.locale);
    };
    // A binary search: the entries must be sorted by locale name in byte order, or names that are
    // present would be missed.
    const Entry *found =
        std::lower_bound(begin, end, locale, [&](const Entry &entry, std::string_view key) {
            return name(entry) < key;
        });
    // The search stops at the first name not less than the key, which may be another locale's.
    return found != end && name(*found) == locale ? found : nullptr;
}

std::u16string_view text(uint32_t offset)
{
    // The length is not stored: each text runs to its terminating null.
    return std::u16string_view(Data::texts + offset);
}

DateTextProgram::Symbols symbols(const Entry &entry)
{
    DateTextProgram::Symbols symbols{text(entry.digits), text(entry.am), text(entry.pm), {}};
    for (int month = 0; month < 12; ++month)
        symbols.months[month] = text(entry.months[month]);
    return symbols;
}

QByteArray defaultLocaleName()
{
    // ICU takes the messages category, and when that is the C locale, the first of LC_ALL,
    // LC_MESSAGES and LANG that is set at all, even to nothing.
    const auto isPlain = [](const char *id) {
        return !id || std::strcmp(id, "C") == 0 || std::strcmp(id, "POSIX") == 0;
    };
    const char *id = std::setlocale(LC_MESSAGES, nullptr);
    if (isPlain(id)) {
        id = std::getenv("LC_ALL");
        if (!id)
            id = std::getenv("LC_MESSAGES");
        if (!id)
            id = std::getenv("LANG");
    }
    if (isPlain(id))
        return QByteArrayLiteral("en_US_POSIX");
    QByteArray name(id);
    if (name.contains('@'))
        return QByteArray();
    // Drops the encoding: "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8" becomes "C", which the next
    // check catches.
    name.truncate(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    if (name == "C" || name == "POSIX")
        return QByteArrayLiteral("en_US_POSIX");
    return name;
}

} // namespace BuiltInDateTexts
