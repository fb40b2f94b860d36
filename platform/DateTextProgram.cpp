/*
 * Writes a date and time by walking a precompiled program one character at a time. Literal
 * characters are copied; a mark is split into a field and a width, and the field's value is
 * appended as a number in the locale's digits or as a name from the symbols.
 */
#include "platform/DateTextProgram.h"

#include <QDate>
#include <QTime>

namespace DateTextProgram {
namespace {

void appendNumber(QString &text, int value, int width, std::u16string_view digits)
{
    // The width is a minimum, since padding never cuts: 7 at width 2 gives "07", while 2024 at
    // width 1 stays "2024".
    const QString plain = QString::number(value).rightJustified(width, u'0');
    if (digits.size() != 10) {
        text += plain;
        return;
    }
    // Only digits are mapped: a year before the common era keeps its sign.
    for (const QChar c : plain)
        text += c >= u'0' && c <= u'9' ? QChar(digits[c.unicode() - u'0']) : c;
}

} // namespace

QString run(std::u16string_view program, const Symbols &symbols, const QDate &date,
            const QTime &time)
{
    QString text;
    text.reserve(qsizetype(program.size()) + 16);
    for (const char16_t c : program) {
        if (!isMark(c)) {
            text += QChar(c);
            continue;
        }
        // For the mark 0xE042 the low byte is 0x42: width 2, and 0x40, which is Hour1To12.
        const int width = (c - fieldMark) & 0x0F;
        const int hour = time.hour();
        switch ((c - fieldMark) & 0xF0) {
        case Year:
            // 2024 is cut to "24", and 2005 leaves 5, which is padded to "05".
            if (width == 2)
                appendNumber(text, date.year() % 100, 2, symbols.digits);
            else
                appendNumber(text, date.year(), width, symbols.digits);
            break;
        case MonthNumber:
            appendNumber(text, date.month(), width, symbols.digits);
            break;
        case MonthName: {
            // The date must be valid: month() is 0 for an invalid one, which would index before
            // the array.
            const std::u16string_view name = symbols.months[date.month() - 1];
            text += QStringView(name.data(), qsizetype(name.size()));
            break;
        }
        case Day:
            appendNumber(text, date.day(), width, symbols.digits);
            break;
        case Hour1To12:
            // Hours 0 and 12 both leave 0 and are written as 12; 13 becomes 1.
            appendNumber(text, hour % 12 == 0 ? 12 : hour % 12, width, symbols.digits);
            break;
        case Hour0To23:
            appendNumber(text, hour, width, symbols.digits);
            break;
        case Hour0To11:
            appendNumber(text, hour % 12, width, symbols.digits);
            break;
        case Hour1To24:
            // Only midnight differs from the 0 to 23 count: it is written as 24.
            appendNumber(text, hour == 0 ? 24 : hour, width, symbols.digits);
            break;
        case Minute:
            appendNumber(text, time.minute(), width, symbols.digits);
            break;
        case DayPeriod: {
            const std::u16string_view period = hour < 12 ? symbols.am : symbols.pm;
            text += QStringView(period.data(), qsizetype(period.size()));
            break;
        }
        }
    }
    return text;
}

} // namespace DateTextProgram
