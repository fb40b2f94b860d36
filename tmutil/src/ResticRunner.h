#pragma once

#include "ResticEnvironment.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tmutil {

// What every restic run of one backup shares.
struct ResticTarget
{
    std::string restic;     // the restic executable
    std::string repository; // restic's address, password and all: handed over through a pipe
    std::string cacheDir;   // --cache-dir, inside the stand-in's cache folder
    std::string password;   // written into a pipe that restic reads as /dev/fd/3
    int64_t uploadLimitKiB = 0;
    EnvironmentAdditions environment; // set on top of resticEnvironment()'s cleared one
    std::vector<std::string> options; // restic's "-o" options (how ssh is started)
    std::string sshLog; // where that ssh writes its messages (-E), when restic starts one
    std::string sshConfigFile, sshConfig; // its configuration (-F): where, and what
};

// Runs restic from an argument vector, feeding its output lines to handlers. The password
// goes through a pipe; restic is told to stop with SIGINT (it then removes its lock and leaves
// the repository consistent), and gets SIGINT as well should the worker die.
class ResticRunner
{
public:
    using LineHandler = std::function<void(const std::string &)>;

    // `wakeFd` is polled along with restic's output; when it is readable `onWake` runs and
    // answers whether restic should be interrupted.
    ResticRunner(ResticTarget target, int wakeFd, std::function<bool()> onWake)
        : target_(std::move(target)), wakeFd_(wakeFd), onWake_(std::move(onWake))
    {
    }

    // restic's exit code (128 + signal when a signal ended it). `interruptible` false: a stop
    // request waits until this run has ended (used for `init`).
    int run(const std::vector<std::string> &args, const LineHandler &onStdout,
            const LineHandler &onStderr, bool interruptible = true);

    // The full argument vector (without the executable) for `args`.
    std::vector<std::string> argumentsFor(const std::vector<std::string> &args) const;

    // From a line handler: interrupt the running restic, as a stop request would.
    void interrupt() { interruptRequested_ = true; }

    // From a line handler: restic made progress. With a limit set, a run that has made none
    // for that long is interrupted, and stalled() tells so afterwards.
    void noteProgress();
    void setNoProgressLimit(std::chrono::seconds limit) { noProgressLimit_ = limit; }
    bool stalled() const { return stalled_; }

    // `check` runs about every `every` while restic runs, whether or not restic prints
    // anything; it may call interrupt() or abandon(). An empty `check` ends the watch.
    void setWatch(std::chrono::milliseconds every, std::function<void()> check)
    {
        watchEvery_ = every;
        watch_ = std::move(check);
    }

    const ResticTarget &target() const { return target_; }

    // Called from a line handler: the running restic is killed at once. Only for a run whose
    // repository has gone from under it, where nothing restic still does can reach it (it
    // would otherwise retry removing its vanished lock for minutes).
    void abandon() { abandoned_ = true; }

private:
    ResticTarget target_;
    int wakeFd_;
    std::function<bool()> onWake_;
    bool interruptRequested_ = false;
    std::chrono::seconds noProgressLimit_{0};
    std::chrono::steady_clock::time_point lastProgress_{};
    bool stalled_ = false;
    bool abandoned_ = false;
    std::chrono::milliseconds watchEvery_{0};
    std::function<void()> watch_;

    struct Child; // one run's restic: its process and the read ends of its output
    class Loop;   // waits for that run to end
    Child spawn(const std::vector<std::string> &args) const;
    void prepareSsh() const;
    void relaySshLog(const LineHandler &onStderr) const;
};

} // namespace tmutil
