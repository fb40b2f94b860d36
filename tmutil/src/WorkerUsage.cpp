/*
 * Asks restic for the dates of the backups and the raw size of the repository, joins them with the
 * file and byte totals of the run and stores all of it under the destination's id in the usage
 * file.
 */
#include "BackupPlan.h"
#include "BackupWorker.h"
#include "DestinationUsage.h"
#include "Failure.h"

#include <ctime>

namespace tmutil::worker {

// After a backup and its thinning: what the destination now holds, for `destinationinfo`.
// A failure here costs the backup nothing; the earlier figures stay.
void Worker::measureUsage()
{
    // The queries below can overwrite both; they are put back afterwards so that the backup's own
    // error text survives.
    const std::string tail = stderrTail_, last = lastResticError_;
    DestinationUsage usage;
    usage.destinationId = dest_.id;
    usage.measuredAt = std::time(nullptr);
    usage.backupFiles = state_.progress.totalFiles;
    usage.backupBytes = state_.progress.totalBytes;
    std::vector<std::string> listing = {"snapshots", "--json", "--no-lock", "--tag", kSnapshotTag};
    if (const std::string host = snapshotHost(config_); !host.empty()) {
        listing.push_back("--host");
        listing.push_back(host);
    }
    // A failed query leaves its fields at their defaults, and the other figures are still stored.
    if (auto out = query(listing))
        if (auto range = snapshotTimeRange(*out)) {
            usage.oldestBackup = range->first;
            usage.latestBackup = range->second;
        }
    if (auto out = query({"stats", "--json", "--no-lock", "--mode", "raw-data"}))
        usage.usedBytes = rawDataSize(*out);
    stderrTail_ = tail;
    lastResticError_ = last;
    try {
        UsageFile file = UsageFile::read(paths_.usageFile());
        file.set(usage);
        file.write(paths_.usageFile());
    } catch (const Failure &f) {
        log_.line(std::string("Cannot write the usage file: ") + f.what());
    }
}

} // namespace tmutil::worker
