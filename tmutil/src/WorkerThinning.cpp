#include "BackupPlan.h"
#include "BackupWorker.h"
#include "ResticErrors.h"
#include "ResticQueries.h"
#include "Retention.h"

#include <ctime>

namespace tmutil::worker {

// This worker holds the stand-in's lock, so no other backup of this user runs: locks that a
// killed restic of this host left behind would otherwise block thinning for 30 minutes.
void Worker::removeStaleLocks()
{
    // A local repository shows its locks: with none there, restic need not be asked.
    if (dest_.address.isLocal() && fs::isEmptyDirectory(dest_.address.repository + "/locks"))
        return;
    const std::string tail = stderrTail_, last = lastResticError_;
    if (!query(staleLockRemovalArguments()))
        log_.line("Stale locks could not be removed: " + lastResticError_);
    stderrTail_ = tail;
    lastResticError_ = last;
}

void Worker::thin()
{
    setPhase("ThinningPostBackup");
    removeStaleLocks();
    if (!listKnown_)
        return;
    const int64_t now = std::time(nullptr);
    std::vector<std::string> drop = snapshotsToDrop(known_.ours, now, config_.retention);
    if (drop.empty())
        return;
    if (!thinningDue(drop.size(), known_.lastThinning, now)) {
        log_.line(std::to_string(drop.size()) +
                  " older backups are due for thinning, which runs at most once a day.");
        return;
    }
    // What is deleted is decided on restic's own list, never on the stand-in's file alone.
    if (!listFromRestic_) {
        refreshList(query(allSnapshotsArguments()));
        if (!listKnown_)
            return;
        drop = snapshotsToDrop(known_.ours, now, config_.retention);
        if (drop.empty())
            return;
    }
    log_.line("Thinning " + std::to_string(drop.size()) + " older backups.");
    stderrTail_.clear();
    bool refused = false;
    int rc = restic_->run(
        thinningArguments(drop),
        [this](const std::string &l) {
            if (!l.empty())
                log_.line("restic: " + l);
        },
        [this, &refused](const std::string &l) {
            // An append-only server answers every deletion with 403, which restic would retry
            // for a minute: one refusal settles it.
            if (isDeletionRefused(l)) {
                if (!refused)
                    restic_->interrupt();
                refused = true;
                return;
            }
            if (!refused)
                onStderrLine(l);
        });
    const bool wasAppendOnly = history_.isAppendOnly(dest_.id);
    if (rc == 0 && !refused)
        known_.removeOurs(drop);
    else
        listKnown_ = false; // some may be gone: the next backup reads the list again
    // A refusal is asked again a day later, not after every backup.
    if (refused || rc == 0)
        known_.lastThinning = now;
    history_.setAppendOnly(dest_.id, refused);
    if (refused)
        log_.line("The server of \"" + dest_.address.name +
                  "\" is append-only: it refused to delete old snapshots, so thinning is left "
                  "to the server's owner.");
    else if (rc == 0 && wasAppendOnly)
        log_.line("Thinning done; the server of \"" + dest_.address.name +
                  "\" deletes old snapshots again.");
    else if (rc == 0)
        log_.line("Thinning done.");
    else if (stopRequested_)
        log_.line("Thinning was stopped; it runs again after the next backup.");
    else
        log_.line("Thinning failed; it runs again after the next backup. " +
                  explainResticError(classifyResticError(stderrTail_), dest_.address.name,
                                     lastResticError_, sshSaid(stderrTail_)));
}

} // namespace tmutil::worker
