#include "BackupWorker.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tmutil::worker {

void Worker::setupSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    signals_.reset(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    ::signal(SIGPIPE, SIG_IGN);
}

// Reads pending stop signals; true when one arrived now.
bool Worker::drainSignals()
{
    bool got = false;
    signalfd_siginfo info;
    while (signals_.valid() && ::read(signals_.get(), &info, sizeof info) == sizeof info)
        got = true;
    if (got && !stopRequested_) {
        stopRequested_ = true;
        state_.stopping = true;
        state_.dateOfStateChange = std::time(nullptr);
        writeState(true);
        log_.line("Stop requested; asking restic to stop cleanly.");
    }
    return got;
}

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
