/*
 * Decides whether a backup worker is running by weighing the state file against the worker lock,
 * and cleans up after one that died. The file alone proves nothing, since a killed worker leaves
 * it saying "running"; the lock settles it. observeState passes such a leftover to
 * recordDeadWorker, which writes the log, the history and the state file.
 */
#include "Liveness.h"

#include "Failure.h"
#include "Lock.h"
#include "Log.h"

#include <ctime>

namespace tmutil {

LiveState observeState(const Paths &paths)
{
    auto s = LiveState::read(paths.statusFile());
    if (s && s->running && lock::isHeld(paths.lockFile()))
        return *s;
    // Still "running" here means that the lock was found free.
    if (s && s->running)
        recordDeadWorker(paths);
    return LiveState{};
}

void recordDeadWorker(const Paths &paths, bool lockHeld)
{
    try {
        UniqueFd lock;
        if (!lockHeld) {
            lock = lock::tryAcquire(paths.lockFile());
            if (!lock.valid())
                return; // a worker is alive after all
        }
        // Read again under the lock: a worker may have recorded its end since the caller looked.
        auto s = LiveState::read(paths.statusFile());
        if (!s || !s->running)
            return;
        const std::int64_t now = std::time(nullptr);
        if (s->phase == "VerifyingChecksums") {
            // A verification that died read nothing to record; no backup result changes.
            LiveState ended;
            ended.dateOfStateChange = now;
            ended.write(paths.statusFile(), true);
            return;
        }
        std::string message = "The backup worker";
        if (s->workerPid > 0)
            message += " (pid " + std::to_string(s->workerPid) + ")";
        message += " ended without recording its result: it was killed or crashed. The backup "
                   "did not complete; the repository keeps its earlier snapshots, and the next "
                   "backup starts from the last one.";
        Log(paths.logFile()).line(message);
        History h = History::read(paths.historyFile());
        h.lastResult = "Died";
        h.roomMadeCount = 0;
        h.lastMessage = message;
        h.lastReason = reasonName(Reason::Other);
        h.lastEnd = now;
        h.clearRefusal();
        if (!s->destinationId.empty())
            h.lastAttemptDestinationId = s->destinationId;
        // The history goes before the state file: if this write throws, the state still says
        // "running" and a later call tries again.
        h.write(paths.historyFile());
        LiveState ended;
        ended.dateOfStateChange = now;
        ended.write(paths.statusFile(), true);
    } catch (const Failure &) {
        // A read-only state folder: status still reads as not running.
    }
}

} // namespace tmutil
