#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tmutil {

// How long weekly backups are kept: until the disk is full (no age bound), or for at most a
// number of months.
struct RetentionLimit
{
    int months = 0; // 0: no age bound

    // "unlimited", "1y", "6m", "3m"; nothing for anything else.
    static std::optional<RetentionLimit> parse(const std::string &text);
    std::string text() const;
    bool operator==(const RetentionLimit &) const = default;
};

struct KeptSnapshot
{
    std::string id;   // restic's ID (full where known)
    int64_t time = 0; // seconds since 1970
};

// The snapshots the retention drops at `now`: every one of the last 24 hours is kept, then the
// newest of each day for a month, then the newest of each week (ISO weeks, local time) up to
// the limit; the newest snapshot of all is always kept. Returns their IDs, oldest first.
std::vector<std::string> snapshotsToDrop(const std::vector<KeptSnapshot> &snapshots, int64_t now,
                                         RetentionLimit limit);

// `now` minus `months` calendar months in local time (31 March less one month: 3 March, as
// restic counts).
int64_t monthsBefore(int64_t now, int months);

// Thinning costs a restic call and a prune: it runs when the retention drops something and the
// last thinning is a day old (or never happened, or the clock went back), or when many backups
// wait for it. Keeping a backup a few hours longer loses nothing.
bool thinningDue(size_t droppable, int64_t lastThinning, int64_t now);

} // namespace tmutil
