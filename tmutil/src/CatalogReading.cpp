/*
 * Turns the pieces of restic's output into values the commands can use: times to seconds, type
 * names and mode letters to kinds, and lines of find's text output to fields. It also builds the
 * escaped patterns that go to restic. Text that does not have the expected form gives an empty
 * optional instead of an exception. The functions keep no state, but comparing names without case
 * depends on the process's LC_CTYPE locale, which the caller sets beforehand.
 */
#include "CatalogReading.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <cwctype>

namespace tmutil::catalog {

namespace {

// The length is checked before any character is read, so a short text gives false. The value is
// meaningful only when this returns true.
bool digitsAt(const std::string &s, size_t at, size_t count, int &value)
{
    if (at + count > s.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// "YYYY-MM-DD?HH:MM:SS" with any one separator between date and time.
bool readFields(const std::string &s, std::tm &tm)
{
    int y, mo, d, h, mi, se;
    // The size test stands before the first direct index, which keeps s[4] to s[16] in range.
    // Success therefore promises callers at least 19 characters.
    if (!digitsAt(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digitsAt(s, 5, 2, mo) ||
        s[7] != '-' || !digitsAt(s, 8, 2, d) || !digitsAt(s, 11, 2, h) || s[13] != ':' ||
        !digitsAt(s, 14, 2, mi) || s[16] != ':' || !digitsAt(s, 17, 2, se))
        return false;
    tm = {};
    // std::tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    // A second of 60 is let through, as a leap second is written that way.
    return mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h < 24 && mi < 60 && se < 61;
}

// One UTF-8 code point from `s` at `i` (advancing it); a broken sequence gives its first byte.
char32_t nextCodePoint(std::string_view s, size_t &i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    // The leading bits of the first byte give the length; a continuation byte or an invalid lead
    // gives 0 and is returned as it is.
    const size_t length = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
    if (length <= 1 || i + length > s.size()) {
        ++i;
        return b;
    }
    // The shift leaves just the payload bits of the first byte. For C3 A9 the mask is 1F, so 3
    // remains, and (3 << 6) | 29 hex gives E9, the letter é.
    char32_t c = b & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto n = static_cast<unsigned char>(s[i + k]);
        if ((n >> 6) != 2) {
            // Only one byte is skipped, so that the byte that broke the sequence is read again as
            // a possible start.
            ++i;
            return b;
        }
        c = (c << 6) | (n & 0x3f);
    }
    i += length;
    return c;
}

// Works on code points because lowering single bytes would damage letters beyond ASCII.
std::u32string folded(std::string_view s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();)
        out += static_cast<char32_t>(std::towlower(static_cast<wint_t>(nextCodePoint(s, i))));
    return out;
}

std::string escapedGlob(const std::string &text)
{
    std::string p;
    for (char c : text) {
        // With these escaped, "a[1]*" becomes "a\[1\]\*". Going byte by byte is fine in UTF-8,
        // where no byte of a longer sequence equals an ASCII character.
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')
            p += '\\';
        p += c;
    }
    return p;
}

} // namespace

std::optional<int64_t> resticTimeSeconds(const std::string &text)
{
    std::tm tm;
    if (!readFields(text, tm) || text[10] != 'T')
        return std::nullopt;
    int64_t seconds = ::timegm(&tm);
    // The search starts after the seconds, past the hyphens of the date, and skips any fraction,
    // which is dropped. A text without a zone counts as UTC.
    const size_t zone = text.find_first_of("Z+-", 19);
    if (zone == std::string::npos || text[zone] == 'Z')
        return seconds;
    int zh, zm;
    if (!digitsAt(text, zone + 1, 2, zh) || zone + 3 >= text.size() || text[zone + 3] != ':' ||
        !digitsAt(text, zone + 4, 2, zm))
        return std::nullopt;
    const int64_t offset = zh * 3600 + zm * 60;
    // The offset is how far local time is ahead of UTC, so it is taken away again: 15:01:02+01:00
    // is 14:01:02 UTC.
    return text[zone] == '+' ? seconds - offset : seconds + offset;
}

std::optional<int64_t> localTimeSeconds(const std::string &text)
{
    std::tm tm;
    if (!readFields(text, tm) || text[10] != ' ')
        return std::nullopt;
    // A negative value makes mktime work out for itself whether summer time applied on that date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

std::string kindOfType(const std::string &t)
{
    return t == "dir" ? "Folder" : t == "file" ? "File" : t == "symlink" ? "Link" : "Other";
}

std::string kindOfModeLetter(char letter)
{
    return letter == 'd'                    ? "Folder"
           : letter == '-'                  ? "File"
           : letter == 'L' || letter == 'l' ? "Link"
                                            : "Other";
}

bool nameHolds(std::string_view name, std::string_view text)
{
    return folded(name).find(folded(text)) != std::u32string::npos;
}

std::string containsPattern(const std::string &text)
{
    return "*" + escapedGlob(text) + "*";
}

std::string literalPattern(const std::string &path)
{
    return escapedGlob(path);
}

std::optional<FoundLine> parseFoundLine(const std::string &line)
{
    // "-rw-r--r--     0     0      4 2026-12-19 05:05:59 /home/me/letter.txt"
    FoundLine f;
    size_t i = line.find(' ');
    // A mode text such as "-rw-r--r--" has 10 characters, so the first space must be at index 10.
    // This rejects most other lines early.
    if (i != 10 || line.size() < 12)
        return std::nullopt;
    f.modeLetter = line[0];
    // Skips the padding, takes the text up to the next space and leaves i on that space. A field
    // at the very end of the line fails, because a path must still follow.
    auto field = [&](std::string &out) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const size_t end = line.find(' ', i);
        if (end == std::string::npos)
            return false;
        out = line.substr(i, end - i);
        i = end;
        return true;
    };
    std::string uid, gid, size, day, time;
    if (!field(uid) || !field(gid) || !field(size) || !field(day) || !field(time))
        return std::nullopt;
    char *end = nullptr;
    f.size = std::strtoll(size.c_str(), &end, 10);
    // The size must be a number to its last character, and the path must start right after one
    // space.
    if (size.empty() || *end != '\0' || i + 1 >= line.size() || line[i + 1] != '/')
        return std::nullopt;
    f.mtime = day + " " + time;
    // The path is the whole rest of the line, so spaces in names survive.
    f.path = line.substr(i + 1);
    return f;
}

std::optional<std::string> foundHeaderSnapshot(const std::string &line)
{
    static const std::string kHead = "Found matching entries in snapshot ";
    if (line.compare(0, kHead.size(), kHead) != 0)
        return std::nullopt;
    const size_t end = line.find(' ', kHead.size());
    // Takes the word after the fixed beginning, or all that remains when no space follows it.
    std::string id = line.substr(kHead.size(), end == std::string::npos ? end : end - kHead.size());
    if (id.empty())
        return std::nullopt;
    return id;
}

std::string escapedField(const std::string &text)
{
    std::string out;
    for (char c : text) {
        // Doubling the backslash keeps the result reversible: a name with a real backslash
        // followed by n differs from one with a newline.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

} // namespace tmutil::catalog
