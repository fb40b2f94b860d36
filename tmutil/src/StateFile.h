#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tmutil {

struct Progress
{
    int64_t files = 0;
    int64_t totalFiles = 0;
    int64_t bytes = 0;
    int64_t totalBytes = 0;
    int64_t timeRemaining = 0;
};

// The live state of a backup, written (atomically) by whoever holds the worker lock and read
// by `status`. Whether a worker is alive is decided by the lock, never by this file alone.
struct LiveState
{
    bool running = false;
    bool stopping = false;
    std::string phase;   // MountingBackupVol, Starting, Copying, Finishing, ThinningPostBackup
    double percent = -1; // 0..1, -1 while the total is not known
    Progress progress;
    int64_t dateOfStateChange = 0; // seconds since 1970
    int64_t started = 0;
    std::string destinationId;
    int64_t workerPid = 0;

    // Missing, unreadable or corrupt (a NUL inside, not our XML): nothing.
    static std::optional<LiveState> read(const std::string &path);
    static std::optional<LiveState> fromBytes(std::string_view data);
    void write(const std::string &path, bool durable = false) const;
};

// What the last backups left: written by the worker when it ends.
struct History
{
    std::string lastDestinationId; // where the latest snapshot went
    std::string lastAttemptDestinationId;
    std::string lastResult; // Completed, Incomplete, Failed, Stopped, Died
    std::string lastMessage;
    std::string lastReason; // Failed, Incomplete: why (a Reason's name); empty when not known
    std::string lastSnapshotId;
    int64_t lastEnd = 0;
    int64_t lastSuccess = 0;
    int64_t unreadableFiles = 0;              // files restic could not read in the last backup
    std::vector<std::string> unreadablePaths; // the first few of them
    // The oldest backups the last backup deleted to make room: their dates and count.
    int64_t roomMadeFrom = 0, roomMadeTo = 0, roomMadeCount = 0;
    // What the last backup that saved a snapshot processed, as its summary counts it (the
    // totals the status shows while it finishes); -1 where no summary was read.
    int64_t filesCopied = -1;
    int64_t bytesCopied = -1;
    std::vector<std::string> initializedIds; // destinations whose repository the stand-in used
    std::vector<std::string> appendOnlyIds;  // destinations whose server refused thinning
    // A start refused before any worker ran (no destination set, restic missing). It stands
    // for the last result while it is newer than the last backup's end, and goes once a
    // destination is set or a backup ends.
    int64_t refusedAt = 0;
    std::string refusalMessage, refusalReason;

    // Missing or corrupt (a NUL inside, not our XML): an empty history.
    static History read(const std::string &path);
    static History fromBytes(std::string_view data);
    void write(const std::string &path) const;
    bool wasInitialized(const std::string &id) const;
    bool isAppendOnly(const std::string &id) const;
    void setAppendOnly(const std::string &id, bool appendOnly);
    void clearRefusal();
};

} // namespace tmutil
