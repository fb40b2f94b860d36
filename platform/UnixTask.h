#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

struct TaskResult
{
    QByteArray output;
    bool started = false;  // the executable could be started
    bool timedOut = false; // ran past the bound and was ended
    int exitStatus = -1;   // the exit code; -1 when it did not exit normally
    bool succeeded() const { return started && !timedOut && exitStatus == 0; }
};

// Runs an executable with an argument vector (never through a shell) and reads its output
// until end of stream, that is until the tool and everything it started closed it.
class UnixTask
{
public:
    explicit UnixTask(std::chrono::milliseconds timeout);

    // Standard input is the null device. Past the timeout the tool and its whole process
    // group are killed and what was read so far is returned. The child is always reaped.
    TaskResult run(const QString &executable, const QStringList &arguments,
                   bool joinStandardError) const;
    std::chrono::milliseconds bound() const { return timeout; }

private:
    std::chrono::milliseconds timeout;
};
