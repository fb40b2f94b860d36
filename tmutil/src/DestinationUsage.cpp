/*
 * Keeps the measured usage of each destination in a property list and reads the figures it is made
 * of. UsageFile reads, looks up, replaces and writes entries by destination ID. The free functions
 * turn restic's JSON output into a time range and a size, and ask the file system for free space.
 * Bad input gives an unknown value or nothing here, not a Failure.
 */
#include "DestinationUsage.h"

#include "Fs.h"
#include "Json.h"
#include "Plist.h"

#include <ctime>
#include <sys/statvfs.h>

namespace tmutil {

// A missing, unreadable or corrupt file gives an empty list, because usage is only information
// that a later backup measures again.
UsageFile UsageFile::read(const std::string &path)
{
    UsageFile u;
    auto data = fs::readFile(path, pl::kMaxOwnFileBytes);
    pl::Ptr root = data ? pl::parseOwnFile(*data) : pl::Ptr{};
    plist_t arr = root && plist_get_node_type(root.get()) == PLIST_DICT
                      ? plist_dict_get_item(root.get(), "Destinations")
                      : nullptr;
    if (!arr || plist_get_node_type(arr) != PLIST_ARRAY)
        return u;
    for (uint32_t i = 0; i < plist_array_get_size(arr); ++i) {
        plist_t d = plist_array_get_item(arr, i);
        DestinationUsage e;
        e.destinationId = pl::getString(d, "ID");
        // The defaults are the "unknown" values of DestinationUsage, so a key absent from the file
        // reads as not measured.
        e.usedBytes = pl::getInt(d, "UsedBytes", -1);
        e.oldestBackup = pl::getInt(d, "OldestBackup", 0);
        e.latestBackup = pl::getInt(d, "LatestBackup", 0);
        e.measuredAt = pl::getInt(d, "MeasuredAt", 0);
        e.backupFiles = pl::getInt(d, "BackupFiles", -1);
        e.backupBytes = pl::getInt(d, "BackupBytes", -1);
        // Without an ID no lookup could ask for the entry, so it is dropped.
        if (!e.destinationId.empty())
            u.entries.push_back(e);
    }
    return u;
}

void UsageFile::write(const std::string &path) const
{
    pl::Ptr root = pl::newDict();
    plist_t arr = plist_new_array();
    for (const auto &e : entries) {
        plist_t d = plist_new_dict();
        pl::setString(d, "ID", e.destinationId);
        // Unknown values are written as they are, -1 or 0, and read() returns them unchanged.
        pl::setInt(d, "UsedBytes", e.usedBytes);
        pl::setInt(d, "OldestBackup", e.oldestBackup);
        pl::setInt(d, "LatestBackup", e.latestBackup);
        pl::setInt(d, "MeasuredAt", e.measuredAt);
        pl::setInt(d, "BackupFiles", e.backupFiles);
        pl::setInt(d, "BackupBytes", e.backupBytes);
        plist_array_append_item(arr, d);
    }
    plist_dict_set_item(root.get(), "Destinations", arr);
    fs::writeAtomic(path, pl::toXml(root.get()), 0600, false);
}

const DestinationUsage *UsageFile::find(const std::string &id) const
{
    for (const auto &e : entries)
        if (e.destinationId == id)
            return &e;
    return nullptr;
}

// Replaces the whole entry, so a caller that wants to keep an old figure has to copy it into
// `usage` first. It may move the entries, which invalidates pointers from find().
void UsageFile::set(const DestinationUsage &usage)
{
    for (auto &e : entries)
        if (e.destinationId == usage.destinationId) {
            e = usage;
            return;
        }
    entries.push_back(usage);
}

std::optional<int64_t> parseResticTime(std::string_view t)
{
    // Reads `n` digits at `at`; -1 when the text ends too early or holds anything else there.
    auto digits = [&](size_t at, size_t n) -> int {
        if (at + n > t.size())
            return -1;
        int v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    // The shortest valid form is 19 characters of date and time plus a 'Z'. The length is tested
    // first so that the fixed positions can be indexed.
    if (t.size() < 20 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') ||
        t[13] != ':' || t[16] != ':')
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = digits(0, 4) - 1900;
    tm.tm_mon = digits(5, 2) - 1;
    tm.tm_mday = digits(8, 2);
    tm.tm_hour = digits(11, 2);
    tm.tm_min = digits(14, 2);
    tm.tm_sec = digits(17, 2);
    // A -1 from digits() stays negative after the subtractions, so this catches it, along with
    // month 00, day 00 and years before 1900.
    if (tm.tm_year < 0 || tm.tm_mon < 0 || tm.tm_mday < 1 || tm.tm_hour < 0 || tm.tm_min < 0 ||
        tm.tm_sec < 0)
        return std::nullopt;
    // Position 19 follows the seconds. A fraction is skipped, not rounded.
    size_t at = 19;
    if (at < t.size() && t[at] == '.')
        for (++at; at < t.size() && t[at] >= '0' && t[at] <= '9'; ++at) {
        }
    int64_t offset = 0;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
        int h = digits(at + 1, 2), m = digits(at + 4, 2);
        if (h < 0 || m < 0 || at + 3 >= t.size() || t[at + 3] != ':')
            return std::nullopt;
        // "+01:00" gives 3600, and "-05:30" gives -(18000 + 1800) = -19800.
        offset = (t[at] == '+' ? 1 : -1) * int64_t(h * 3600 + m * 60);
    } else if (at >= t.size() || t[at] != 'Z') {
        return std::nullopt;
    }
    // timegm() takes the fields as UTC, whatever the local zone; subtracting the offset corrects
    // that. 05:20:01+01:00 becomes 04:20:01 UTC.
    return int64_t(::timegm(&tm)) - offset;
}

std::optional<std::pair<int64_t, int64_t>> snapshotTimeRange(std::string_view out)
{
    std::optional<json::Value> v = json::parse(out);
    if (!v || !v->is_array())
        return std::nullopt;
    std::optional<std::pair<int64_t, int64_t>> range;
    for (const auto &s : *v) {
        auto t = parseResticTime(json::string(s, "time"));
        // One malformed time does not spoil the range; that snapshot is left out.
        if (!t)
            continue;
        if (!range)
            range = std::make_pair(*t, *t);
        range->first = std::min(range->first, *t);
        range->second = std::max(range->second, *t);
    }
    return range;
}

int64_t rawDataSize(std::string_view out)
{
    std::optional<json::Value> v = json::parse(out);
    return v ? json::integer(*v, "total_size", -1) : -1;
}

std::optional<int64_t> freeBytesAt(const std::string &path)
{
    std::string p = fs::absolute(path);
    // Climbs to a folder that exists, so a repository not yet created is answered for the place
    // where it would be made. The test for "/" ends the climb.
    while (!fs::exists(p) && p != "/")
        p = fs::parent(p);
    struct statvfs st;
    if (::statvfs(p.c_str(), &st) != 0)
        return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, without those reserved for root, in units
    // of f_frsize.
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}

} // namespace tmutil
