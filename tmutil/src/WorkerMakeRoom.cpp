#include "BackupPlan.h"
#include "BackupWorker.h"
#include "Failure.h"
#include "Json.h"
#include "ResticErrors.h"

#include <algorithm>

// When a local backup disk has no room for the next backup, the oldest backups of this
// machine go (never the latest, never another machine's), their space is reclaimed, and the
// backup runs once more. What a failed attempt wrote is removed, so that a disk that cannot
// hold the backup even then keeps at least the space it had.
namespace tmutil::worker {

namespace {

std::string growthFile(const Paths &paths)
{
    return paths.stateDir() + "/growth.plist";
}

} // namespace

void Worker::prepareRoom()
{
    if (!dest_.address.isLocal())
        return;
    const std::string &repo = dest_.address.repository;
    writtenBefore_ = room::listWrittenFiles(repo);
    const std::optional<int64_t> free = room::freeBytes(repo);
    const int64_t needed = room::GrowthRecord::read(growthFile(paths_)).estimate(dest_.id);
    if (!free || needed <= 0 || *free >= needed)
        return;
    log_.line("\"" + dest_.address.name + "\" has " + room::sizeText(*free) +
              " free; the last backups needed up to about " + room::sizeText(needed) +
              ". Deleting the oldest backups to make room.");
    if (makeRoom(needed))
        writtenBefore_ = room::listWrittenFiles(repo);
}

// Deletes this machine's oldest snapshots, one, then two, then four more..., reclaiming their
// space after each step, until `needed` bytes are free or only the latest is left. True when
// any went.
bool Worker::makeRoom(int64_t needed)
{
    const std::string &repo = dest_.address.repository;
    setPhase("ThinningPreBackup");
    removeStaleLocks();
    const std::string host = snapshotHost(config_);
    std::optional<std::string> listing =
        query({"snapshots", "--json", "--tag", kSnapshotTag, "--host", host});
    if (!listing) {
        log_.line("The backups could not be listed to make room: " + lastResticError_);
        return false;
    }
    std::vector<room::Snapshot> old = room::snapshotsOldestFirst(*listing);
    if (old.size() <= 1) {
        log_.line("No backup can be deleted to make room: only the latest one is there.");
        return false;
    }
    old.pop_back(); // the latest one stays, whatever happens
    size_t next = 0, batch = 1;
    bool any = false;
    while (next < old.size() && !stopRequested_ && room::freeBytes(repo).value_or(0) < needed) {
        const size_t end = std::min(old.size(), next + batch);
        std::vector<std::string> args = {"forget"};
        for (size_t i = next; i < end; ++i)
            args.push_back(old[i].id);
        if (!query(args)) {
            log_.line("Old backups could not be deleted to make room: " + lastResticError_);
            break;
        }
        deletedForRoom_.insert(deletedForRoom_.end(), old.begin() + long(next),
                               old.begin() + long(end));
        any = true;
        log_.line("Deleted " + std::to_string(end - next) + " of the oldest backups to make room.");
        next = end;
        batch *= 2;
        // Only packs that no snapshot uses any more go: nothing is rewritten, which on a full
        // disk could itself fail for lack of space.
        if (!query({"prune", "--max-unused", "unlimited"})) {
            log_.line("The space of deleted backups could not be reclaimed: " + lastResticError_);
            break;
        }
    }
    if (any)
        log_.line("\"" + dest_.address.name + "\" now has " +
                  room::sizeText(room::freeBytes(repo).value_or(0)) + " free.");
    return any;
}

void Worker::removeFailedAttempt()
{
    if (!dest_.address.isLocal() || !writtenBefore_)
        return;
    // Files written while some other machine's restic works here could be its own.
    if (!fs::isEmptyDirectory(dest_.address.repository + "/locks")) {
        log_.line("The files of the failed attempt were left: the repository is in use.");
        return;
    }
    const int64_t removed = room::removeAdded(dest_.address.repository, *writtenBefore_);
    if (removed > 0)
        log_.line("Removed the " + room::sizeText(removed) + " the failed attempt had written.");
}

void Worker::failDiskFull(int64_t needed)
{
    const int64_t free = room::freeBytes(dest_.address.repository).value_or(0);
    throw Failure("The backup disk is full: " + room::sizeText(free) + " free, about " +
                      room::sizeText(std::max(needed, free + 1)) + " needed.",
                  ExitFailed, Reason::DiskFull);
}

// restic ran out of space: what it wrote goes, room is made, and the backup runs once more.
int Worker::backupAgainWithRoom()
{
    if (!dest_.address.isLocal())
        throw Failure("The backup destination \"" + dest_.address.name +
                          "\" is full: no snapshot was made, the earlier ones are kept. Free some "
                          "space there.",
                      ExitFailed, Reason::DiskFull);
    const std::string &repo = dest_.address.repository;
    // An error of the computer's own temporary folder is no reason to delete backups.
    const bool destinationFull = stderrTail_.find(repo) != std::string::npos ||
                                 room::freeBytes(repo).value_or(0) < (64 << 20);
    if (!destinationFull)
        throw Failure("There is no space left for restic's temporary files on this computer "
                      "(the backup disk \"" +
                      dest_.address.name +
                      "\" has room). Free some "
                      "space in the temporary folder.");
    // The least the backup needs: more than it found free, and what the home grew by since
    // the latest backup (restic's total now against the size of that backup).
    const int64_t estimate = room::GrowthRecord::read(growthFile(paths_)).estimate(dest_.id);
    int64_t homeGrowth = -1;
    int64_t needed = estimate;
    constexpr int kRounds = 6;
    for (int round = 0;; ++round) {
        const int64_t written =
            writtenBefore_ ? room::bytesAdded(*writtenBefore_, room::listWrittenFiles(repo)) : 0;
        removeFailedAttempt();
        if (homeGrowth < 0)
            homeGrowth = homeGrowthSinceLatest(state_.progress.totalBytes);
        const int64_t freeNow = room::freeBytes(repo).value_or(0);
        needed = std::max({needed, homeGrowth, freeNow + (1 << 20), written + (1 << 20)});
        if (round == 0)
            log_.line("\"" + dest_.address.name + "\" is full (" + room::sizeText(freeNow) +
                      " free, about " + room::sizeText(needed) +
                      " needed). Deleting the oldest backups to make room.");
        if (round == kRounds || !makeRoom(needed))
            failDiskFull(needed);
        if (stopRequested_)
            return 130;
        writtenBefore_ = room::listWrittenFiles(repo);
        loggedErrors_ = 0;
        unreadablePaths_.clear();
        setPhase("Starting");
        const int rc = backup();
        if (sawSummary_ || stopRequested_ || backupProblem() != ResticProblem::DiskFull)
            return rc;
    }
}

ResticProblem Worker::backupProblem() const
{
    return endedOnFullDisk_ ? ResticProblem::DiskFull : classifyResticError(stderrTail_);
}

// restic 0.14 can hang without a word when the disk refuses its last writes: it is ended, and
// the backup goes on as after restic's own "no space left on device".
void Worker::watchFullDisk()
{
    if (endedOnFullDisk_ || sawSummary_)
        return;
    const std::string &repo = dest_.address.repository;
    const std::optional<int64_t> free = room::freeBytes(repo);
    if (!fullDisk_.stuck(std::chrono::steady_clock::now(), free,
                         [&repo] { return room::writeActivity(repo); }))
        return;
    log_.line("restic has written nothing for " +
              std::to_string(room::FullDiskWatch::kQuietLimit.count()) + " seconds, and \"" +
              dest_.address.name + "\" has only " + room::sizeText(free.value_or(0)) +
              " free: the disk is full. Ending restic.");
    endedOnFullDisk_ = true;
    restic_->interrupt();
}

// Where restic would try a write the full disk refused again and again, with growing pauses,
// the answer is already known.
void Worker::noteFullDiskRetry(const std::string &line)
{
    if (endedOnFullDisk_ || !isRetryLine(line) ||
        classifyResticError(line) != ResticProblem::DiskFull)
        return;
    log_.line("The destination \"" + dest_.address.name + "\" is full. Ending restic.");
    endedOnFullDisk_ = true;
    restic_->interrupt();
}

int64_t Worker::homeGrowthSinceLatest(int64_t totalBytesNow)
{
    if (totalBytesNow <= 0)
        return 0;
    std::optional<std::string> out =
        query({"stats", "latest", "--json", "--mode", "restore-size", "--tag", kSnapshotTag,
               "--host", snapshotHost(config_)});
    std::optional<json::Value> doc = out ? json::parse(*out) : std::nullopt;
    const int64_t latest = doc ? json::integer(*doc, "total_size", 0) : 0;
    return std::max<int64_t>(totalBytesNow - latest, 0);
}

void Worker::noteGrowth()
{
    if (!dest_.address.isLocal() || !writtenBefore_)
        return;
    const int64_t added =
        room::bytesAdded(*writtenBefore_, room::listWrittenFiles(dest_.address.repository));
    try {
        room::GrowthRecord record = room::GrowthRecord::read(growthFile(paths_));
        record.add(dest_.id, added);
        record.write(growthFile(paths_));
    } catch (const Failure &f) {
        log_.line(std::string("Cannot record the backup's size: ") + f.what());
    }
}

} // namespace tmutil::worker
