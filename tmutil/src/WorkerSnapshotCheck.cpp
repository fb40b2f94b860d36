#include "BackupPlan.h"
#include "BackupWorker.h"
#include "Failure.h"
#include "ResticQueries.h"

#include <chrono>

namespace tmutil::worker {

// A local repository whose configuration file is no longer the one opened before copying
// has gone (its disk unplugged, the folder moved away).
bool Worker::destinationGone()
{
    if (configBefore_ && !configBefore_->stillThere())
        wentAway_ = true;
    return wentAway_;
}

// While restic copies, at most once a second (and at its summary): a repository that has
// gone ends restic at once, so that it fills no other disk in its place.
void Worker::watchDestination(bool now)
{
    if (wentAway_ || !dest_.address.isLocal())
        return;
    auto t = std::chrono::steady_clock::now();
    if (!now && t - lastGoneCheck_ < std::chrono::seconds(1))
        return;
    lastGoneCheck_ = t;
    if (destinationGone()) {
        log_.line("The repository at " + dest_.address.repository +
                  " went away during the backup; ending restic.");
        restic_->abandon();
    }
}

// A backup counts only when its snapshot can be read back from the repository it was meant
// for.
void Worker::confirmSnapshot()
{
    const std::string &repo = dest_.address.repository;
    if (destinationGone()) {
        std::string cleanup;
        // Only where the folder itself was replaced (by restic, beside a vanished disk) is what
        // lies there restic's writing of this backup.
        if (repofolder::identityOf(repo) != folderBefore_) {
            repofolder::Leftovers l = repofolder::removeResticLeftovers(repo, copyStarted_);
            if (l.foreignLeft)
                cleanup = " Other files lie at " + repo + " now; nothing there was removed.";
            else if (l.removedFiles > 0)
                cleanup = " What restic wrote at " + repo + " meanwhile (" +
                          std::to_string(l.removedFiles) + " files) was removed.";
        }
        throw Failure("The destination \"" + dest_.address.name +
                          "\" went away during the backup (is its disk still connected?); the "
                          "backup did not reach it." +
                          cleanup,
                      ExitFailed, Reason::DiskAway);
    }
    if (!sawSummary_)
        return;
    if (dest_.address.isLocal()) {
        confirmLocalSnapshot();
        return;
    }
    // One call reads the new snapshot back and brings the list up to date.
    std::optional<std::string> listing = query(allSnapshotsArguments());
    if (!listing || !listsSnapshot(*listing, snapshotId_)) {
        throw Failure("The destination \"" + dest_.address.name +
                          "\" went away during the backup: snapshot " + snapshotId_ +
                          " cannot be read back from it, so the backup did not count.",
                      ExitFailed, dest_.address.isLocal() ? Reason::DiskAway : Reason::Unreachable);
    }
    refreshList(listing);
}

// A local repository shows its snapshots as files named by their IDs: the new one must be
// there, readable, in the repository whose configuration was checked before copying.
void Worker::confirmLocalSnapshot()
{
    const std::string &repo = dest_.address.repository;
    std::optional<std::set<std::string>> ids = snapshotFolderIds(repo);
    std::string full;
    if (ids && snapshotId_.size() >= 8)
        for (const auto &id : *ids)
            if (id.compare(0, snapshotId_.size(), snapshotId_) == 0)
                full = id;
    std::optional<std::string> content;
    if (!full.empty())
        content = fs::readFile(repo + "/snapshots/" + full, 16 << 20);
    if (!content || content->empty() || destinationGone())
        throw Failure("The destination \"" + dest_.address.name +
                      "\" went away during the backup: snapshot " + snapshotId_ +
                      " cannot be read back from it, so the backup did not count.");
    ids->erase(full);
    if (known_.listed && *ids == known_.allIds()) {
        known_.addOurs({full, snapshotTime_});
        listKnown_ = true;
        return;
    }
    // Snapshots came or went that the stand-in did not make or thin (restic run by hand,
    // another program, a list never made): restic lists them once.
    log_.line("The list of snapshots is out of date; reading it from the repository.");
    refreshList(query(allSnapshotsArguments()));
    if (!listKnown_)
        known_.addOurs({full, snapshotTime_});
}

void Worker::refreshList(const std::optional<std::string> &listing)
{
    std::optional<SnapshotListing> read =
        listing ? readSnapshotListing(*listing, kSnapshotTag, snapshotHost(config_)) : std::nullopt;
    if (!read) {
        log_.line("The list of snapshots could not be read; thinning waits for the next backup.");
        listKnown_ = false;
        return;
    }
    known_.ours = std::move(read->ours);
    known_.others = std::move(read->others);
    listKnown_ = listFromRestic_ = true;
}

void Worker::storeList()
{
    if (known_.repositoryId.empty())
        return;
    // Otherwise only the repository's identity is certain: the next backup or listing reads
    // the list again.
    known_.listed = listKnown_;
    try {
        BackupList::store(paths_, dest_.id, known_);
    } catch (const Failure &f) {
        log_.line(std::string("Cannot write the list of backups: ") + f.what());
    }
}

} // namespace tmutil::worker
