#pragma once

#include "platform/InstanceGuard.h"

#include <QString>
#include <memory>

class HandoverConnection;
class Log;
class QDeadlineTimer;
class QObject;
class QSocketNotifier;

// A lock file held with flock() and a local socket beside it. The lock goes with the process
// that held it, so a crashed instance never blocks a start; the socket carries a later start's
// request to come forward. Works the same on Linux and macOS, without a session bus, on plain
// AF_UNIX sockets: Qt Network and what it loads would cost the idle app over a megabyte.
class LocalInstanceGuard final : public InstanceGuard
{
public:
    // The folder holds "brindlewick.lock" and "brindlewick.socket"; an empty one lets every
    // start run.
    LocalInstanceGuard(const QString &folder, Log &log);
    ~LocalInstanceGuard() override;

    Claim claim() override;
    void setHandoverHandler(std::function<void()> handler) override;

private:
    enum class LockOutcome { Taken, Held, Unusable };
    LockOutcome takeLock();
    bool handOver(const QDeadlineTimer &deadline);
    void listen();
    void acceptHandovers();
    void readRequest(HandoverConnection *connection);

    QString lockPath;
    QString socketPath;
    Log &log;
    int lockDescriptor = -1;
    int listeningDescriptor = -1;
    std::unique_ptr<QSocketNotifier> listener;
    std::unique_ptr<QObject> connections; // the parent of those accepted and still open
    std::function<void()> handler;
};
