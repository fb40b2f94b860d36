#pragma once

#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C, a closed terminal) end the main loop with
// status 0, as Quit does, so that everything is destroyed in order. The handler only writes a
// byte to a socket pair; the main loop reads it. One at a time per process.
class QuitOnSignals
{
public:
    QuitOnSignals();
    ~QuitOnSignals();
    QuitOnSignals(const QuitOnSignals &) = delete;
    QuitOnSignals &operator=(const QuitOnSignals &) = delete;

    // Readable from the first quit signal on, until the main loop has taken it.
    int pendingDescriptor() const { return descriptors[0]; }

private:
    int descriptors[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
};
