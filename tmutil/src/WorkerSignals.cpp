/*
 * Turns stop signals, blocked and read from a descriptor, into stopRequested_, which the worker's
 * waits and loops test. setupSignals must run first, since the other two methods read signals_.
 */
#include "BackupWorker.h"
#include "StopSignals.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace tmutil::worker {

void Worker::setupSignals()
{
    signals_ = blockStopSignals();
}

// Reads pending stop signals; true when one arrived now.
bool Worker::drainSignals()
{
    const bool got = drainStopSignals(signals_);
    // Only the first stop is published and logged; later signals are still drained and reported as
    // true.
    if (got && !stopRequested_) {
        stopRequested_ = true;
        state_.stopping = true;
        state_.dateOfStateChange = std::time(nullptr);
        writeState(true);
        log_.line("Stop requested; asking restic to stop cleanly.");
    }
    return got;
}

// True when the full time passed, false when a stop came before or during the wait. The time left
// is computed anew each round, so a poll that returns early does not shorten the wait.
bool Worker::sleepUnlessStopped(int seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!stopRequested_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            return true;
        pollfd p = {signals_.get(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) > 0)
            drainSignals();
    }
    return false;
}

} // namespace tmutil::worker
