#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tmutil::catalog {

// Readers of restic's answers for the catalog commands; no side effects.

// restic's "2026-12-19T15:01:02.123456789+01:00" (or "...Z") as seconds since 1970.
std::optional<int64_t> resticTimeSeconds(const std::string &text);

// restic's `find --long` time ("2026-12-19 15:01:02", in this process's zone) as seconds.
std::optional<int64_t> localTimeSeconds(const std::string &text);

// The kind a window shows: "Folder", "File", "Link" or "Other", from restic's JSON type or the
// first letter of a mode text ("drwxr-xr-x").
std::string kindOfType(const std::string &resticType);
std::string kindOfModeLetter(char letter);

// True when `name` holds `text`, letters compared without case (Unicode's simple mapping).
bool nameHolds(std::string_view name, std::string_view text);

// A glob that matches `text` literally anywhere in a name: "*text*" with glob characters
// escaped.
std::string containsPattern(const std::string &text);
// A glob that matches `path` literally.
std::string literalPattern(const std::string &path);

// One line of `find --long` output after its snapshot's header line.
struct FoundLine
{
    char modeLetter = '?';
    int64_t size = 0;
    std::string mtime; // as restic prints it
    std::string path;
};
std::optional<FoundLine> parseFoundLine(const std::string &line);
// The short snapshot ID of a header line "Found matching entries in snapshot ID from ...".
std::optional<std::string> foundHeaderSnapshot(const std::string &line);

// `text` with backslash, tab and newline written as \\, \t and \n: one result a line.
std::string escapedField(const std::string &text);

} // namespace tmutil::catalog
