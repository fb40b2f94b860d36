#pragma once

#include "platform/DateTextProgram.h"

#include <QByteArray>
#include <cstdint>
#include <string_view>

// The date texts of the locales ICU knows, tabulated from ICU at build time and checked there
// against ICU's own output (resources/TabulateDateTexts.cpp), so that writing a date in the
// idle menu does not load ICU. The table holds offsets, not pointers: it needs no relocation
// and stays in the file's pages until read.
namespace BuiltInDateTexts {

struct Entry
{
    uint32_t locale;      // offset in localeNames
    uint32_t time;        // the short time style
    uint32_t dateAndTime; // the medium date style with the short time style
    uint32_t nearDays[3]; // yesterday, today and tomorrow with the short time style
    uint32_t digits, am, pm;
    uint32_t months[12];
};

// The entry of a locale, or null where the table has none.
const Entry *find(std::string_view locale);
// A text of the table, by its offset.
std::u16string_view text(uint32_t offset);
DateTextProgram::Symbols symbols(const Entry &entry);

// The name ICU gives its default locale, read from the environment the way ICU reads it;
// empty where that reading is not this simple one (an "@" modifier, or no name at all).
QByteArray defaultLocaleName();

// The generated table.
namespace Data {
extern const char localeNames[];
extern const char16_t texts[];
extern const Entry entries[];
extern const std::size_t entryCount;
} // namespace Data

} // namespace BuiltInDateTexts
