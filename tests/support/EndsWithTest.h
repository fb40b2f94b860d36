#pragma once

#include <QProcess>

#if defined(__linux__)
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

// A daemon a test starts (a bus, a display, a mock service) ends with the test even when the
// test itself is killed, by its time-out or a stopped run, so that none is left behind. Only
// where the system offers it (Linux); elsewhere the test's own clean-up is all there is.
inline void endWithTest(QProcess &process)
{
#if defined(__linux__)
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != test) // the test ended before the call took effect
            ::raise(SIGTERM);
    });
#else
    (void)process;
#endif
}
