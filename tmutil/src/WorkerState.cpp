/*
 * Publishes the worker's state in the status file: routine writes are at least 250 ms apart, while
 * a phase change is written at once and logged.
 */
#include "BackupWorker.h"
#include "Failure.h"

#include <chrono>
#include <ctime>

namespace tmutil::worker {

void Worker::writeState(bool force)
{
    auto now = std::chrono::steady_clock::now();
    if (!force && now - lastWrite_ < std::chrono::milliseconds(250))
        return;
    // Set before the write, so that failed attempts are held back too.
    lastWrite_ = now;
    try {
        state_.write(paths_.statusFile());
    } catch (const Failure &f) {
        log_.line(std::string("Cannot write the state file: ") + f.what());
    }
}

void Worker::setPhase(const std::string &phase)
{
    if (state_.phase == phase)
        return;
    state_.phase = phase;
    state_.dateOfStateChange = std::time(nullptr);
    writeState(true);
    log_.line("Phase: " + phase);
}

} // namespace tmutil::worker
