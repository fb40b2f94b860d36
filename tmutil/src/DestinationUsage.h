#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tmutil {

// What a destination holds, measured by the worker after each backup (restic is asked then,
// never by a query), kept in the state folder's usage.plist.
struct DestinationUsage
{
    std::string destinationId;
    int64_t usedBytes = -1;   // restic's raw data size; -1 unknown
    int64_t oldestBackup = 0; // seconds since 1970; 0 unknown
    int64_t latestBackup = 0;
    int64_t measuredAt = 0;
    // restic's summary of the backup that measured it: files and bytes it read.
    int64_t backupFiles = -1;
    int64_t backupBytes = -1;
};

struct UsageFile
{
    std::vector<DestinationUsage> entries;

    static UsageFile read(const std::string &path);
    void write(const std::string &path) const;
    const DestinationUsage *find(const std::string &id) const;
    void set(const DestinationUsage &usage);
};

// restic's `snapshots --json` times ("2026-12-19T05:20:01.123456789+01:00"): the oldest and the
// latest, or nothing when the listing holds no snapshot.
std::optional<std::pair<int64_t, int64_t>> snapshotTimeRange(std::string_view snapshotsJson);
// `restic stats --json --mode raw-data`: "total_size"; -1 when absent.
int64_t rawDataSize(std::string_view statsJson);
// An RFC 3339 time as restic writes it; nothing when malformed.
std::optional<int64_t> parseResticTime(std::string_view text);

// Free bytes on the file system holding `path` (its nearest existing folder); nothing when
// it cannot be asked.
std::optional<int64_t> freeBytesAt(const std::string &path);

} // namespace tmutil
