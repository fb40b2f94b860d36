#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <vector>

struct TaskResult
{
    QByteArray output;
    bool started = false;     // the executable could be started
    bool timedOut = false;    // ran past the bound and was ended
    int exitStatus = -1;      // the exit code; -1 when it did not exit normally
    bool leftRunning = false; // closed its output but had not exited after a short grace
    // A tool that printed its answer and closed its output has answered, exited or not.
    bool succeeded() const { return started && !timedOut && (exitStatus == 0 || leftRunning); }
};

// Runs an executable with an argument vector (never through a shell) and reads its output
// until end of stream, that is until the tool and everything it started closed it.
class UnixTask
{
public:
    // How long a tool that closed its output may take to exit before it is left running.
    static constexpr std::chrono::milliseconds defaultExitGrace{500};

    explicit UnixTask(std::chrono::milliseconds timeout,
                      std::chrono::milliseconds exitGrace = defaultExitGrace);
    ~UnixTask();
    UnixTask(const UnixTask &) = delete;
    UnixTask &operator=(const UnixTask &) = delete;

    // Standard input is the null device. Past the bound the tool and its whole process
    // group are killed and what was read so far is returned. A tool left running after its
    // output ended is reaped by a later run, without waiting for it.
    TaskResult run(const QString &executable, const QStringList &arguments,
                   bool joinStandardError) const
    {
        return run(executable, arguments, joinStandardError, timeout);
    }
    TaskResult run(const QString &executable, const QStringList &arguments, bool joinStandardError,
                   std::chrono::milliseconds bound) const;
    std::chrono::milliseconds bound() const { return timeout; }

    // A descriptor that becomes readable when the program is asked to quit: a running tool
    // is then ended at once, as at its bound, instead of holding the quit back.
    void setInterruption(int descriptor) { interruption = descriptor; }

private:
    void reapFinished() const;

    std::chrono::milliseconds timeout;
    std::chrono::milliseconds exitGrace;
    int interruption = -1;
    mutable std::vector<int> leftRunning; // process ids
};
