/*
 * Blocks the stop signals and turns them into readable records. The blocking call must come before
 * a signal it should catch, and the other function empties the descriptor it returned.
 */
#include "StopSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tmutil {

UniqueFd blockStopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return UniqueFd(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
}

bool drainStopSignals(const UniqueFd &signals)
{
    bool got = false;
    signalfd_siginfo info;
    // The descriptor is non-blocking, so the loop ends when nothing is pending.
    while (signals.valid() && ::read(signals.get(), &info, sizeof info) == sizeof info)
        got = true;
    return got;
}

} // namespace tmutil
