#pragma once

#include "BackupList.h"
#include "Config.h"
#include "FailureReason.h"
#include "Fs.h"
#include "FullDiskWatch.h"
#include "Log.h"
#include "MakeRoom.h"
#include "Paths.h"
#include "RepositoryFolder.h"
#include "ResticErrors.h"
#include "ResticProgress.h"
#include "ResticRunner.h"
#include "StateFile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The backup worker's state and steps, one file per purpose (Worker*.cpp); the way in is
// runWorker in Worker.h.
namespace tmutil::worker {

// " (listed in the backup log)." and the like, naming the first of `count` unreadable files.
std::string unreadableSummary(const std::vector<std::string> &named, size_t count);

class Worker
{
public:
    Worker(const Paths &paths, std::string destinationId)
        : paths_(paths), wantedId_(std::move(destinationId)), log_(paths.logFile())
    {
    }

    int run();

private:
    const Paths &paths_;
    std::string wantedId_;
    Log log_;
    LiveState state_;
    History history_;
    Destination dest_;
    Config config_;
    std::optional<ResticRunner> restic_;
    UniqueFd signals_;
    bool stopRequested_ = false;
    std::chrono::steady_clock::time_point lastWrite_{};
    std::string lastResticError_;
    std::string stderrTail_;
    size_t loggedErrors_ = 0;
    std::vector<std::string> unreadablePaths_; // the first few, named in the last result
    static constexpr size_t kNamedUnreadable = 5;
    bool sawSummary_ = false;
    std::string snapshotId_;
    // The local repository as it was found before copying: a disk that goes away meanwhile
    // leaves other files (or none) at these paths.
    std::optional<repofolder::FileIdentity> folderBefore_;
    std::optional<repofolder::ConfigWitness> configBefore_;
    int64_t copyStarted_ = 0;
    std::chrono::steady_clock::time_point lastGoneCheck_{};
    bool wentAway_ = false;
    // What the stand-in knows of this destination's snapshots; `listKnown_` once it is known
    // to match the repository.
    DestinationBackups known_;
    bool listKnown_ = false;
    bool listFromRestic_ = false; // read from restic during this backup
    int64_t snapshotTime_ = 0;

    // Making room on a full local disk (WorkerMakeRoom.cpp).
    std::optional<room::RepositoryFiles> writtenBefore_;
    std::vector<room::Snapshot> deletedForRoom_;
    void prepareRoom();
    bool makeRoom(int64_t needed);
    int backupAgainWithRoom();
    void removeFailedAttempt();
    [[noreturn]] void failDiskFull(int64_t needed);
    void noteGrowth();
    int64_t homeGrowthSinceLatest(int64_t totalBytesNow);
    // A backup's restic ended by the worker because the disk was full (it hung silent, or
    // would retry the refused writes for minutes): restic's own words then do not say so.
    room::FullDiskWatch fullDisk_;
    bool endedOnFullDisk_ = false;
    void watchFullDisk();
    void noteFullDiskRetry(const std::string &stderrLine);
    ResticProblem backupProblem() const;

    void setupSignals();
    bool drainSignals();
    bool sleepUnlessStopped(int seconds); // false when a stop was requested
    void writeState(bool force);
    void setPhase(const std::string &phase);
    const Destination &chooseDestination(const Config &config);
    bool hadRepository() const;
    void prepareLocalRepository();
    void initRepository();
    std::optional<std::string> query(const std::vector<std::string> &args);
    void identifyRepository();
    int backup();
    void removeStaleLocks();
    bool destinationGone();
    void watchDestination(bool now);
    void confirmSnapshot();
    void confirmLocalSnapshot();
    void refreshList(const std::optional<std::string> &listing);
    void storeList();
    void thin();
    void measureUsage();
    void onBackupLine(const std::string &line);
    void onStderrLine(const std::string &line);
    void noteUnreadable(const ResticMessage &msg);
    // `reason`: why a backup that failed or left files out did so (ignored otherwise).
    int finish(const std::string &result, const std::string &message, int code,
               Reason reason = Reason::Other);

    // run()'s steps, in order.
    void takeOverState();
    void openDestination();
    int copyWithRetries(ResticProblem &problem);
    int endWithoutSnapshot(ResticProblem problem);
    int endWithSnapshot(bool incomplete);
};

} // namespace tmutil::worker
