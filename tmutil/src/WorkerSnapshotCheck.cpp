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
    std::optional<std::string> listing = query(snapshotListingArguments(snapshotId_));
    if (!listing || !listsSnapshot(*listing, snapshotId_)) {
        throw Failure("The destination \"" + dest_.address.name +
                          "\" went away during the backup: snapshot " + snapshotId_ +
                          " cannot be read back from it, so the backup did not count.",
                      ExitFailed, dest_.address.isLocal() ? Reason::DiskAway : Reason::Unreachable);
    }
}

} // namespace tmutil::worker
