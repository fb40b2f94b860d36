#include "Worker.h"

#include "BackupPlan.h"
#include "BackupWorker.h"
#include "DestinationAccess.h"
#include "DiskAway.h"
#include "Failure.h"
#include "Lock.h"
#include "ResticErrors.h"
#include "ResticProgress.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace tmutil::worker {

int Worker::backup()
{
    stderrTail_.clear();
    lastResticError_.clear();
    endedOnFullDisk_ = false;
    copyStarted_ = std::time(nullptr);
    restic_->setNoProgressLimit(std::chrono::seconds(config_.noProgressTimeoutSeconds));
    if (dest_.address.isLocal()) {
        fullDisk_.start(std::chrono::steady_clock::now());
        restic_->setWatch(std::chrono::seconds(1), [this] { watchFullDisk(); });
    }
    std::vector<std::string> args = backupArguments(paths_, dest_, config_, snapshotHost(config_));
    snapshotTime_ = std::time(nullptr);
    // restic's --time counts whole seconds: a backup within the same second as the previous
    // one is stamped a second later, so that the newest snapshot is never ambiguous.
    if (!known_.ours.empty()) {
        const int64_t newest = known_.ours.back().time;
        if (newest >= snapshotTime_ && newest < snapshotTime_ + 5)
            snapshotTime_ = newest + 1;
    }
    args.insert(args.begin() + 1, {"--time", resticTimeStamp(snapshotTime_)});
    int rc = restic_->run(
        args, [this](const std::string &l) { onBackupLine(l); },
        [this](const std::string &l) {
            onStderrLine(l);
            noteFullDiskRetry(l);
        });
    restic_->setNoProgressLimit(std::chrono::seconds(0));
    restic_->setWatch({}, {});
    return rc;
}

// The live state startbackup wrote, taken over by this worker.
void Worker::takeOverState()
{
    setupSignals();
    state_ = LiveState::read(paths_.statusFile()).value_or(LiveState{});
    state_.running = true;
    state_.stopping = false;
    state_.workerPid = ::getpid();
    state_.phase.clear();
    if (state_.started == 0)
        state_.started = std::time(nullptr);
    history_ = History::read(paths_.historyFile());
    setPhase("MountingBackupVol");
}

// The destination chosen, its restic made ready and its repository found (or made).
void Worker::openDestination()
{
    config_ = Config::load(paths_);
    dest_ = chooseDestination(config_);
    state_.destinationId = dest_.id;
    writeState(true);
    log_.line("Backup of " + paths_.home + " to \"" + dest_.address.name + "\" (" + dest_.id +
              ") started by worker pid " + std::to_string(::getpid()) + ".");

    ResticTarget target = resticTarget(paths_, dest_, config_.uploadLimitKiB);
    for (const auto &[secret, shown] : secretMasks(dest_.address, target.repository))
        log_.mask(secret, shown);
    restic_.emplace(target, signals_.get(), [this] { return drainSignals(); });

    if (dest_.address.isLocal())
        prepareLocalRepository();
    identifyRepository();
    try {
        diskaway::recordDisk(paths_, dest_);
    } catch (const Failure &f) {
        log_.line(std::string("Cannot record the disk of the destination: ") + f.what());
    }
}

// The backup, made again where a lock or a full disk kept it from making a snapshot.
int Worker::copyWithRetries(ResticProblem &problem)
{
    int rc = backup();
    problem = backupProblem();
    if (rc != 0 && !sawSummary_ && !stopRequested_ && problem == ResticProblem::Locked) {
        // An exclusive lock of a killed restic (thinning) blocks every backup for 30
        // minutes; when it is stale it goes, and the backup runs once more.
        removeStaleLocks();
        rc = backup();
        problem = backupProblem();
    }
    // A repository that several machines share is locked for a while when one of them
    // thins it: wait and try again, for two minutes at most, rather than fail.
    constexpr int kLockedWait = 2, kLockedTries = 60;
    for (int tries = 0; !sawSummary_ && !stopRequested_ && problem == ResticProblem::Locked &&
                        tries < kLockedTries;
         ++tries) {
        if (tries == 0)
            log_.line("The repository is locked by another restic (another machine thinning "
                      "it?); trying again every " +
                      std::to_string(kLockedWait) + " s for up to two minutes.");
        if (!sleepUnlessStopped(kLockedWait))
            break;
        rc = backup();
        problem = backupProblem();
    }
    if (!sawSummary_ && !stopRequested_ && problem == ResticProblem::DiskFull) {
        rc = backupAgainWithRoom();
        problem = backupProblem();
    }
    return rc;
}

// No snapshot was made: stopped, or a failure thrown with why.
int Worker::endWithoutSnapshot(ResticProblem problem)
{
    if (stopRequested_)
        return finish("Stopped", "The backup was stopped; no snapshot was made.", ExitStopped);
    if (restic_->stalled())
        throw Failure("restic made no progress for " +
                          std::to_string(config_.noProgressTimeoutSeconds) +
                          " seconds (the server of \"" + dest_.address.name +
                          "\" stopped answering?), so the backup was ended; no snapshot "
                          "was made, the earlier ones are kept. The limit is set with: "
                          "tmutil setnoprogresstimeout SECONDS",
                      ExitFailed, dest_.address.isLocal() ? Reason::Other : Reason::Unreachable);
    throw Failure(
        explainResticError(problem == ResticProblem::None ? ResticProblem::Other : problem,
                           dest_.address.name, lastResticError_, sshSaid(stderrTail_)),
        ExitFailed, reasonFor(problem));
}

// A snapshot was made: the repository thinned and measured, and the result recorded.
int Worker::endWithSnapshot(bool incomplete)
{
    noteGrowth();
    drainSignals();
    if (!stopRequested_)
        thin();
    storeList();
    if (!stopRequested_)
        measureUsage();
    std::string what = "snapshot " + snapshotId_ + " of " + paths_.home + " saved to \"" +
                       dest_.address.name + "\".";
    if (incomplete) {
        // restic can say "incomplete" without naming a file: then no count is given.
        const std::string count = loggedErrors_ == 0   ? "Some files"
                                  : loggedErrors_ == 1 ? "1 file"
                                                       : std::to_string(loggedErrors_) + " files";
        return finish("Incomplete",
                      what + " " + count + " could not be read" +
                          unreadableSummary(unreadablePaths_, loggedErrors_),
                      ExitIncomplete, Reason::UnreadableFiles);
    }
    return finish("Completed", what, ExitOk);
}

int Worker::run()
{
    takeOverState();
    try {
        openDestination();
        drainSignals();
        if (stopRequested_)
            return finish("Stopped", "The backup was stopped before it began copying.",
                          ExitStopped);

        prepareRoom();
        setPhase("Starting");
        ResticProblem problem = ResticProblem::None;
        const int rc = copyWithRetries(problem);
        confirmSnapshot();
        if (!sawSummary_)
            return endWithoutSnapshot(problem);
        return endWithSnapshot(rc == 3);
    } catch (const Failure &f) {
        return finish("Failed", f.what(), ExitFailed, f.reason());
    } catch (const std::exception &e) {
        return finish("Failed", std::string("Internal error: ") + e.what(), ExitFailed);
    }
}

} // namespace tmutil::worker

namespace tmutil {

int runWorker(const Paths &paths, const std::string &destinationId)
{
    // Descriptor 3 is the worker lock file, locked by this very open file (a lock that some
    // other process holds makes the lock call fail); restic must not inherit it.
    if (!lock::holds(3, paths.lockFile()) || ::fcntl(3, F_SETFD, FD_CLOEXEC) != 0) {
        std::fputs("tmutil: the backup worker is started by `tmutil startbackup`.\n", stderr);
        return ExitUsage;
    }
    worker::Worker w(paths, destinationId);
    return w.run();
}

} // namespace tmutil
