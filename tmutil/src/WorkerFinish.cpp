/*
 * Closes a run: fills the history record from what the worker gathered, writes it, logs the
 * outcome, and last replaces the live state with a fresh one. The history is written before the
 * state file, so that whoever sees the run end can normally read its result. A Failure from either
 * write is only logged, and the caller's exit code is returned unchanged.
 */
#include "BackupWorker.h"
#include "Failure.h"

#include <ctime>

namespace tmutil::worker {

int Worker::finish(const std::string &result, const std::string &message, int code, Reason reason)
{
    const int64_t now = std::time(nullptr);
    history_.lastResult = result;
    history_.lastReason =
        result == "Failed" || result == "Incomplete" ? reasonName(reason) : std::string();
    history_.clearRefusal();
    // The message is shown by the app; a network address must reach it masked, as in the log.
    history_.lastMessage = message;
    // The search resumes behind the inserted text, so a url that itself contains the repository
    // text is not replaced over and over.
    if (!dest_.address.isLocal() && !dest_.address.repository.empty())
        for (size_t at = history_.lastMessage.find(dest_.address.repository);
             at != std::string::npos; at = history_.lastMessage.find(dest_.address.repository,
                                                                     at + dest_.address.url.size()))
            history_.lastMessage.replace(at, dest_.address.repository.size(), dest_.address.url);
    history_.lastEnd = now;
    history_.unreadableFiles = result == "Incomplete" ? int64_t(loggedErrors_) : 0;
    history_.roomMadeCount = static_cast<int64_t>(deletedForRoom_.size());
    history_.roomMadeFrom = deletedForRoom_.empty() ? 0 : deletedForRoom_.front().time;
    history_.roomMadeTo = deletedForRoom_.empty() ? 0 : deletedForRoom_.back().time;
    history_.unreadablePaths =
        result == "Incomplete" ? unreadablePaths_ : std::vector<std::string>{};
    // Failed attempts count too, so that the rotation in chooseDestination moves on from a
    // destination that keeps failing.
    if (!dest_.id.empty())
        history_.lastAttemptDestinationId = dest_.id;
    // -1 stands for unknown: it stays after a failure, or when restic gave no summary.
    history_.filesCopied = history_.bytesCopied = -1;
    if (result == "Completed" || result == "Incomplete") {
        if (sawSummary_) {
            history_.filesCopied = state_.progress.totalFiles;
            history_.bytesCopied = state_.progress.totalBytes;
        }
        history_.lastDestinationId = dest_.id;
        history_.lastSnapshotId = snapshotId_;
        history_.lastSuccess = now;
    }
    try {
        history_.write(paths_.historyFile());
    } catch (const Failure &f) {
        log_.line(std::string("Cannot write the history file: ") + f.what());
    }
    log_.line("Backup " + result + ": " + message);
    LiveState ended;
    ended.dateOfStateChange = now;
    try {
        ended.write(paths_.statusFile(), true);
    } catch (const Failure &f) {
        log_.line(std::string("Cannot write the state file: ") + f.what());
    }
    return code;
}

} // namespace tmutil::worker
