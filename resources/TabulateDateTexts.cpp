// Tabulates the date texts of the locales ICU knows (platform/BuiltInDateTexts.h): compiles
// each locale's patterns into date text programs, checks every program against ICU's own
// output over a spread of dates and times, and writes the locales that pass as a C++ source.
// A locale that does not pass (another calendar, day periods, fields the programs do not know)
// is left out, and the program writes its dates with ICU itself.
//   brindlewick_tabulate_date_texts OUTPUT.cpp
#include "platform/BuiltInDateTexts.h"
#include "platform/IcuDateFormats.h"
#include "platform/IcuText.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <QTime>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uvernum.h>
#include <vector>

namespace {

using DateTextProgram::Field;
using DateTextProgram::mark;

// Stands for the time while the day-and-time joining is compiled.
constexpr char16_t timeSentinel = 0xF8FF;

// The length is passed along, so a NUL inside the text would not cut the copy short.
std::u16string toU16(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// The month names a locale's programs write: the letter and width of the one month-name field
// they may use.
struct MonthNames
{
    // Zero until compile() meets a month name. One object serves both patterns of a locale, so
    // what the first records binds the second.
    char16_t letter = 0;
    int width = 0;
};

// An ICU date pattern as a program; nothing where the pattern has a field the programs do not
// write.
std::optional<std::u16string> compile(const icu::UnicodeString &pattern, MonthNames &months)
{
    // Literal text is copied through and each field becomes one mark: "HH:mm" gives
    // mark(Hour0To23, 2), a colon and mark(Minute, 2).
    std::u16string program;
    const int32_t length = pattern.length();
    for (int32_t i = 0; i < length;) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            // Two quotes in a row outside quoted text are one literal apostrophe.
            if (i + 1 < length && pattern.charAt(i + 1) == u'\'') {
                program += u'\'';
                i += 2;
                continue;
            }
            // Quoted text runs to the next single quote, and a doubled quote inside it is an
            // apostrophe: 'o''clock' adds o'clock to the program.
            for (++i; i < length; ++i) {
                if (pattern.charAt(i) == u'\'') {
                    if (i + 1 < length && pattern.charAt(i + 1) == u'\'') {
                        program += u'\'';
                        ++i;
                        continue;
                    }
                    break;
                }
                program += pattern.charAt(i);
            }
            ++i;
            continue;
        }
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter) {
            // A mark character in plain text would be taken for a field when the program runs, so
            // the pattern is refused.
            if (DateTextProgram::isMark(c) || c == timeSentinel)
                return std::nullopt;
            program += c;
            ++i;
            continue;
        }
        // A run of one letter is a single field and its length the width: "yyyy" is one year field
        // of width 4.
        int width = 1;
        while (i + width < length && pattern.charAt(i + width) == c)
            ++width;
        i += width;
        // Too great a width adds nothing and leaves known false, which refuses the whole pattern.
        const auto number = [&](Field field, int widest) -> bool {
            if (width > widest)
                return false;
            program += mark(field, width);
            return true;
        };
        bool known = false;
        switch (c) {
        case u'y':
            known = number(Field::Year, 4);
            break;
        case u'M':
        case u'L':
            // One or two letters are a month number, three or four a name. The table has room for
            // one list of twelve names, so a later name must repeat the recorded letter and width:
            // MMM in the time-and-date pattern after MMMM would refuse the locale. Five letters
            // are refused too.
            if (width <= 2) {
                known = number(Field::MonthNumber, 2);
            } else if (width <= 4 &&
                       (!months.letter || (months.letter == c && months.width == width))) {
                months = {c, width};
                program += mark(Field::MonthName, 0);
                known = true;
            }
            break;
        case u'd':
            known = number(Field::Day, 2);
            break;
        case u'h':
            known = number(Field::Hour1To12, 2);
            break;
        case u'H':
            known = number(Field::Hour0To23, 2);
            break;
        case u'K':
            known = number(Field::Hour0To11, 2);
            break;
        case u'k':
            known = number(Field::Hour1To24, 2);
            break;
        case u'm':
            known = number(Field::Minute, 2);
            break;
        case u'a':
            // One to three letters ask for the same short text, so the mark carries no width; the
            // text itself comes from the symbols.
            if (width <= 3) {
                program += mark(Field::DayPeriod, 0);
                known = true;
            }
            break;
        }
        // Letters without a case above, such as E for the weekday, also end here.
        if (!known)
            return std::nullopt;
    }
    return program;
}

icu::UnicodeString patternOf(const icu::Locale &locale, icu::DateFormat::EStyle dateStyle)
{
    // With kNone as the date style the format writes the time alone.
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(dateStyle, icu::DateFormat::kShort, locale));
    icu::UnicodeString pattern;
    // A format that could not be made, or is of another class, leaves the pattern empty. That
    // compiles to an empty program, which tabulate() refuses.
    if (auto *simple = dynamic_cast<icu::SimpleDateFormat *>(format.get()))
        simple->toPattern(pattern);
    return pattern;
}

// What one field writes alone, as ICU writes it.
QString fieldText(const icu::Locale &locale, const icu::UnicodeString &field, const QDateTime &at)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(field, locale, status);
    if (U_FAILURE(status))
        return QString();
    // A new format uses the default time zone. Without GMT the hour, and with it AM or PM, would
    // shift with the zone of the machine that runs the tool. The format takes ownership, so it
    // gets a clone and not the shared zone.
    format.adoptTimeZone(icu::TimeZone::getGMT()->clone());
    icu::UnicodeString text;
    format.format(UDate(at.toMSecsSinceEpoch()), text);
    return toQString(text);
}

// One locale's programs and the symbols they draw on. An empty text has a meaning: in nearDays,
// that the day has no name; in digits, that they are ASCII; in months, that no program writes a
// month name.
struct Tabulated
{
    std::u16string time, dateAndTime;
    std::array<std::u16string, 3> nearDays;
    std::u16string digits, am, pm;
    std::array<std::u16string, 12> months;
};

// First builds the table from ICU's patterns and a few sample texts, then runs each program beside
// ICU. The first difference drops the whole locale, so a returned table has passed every
// comparison.
std::optional<Tabulated> tabulate(const char *name)
{
    const icu::Locale locale = icu::Locale::createCanonical(name);
    MonthNames months;
    const auto time = compile(patternOf(locale, icu::DateFormat::kNone), months);
    const auto dateAndTime = compile(patternOf(locale, icu::DateFormat::kMedium), months);
    if (!time || !dateAndTime || time->empty() || dateAndTime->empty())
        return std::nullopt;

    Tabulated table;
    table.time = *time;
    table.dateAndTime = *dateAndTime;
    const IcuDateFormats icu(name, IcuDateFormats::Zone::Utc);
    // Yesterday, today and tomorrow go to nearDays at 0, 1 and 2.
    for (int day = -1; day <= 1; ++day) {
        const QString dayName = icu.dayName(day);
        if (dayName.isEmpty())
            continue; // no name: the text dates the day
        // Joining the name with the sentinel shows where the locale puts the time. If the result
        // is "today, " and the sentinel, the time program later takes the sentinel's place.
        std::u16string joined = toU16(icu.dayAndTime(dayName, QString(QChar(timeSentinel))));
        const size_t at = joined.find(timeSentinel);
        // The sentinel has to occur exactly once, since only one place is replaced.
        if (joined.empty() || at == std::u16string::npos ||
            joined.find(timeSentinel, at + 1) != std::u16string::npos)
            return std::nullopt;
        // This has to come before the time program goes in, as that brings marks of its own.
        for (const char16_t c : joined)
            if (DateTextProgram::isMark(c))
                return std::nullopt;
        joined.replace(at, 1, *time);
        table.nearDays[size_t(day + 1)] = joined;
    }

    std::u16string digits;
    for (int minute = 0; minute < 10; ++minute) {
        // Minutes 0 to 9 come out as two digits, "00" to "09" in English, and the second is the
        // one wanted. Digits that need two UTF-16 units each give a size of 4 and refuse the
        // locale.
        const std::u16string two = toU16(fieldText(locale, u"mm", utc(2026, 6, 15, 10, minute)));
        if (two.size() != 2)
            return std::nullopt;
        digits += two[1];
    }
    if (digits != u"0123456789")
        table.digits = digits;
    // One sample on each side of noon gives the two day-period texts.
    table.am = toU16(fieldText(locale, u"a", utc(2026, 6, 15, 9, 0)));
    table.pm = toU16(fieldText(locale, u"a", utc(2026, 6, 15, 21, 0)));
    if (months.letter) {
        // Repeats the letter width times: L and 4 give "LLLL". The pattern's own letter matters,
        // because some languages inflect a month within a date (M) but not standing alone (L).
        const icu::UnicodeString field(months.width, UChar32(months.letter), months.width);
        for (int month = 1; month <= 12; ++month)
            table.months[size_t(month - 1)] =
                toU16(fieldText(locale, field, utc(2026, month, 15, 12, 0)));
    }

    // Every program against ICU's own text.
    std::vector<QDateTime> times, dates;
    // 24 hours by 6 minutes make 144 times, with minutes on both sides of the step from one digit
    // to two.
    for (int hour = 0; hour < 24; ++hour)
        for (const int minute : {0, 1, 9, 10, 30, 59})
            times.push_back(utc(2026, 6, 15, hour, minute));
    // 8 years, 12 months and 4 days make 384 dates. Odd days are taken at 14:05 and even ones at
    // 3:05, so both halves of the day occur.
    for (const int year : {1987, 2000, 2001, 2009, 2010, 2026, 2099, 9999})
        for (int month = 1; month <= 12; ++month)
            for (const int day : {1, 9, 10, 28})
                dates.push_back(utc(year, month, day, day % 2 ? 14 : 3, 5));
    DateTextProgram::Symbols symbols{table.digits, table.am, table.pm, {}};
    for (int month = 0; month < 12; ++month)
        symbols.months[month] = table.months[size_t(month)];
    const auto run = [&](const std::u16string &program, const QDateTime &at) {
        return DateTextProgram::run(program, symbols, at.date(), at.time());
    };
    for (const QDateTime &at : times) {
        const qint64 msecs = at.toMSecsSinceEpoch();
        if (run(table.time, at) != icu.time(msecs))
            return std::nullopt;
        // A day without a name has an empty program, which must give an empty text.
        for (int day = -1; day <= 1; ++day) {
            const QString dayName = icu.dayName(day);
            const QString expected =
                dayName.isEmpty() ? QString() : icu.dayAndTime(dayName, icu.time(msecs));
            if (run(table.nearDays[size_t(day + 1)], at) != expected)
                return std::nullopt;
        }
    }
    // Both sets together try this program on 528 moments.
    for (const auto *samples : {&times, &dates})
        for (const QDateTime &at : *samples)
            if (run(table.dateAndTime, at) != icu.dateAndTime(at.toMSecsSinceEpoch()))
                return std::nullopt;
    return table;
}

// The names a locale may be known by: ICU's own, and a language and region without the script
// between them ("zh_CN" for "zh_Hans_CN"), as POSIX locale names give them.
std::set<std::string> localeNames()
{
    std::set<std::string> names;
    int32_t count = 0;
    const icu::Locale *available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        const icu::Locale &locale = available[i];
        names.insert(locale.getName());
        // Different scripts can give the same short name: zh_Hans_HK and zh_Hant_HK both add
        // zh_HK, which the set keeps once.
        if (*locale.getScript() && *locale.getCountry() && !*locale.getVariant())
            names.insert(std::string(locale.getLanguage()) + '_' + locale.getCountry());
    }
    names.insert("en_US_POSIX");
    std::set<std::string> canonical;
    // Drops the empty name and any that ICU would canonicalise to another. The set's sorted order
    // becomes the order of the written entries.
    for (const std::string &name : names)
        if (!name.empty() && icu::Locale::createCanonical(name.c_str()).getName() == name)
            canonical.insert(name);
    return canonical;
}

// Texts written once each, found by their offset.
class TextPool
{
public:
    // The empty text goes in first, so offset 0 stands for it.
    TextPool() { add(u""); }
    uint32_t add(const std::u16string &text)
    {
        // The size before appending is the new text's offset; for a known text emplace() ignores
        // it and returns the old one. The empty text fills unit 0, so a next text of three units
        // starts at 1 and the one after it at 5.
        const auto [at, added] = offsets.emplace(text, uint32_t(units.size()));
        if (added) {
            units.insert(units.end(), text.begin(), text.end());
            units.push_back(0);
        }
        return at->second;
    }
    const std::vector<char16_t> &all() const { return units; }

private:
    std::map<std::u16string, uint32_t> offsets;
    std::vector<char16_t> units;
};

QByteArray numbers(const std::vector<uint32_t> &values, int perLine)
{
    QByteArray text;
    for (size_t i = 0; i < values.size(); ++i) {
        // The last value gets a comma too, which a C++ initialiser list allows.
        text += QByteArray::number(values[i]) + ',';
        text += (i + 1) % size_t(perLine) == 0 ? "\n" : " ";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    TextPool texts;
    std::vector<char> names;
    std::vector<uint32_t> entries;
    int tabulated = 0, left = 0;
    for (const std::string &name : localeNames()) {
        const std::optional<Tabulated> table = tabulate(name.c_str());
        // A locale left out adds nothing to names, entries or texts.
        if (!table) {
            ++left;
            if (std::getenv("BRINDLEWICK_TABULATE_VERBOSE"))
                std::fprintf(stderr, "left to ICU: %s\n", name.c_str());
            continue;
        }
        ++tabulated;
        // The name's offset, eight texts and twelve months make 21 numbers for each locale. They
        // are written out by position, so their order has to follow the members of Entry.
        entries.push_back(uint32_t(names.size()));
        names.insert(names.end(), name.begin(), name.end());
        names.push_back(0);
        for (const std::u16string *text :
             {&table->time, &table->dateAndTime, &table->nearDays[0], &table->nearDays[1],
              &table->nearDays[2], &table->digits, &table->am, &table->pm})
            entries.push_back(texts.add(*text));
        for (const std::u16string &month : table->months)
            entries.push_back(texts.add(month));
    }

    QByteArray source = "// Written by resources/TabulateDateTexts.cpp from ICU " U_ICU_VERSION
                        " at build time.\n#include \"platform/BuiltInDateTexts.h\"\n\n"
                        "namespace BuiltInDateTexts::Data {\n\nconst char localeNames[] = {\n";
    // Locale names are ASCII, so widening each char keeps its value.
    std::vector<uint32_t> values(names.begin(), names.end());
    source += numbers(values, 24) + "};\n\nconst char16_t texts[] = {\n";
    values.assign(texts.all().begin(), texts.all().end());
    source += numbers(values, 16) + "};\n\nconst Entry entries[] = {\n";
    // The loop below takes this many numbers at a time without a bounds check, so a member added
    // to Entry needs a number pushed for it above.
    constexpr size_t fields = sizeof(BuiltInDateTexts::Entry) / sizeof(uint32_t);
    for (size_t i = 0; i < entries.size(); i += fields) {
        source += "{";
        for (size_t field = 0; field < fields; ++field)
            source += QByteArray::number(entries[i + field]) + (field + 1 < fields ? ", " : "");
        source += "},\n";
    }
    source += "};\n\nconst std::size_t entryCount = " + QByteArray::number(tabulated) +
              ";\n\n} // namespace BuiltInDateTexts::Data\n";

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier output as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("date texts: %d locales tabulated, %d left to ICU\n", tabulated, left);
    // With no locale tabulated the exit status reports failure, although the file has been written
    // by then.
    return tabulated > 0 ? 0 : 1;
}
