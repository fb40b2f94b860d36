#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tmutil::room {

// restic 0.14 can hang for good, silent, when a write to a full local disk fails as it
// finishes a backup (its last pack waits for uploaders that have already given up). It then
// reports the same progress every second, everything read, and writes nothing. This tells
// such a restic from one that is slowly writing to a nearly full disk, or still reading its
// index: restic has read everything, the disk is nearly full, restic reports no progress and
// nothing in the repository is being written, all for `quietLimit`.
class FullDiskWatch
{
public:
    using Clock = std::chrono::steady_clock;

    // Less free than the largest pack restic writes (16 MiB and a chunk of up to 8 MiB): a
    // disk with more can have refused none of restic's writes for lack of space.
    static constexpr int64_t kNearlyFull = int64_t(32) << 20;
    static constexpr std::chrono::seconds kQuietLimit{20};

    explicit FullDiskWatch(std::chrono::seconds quietLimit = kQuietLimit) : quietLimit_(quietLimit)
    {
    }

    // A restic run begins.
    void start(Clock::time_point now);
    void noteProgress(Clock::time_point now);
    // What restic's latest status says: every file it found is read (it is writing its last
    // packs, its index and the snapshot).
    void noteEverythingRead(bool read) { everythingRead_ = read; }
    // One look at the disk: its free bytes, and a fingerprint of what is being written (asked
    // only while the disk is nearly full). True once restic is taken as stuck.
    bool stuck(Clock::time_point now, std::optional<int64_t> freeBytes,
               const std::function<uint64_t()> &writeActivity);

private:
    std::chrono::seconds quietLimit_;
    Clock::time_point quietSince_{};
    std::optional<uint64_t> lastActivity_;
    bool everythingRead_ = false;
};

// A fingerprint of restic's writing in a local repository: the files it is writing (their
// temporary names, sizes and modification times) and how many files it has written. It
// changes while restic writes; it stays put while restic writes nothing.
uint64_t writeActivity(const std::string &repository);

} // namespace tmutil::room
