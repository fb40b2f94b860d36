#include "BackupCommands.h"

#include "BackupPlan.h"
#include "Config.h"
#include "DestinationAccess.h"
#include "DiskAway.h"
#include "Failure.h"
#include "Json.h"
#include "Liveness.h"
#include "Lock.h"
#include "Log.h"
#include "Process.h"
#include "ResticErrors.h"
#include "ResticRunner.h"
#include "RestoreScratch.h"
#include "Secrets.h"
#include "StateFile.h"
#include "Uuid.h"
#include "Worker.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <thread>
#include <unistd.h>

namespace tmutil {

namespace {

void out(const std::string &s)
{
    std::string line = s + "\n";
    fs::writeAll(STDOUT_FILENO, line.data(), line.size());
}

void err(const std::string &s)
{
    std::string line = "tmutil: " + s + "\n";
    fs::writeAll(STDERR_FILENO, line.data(), line.size());
}

volatile sig_atomic_t g_workerPid = 0;

void forwardStop(int)
{
    if (g_workerPid > 0)
        ::kill(static_cast<pid_t>(g_workerPid), SIGTERM);
}

int exitCodeForResult(const History &h)
{
    if (h.lastResult == "Completed")
        return ExitOk;
    if (h.lastResult == "Incomplete")
        return ExitIncomplete;
    if (h.lastResult == "Stopped")
        return ExitStopped;
    if (h.lastResult == "Away")
        return ExitDiskAway;
    return ExitFailed;
}

void reportResult(const Paths &paths)
{
    History h = History::read(paths.historyFile());
    std::string text =
        "Backup " + (h.lastResult.empty() ? "ended" : h.lastResult) + ": " + h.lastMessage;
    if (exitCodeForResult(h) == ExitOk)
        out(text);
    else
        err(text);
}

// A worker-lock holder for a moment (a status query recording a dead worker) must not make
// a start fail: retry briefly before deciding that a backup runs.
UniqueFd takeWorkerLock(const Paths &paths)
{
    for (int i = 0; i < 20; ++i) {
        UniqueFd fd = lock::tryAcquire(paths.lockFile());
        if (fd.valid())
            return fd;
        auto s = LiveState::read(paths.statusFile());
        if (s && s->running)
            return UniqueFd(); // a real worker
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return UniqueFd();
}

// A start refused before any worker ran is the last result the app sees, with its cause: the
// app offers the fix (choosing a destination). Recorded only while no worker runs, which
// would write the history itself.
void refuseStart(const Paths &paths, const std::string &message, Reason reason)
{
    err(message);
    try {
        fs::ensureDir(paths.stateDir());
        UniqueFd lock = lock::tryAcquire(paths.lockFile());
        if (!lock.valid())
            return;
        History h = History::read(paths.historyFile());
        h.refusedAt = std::time(nullptr);
        h.refusalMessage = message;
        h.refusalReason = reasonName(reason);
        h.write(paths.historyFile());
    } catch (const Failure &) {
        // A read-only state folder: the refusal is still told on standard error.
    }
}

bool isOurWorker(pid_t pid)
{
    auto cmdline = fs::readFile("/proc/" + std::to_string(pid) + "/cmdline", 65536);
    return cmdline && (cmdline->find(std::string("__worker") + '\0') != std::string::npos ||
                       cmdline->find(std::string("verifychecksums") + '\0') != std::string::npos);
}

struct StartRequest
{
    bool block = false;
    std::string destinationId;
};

StartRequest parseStartBackup(const std::vector<std::string> &args)
{
    StartRequest r;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--block" || args[i] == "-b")
            r.block = true;
        else if (args[i] == "--auto" || args[i] == "-a" || args[i] == "--rotation")
            continue; // Apple's options that change nothing here
        else if ((args[i] == "--destination" || args[i] == "-d") && i + 1 < args.size())
            r.destinationId = args[++i];
        else
            throw Failure("Usage: brindlewick-tmutil startbackup [--block] [--destination ID]",
                          ExitUsage);
    }
    return r;
}

// What keeps a backup from being started at all, told and answered with its exit code.
std::optional<int> cannotStart(const Paths &paths, const Config &config,
                               const std::string &destinationId)
{
    if (config.destinations.empty()) {
        refuseStart(paths,
                    config.noDestinationText(
                        "No backup destination is configured. Set one with: tmutil "
                        "setdestination -p PATH-OR-ADDRESS"),
                    config.noDestinationReason());
        return ExitFailed;
    }
    if (proc::findInPath("restic").empty()) {
        refuseStart(paths,
                    "restic is not installed (Debian package: restic); no backup was started.",
                    Reason::Other);
        return ExitFailed;
    }
    if (!destinationId.empty() && !config.find(destinationId)) {
        err("No destination with ID " + destinationId + " is configured.");
        return ExitFailed;
    }
    return std::nullopt;
}

// The worker, started in its own session with the lock handed to it; the status says it is
// starting before it runs, and idle again if it could not be started.
pid_t spawnWorker(const Paths &paths, const std::string &destinationId, const UniqueFd &lock)
{
    Log::rotate(paths.logFile());
    LiveState starting;
    starting.running = true;
    starting.phase = "MountingBackupVol";
    starting.started = starting.dateOfStateChange = std::time(nullptr);
    starting.destinationId = destinationId;
    starting.write(paths.statusFile());

    try {
        UniqueFd log(
            ::open(paths.logFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
        UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (!log.valid() || !devNull.valid())
            throw Failure("Cannot open the log file " + paths.logFile());
        proc::SpawnOptions o;
        o.argv = {proc::selfExecutable(), "__worker"};
        if (!destinationId.empty())
            o.argv.push_back(destinationId);
        // The worker inherits nothing of the caller's: its output goes to the log, so that
        // whoever reads this command's output sees the end of it as soon as this exits.
        o.fds = {{0, devNull.get()}, {1, log.get()}, {2, log.get()}, {3, lock.get()}};
        o.newSession = true;
        return proc::spawn(o);
    } catch (const Failure &) {
        LiveState idle;
        idle.dateOfStateChange = std::time(nullptr);
        idle.write(paths.statusFile(), true);
        throw;
    }
}

// With --block: waits for the worker, passing a stop on to it, and answers with its result.
int followWorker(const Paths &paths, pid_t pid)
{
    g_workerPid = pid;
    struct sigaction sa = {};
    sa.sa_handler = forwardStop;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    int code = proc::wait(pid);
    g_workerPid = 0;
    // A worker killed before it recorded its end leaves the previous run's result in the
    // history: this run's is that it died, with a documented exit code.
    recordDeadWorker(paths);
    reportResult(paths);
    if (code == ExitOk || code == ExitFailed || code == ExitUsage || code == ExitIncomplete ||
        code == ExitStopped)
        return code;
    return exitCodeForResult(History::read(paths.historyFile()));
}

} // namespace

int startBackup(const std::vector<std::string> &args)
{
    const StartRequest request = parseStartBackup(args);
    const std::string &destinationId = request.destinationId;

    Paths paths = Paths::fromEnvironment();
    Config config = Config::load(paths);
    if (std::optional<int> refused = cannotStart(paths, config, destinationId))
        return *refused;

    fs::ensureDir(paths.stateDir());
    UniqueFd lock = takeWorkerLock(paths);
    if (!lock.valid()) {
        out("A backup is already running; no new one was started.");
        if (!request.block)
            return ExitOk;
        lock::waitUntilFree(paths.lockFile());
        recordDeadWorker(paths);
        reportResult(paths);
        return exitCodeForResult(History::read(paths.historyFile()));
    }
    recordDeadWorker(paths, true);
    if (std::optional<std::string> away =
            diskaway::refuseStartIfAway(paths, config, destinationId)) {
        out(*away);
        return ExitDiskAway;
    }

    const pid_t pid = spawnWorker(paths, destinationId, lock);
    lock.reset(); // the worker holds the lock now

    const Destination *d = destinationId.empty() ? nullptr : config.find(destinationId);
    out("Backup started" + (d ? " to \"" + d->address.name + "\"" : std::string()) + "; see " +
        paths.logFile());
    if (!request.block)
        return ExitOk;
    return followWorker(paths, pid);
}

int stopBackup()
{
    Paths paths = Paths::fromEnvironment();
    LiveState s = observeState(paths);
    if (!s.running) {
        out("No backup is running.");
        return ExitOk;
    }
    // Right after a start the worker may not have recorded its pid yet.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (s.workerPid <= 0 && s.running && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s = observeState(paths);
    }
    if (!s.running) {
        out("No backup is running.");
        return ExitOk;
    }
    pid_t pid = static_cast<pid_t>(s.workerPid);
    if (pid <= 0 || !isOurWorker(pid)) {
        err("Cannot find the backup worker to stop.");
        return ExitFailed;
    }
    if (::kill(pid, SIGTERM) != 0) {
        err("Cannot signal the backup worker.");
        return ExitFailed;
    }
    // Wait until the worker shows "Stopping" (or has ended), so that the caller's next status
    // query already reads it.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        LiveState now = observeState(paths);
        if (!now.running || now.stopping)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    out("Stopping the backup.");
    return ExitOk;
}

int worker(const std::vector<std::string> &args)
{
    if (args.size() > 1 || (args.size() == 1 && !isUuid(args[0])))
        return ExitUsage;
    Paths paths = Paths::fromEnvironment();
    removeRestoreLeftovers(paths);
    return runWorker(paths, args.empty() ? std::string() : args[0]);
}

} // namespace tmutil
