#pragma once

#include "Config.h"
#include "FailureReason.h"
#include "Fs.h"
#include "Log.h"
#include "Paths.h"
#include "RepositoryFolder.h"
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
    bool sawSummary_ = false;
    std::string snapshotId_;
    // The local repository as it was found before copying: a disk that goes away meanwhile
    // leaves other files (or none) at these paths.
    std::optional<repofolder::FileIdentity> folderBefore_;
    std::optional<repofolder::ConfigWitness> configBefore_;
    int64_t copyStarted_ = 0;
    std::chrono::steady_clock::time_point lastGoneCheck_{};
    bool wentAway_ = false;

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
    void thin();
    void onBackupLine(const std::string &line);
    void onStderrLine(const std::string &line);
    // `reason`: why a backup that failed or left files out did so (ignored otherwise).
    int finish(const std::string &result, const std::string &message, int code,
               Reason reason = Reason::Other);
};

} // namespace tmutil::worker
