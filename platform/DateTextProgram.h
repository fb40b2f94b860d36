#pragma once

#include <QString>
#include <string_view>

class QDate;
class QTime;

// A date text compiled ahead of time from a locale's ICU pattern: literal text in which
// characters of a private-use block stand for the fields. Running it needs no ICU.
namespace DateTextProgram {

constexpr char16_t fieldMark = 0xE000;
// The high nibble of a mark's low byte names the field; the low nibble is its width: the
// least number of digits, and for the year 2 means "cut to two digits".
enum Field : char16_t {
    Year = 0x00,
    MonthNumber = 0x10,
    MonthName = 0x20,
    Day = 0x30,
    Hour1To12 = 0x40,
    Hour0To23 = 0x50,
    Hour0To11 = 0x60,
    Hour1To24 = 0x70,
    Minute = 0x80,
    DayPeriod = 0x90,
};
constexpr char16_t mark(Field field, int width)
{
    return char16_t(fieldMark + field + width);
}
constexpr bool isMark(char16_t c)
{
    return c >= fieldMark && c <= fieldMark + 0xFF;
}

struct Symbols
{
    std::u16string_view digits; // the ten digits of the locale, or empty for 0 to 9
    std::u16string_view am, pm;
    std::u16string_view months[12]; // the month names the program writes, if any
};

QString run(std::u16string_view program, const Symbols &symbols, const QDate &date,
            const QTime &time);

} // namespace DateTextProgram
