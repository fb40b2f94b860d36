#include "BrowseCommands.h"

#include "BrowseFolder.h"
#include "Config.h"
#include "DestinationAccess.h"
#include "Failure.h"
#include "Lock.h"
#include "Log.h"
#include "Process.h"
#include "ResticErrors.h"
#include "ResticRunner.h"
#include "Secrets.h"
#include "StateFile.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace tmutil {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Unused for this long (no process inside the folder or watching it), the folder is unmounted.
constexpr auto kIdleEnd = 30min;
constexpr auto kIdleCheck = 60s;
// Loading a large repository's index may take a while before the folder is served.
constexpr auto kServeTimeout = 180s;
constexpr auto kStopTimeout = 20s;

void say(const std::string &s)
{
    std::string line = s + "\n";
    fs::writeAll(STDOUT_FILENO, line.data(), line.size());
}

const Destination &latestDestination(const Config &config, const History &history)
{
    if (config.destinations.empty())
        throw Failure(config.noDestinationText(
                      "No backup destination is configured. Set one with: tmutil setdestination "
                      "-p PATH-OR-ADDRESS"));
    const Destination *d = config.find(history.lastDestinationId);
    return d ? *d : config.destinations.front();
}

bool servedBy(const browsing::Place &place)
{
    return lock::isHeld(place.lockFile) && browsing::isMountPoint(place.folder);
}

bool waitUntil(const std::function<bool()> &done, Clock::duration limit)
{
    auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Unmounting under a program that has a file open inside (or works or watches there) breaks
// it ("Transport endpoint is not connected"): refused unless the user confirmed with --force.
void refuseWhileInUse(const browsing::Place &place)
{
    if (!browsing::isMountPoint(place.folder))
        return;
    const std::vector<std::string> programs = browsing::programsInside(place.folder);
    if (programs.empty())
        return;
    std::string names;
    for (const std::string &p : programs)
        names += (names.empty() ? "" : ", ") + p;
    throw Failure("The backups in " + place.folder + " are in use by " + names +
                  "; close it first, or stop anyway with: tmutil browse --stop --force");
}

int stop(const browsing::Place &place)
{
    bool wasRunning = lock::isHeld(place.lockFile);
    if (wasRunning) {
        // The server records itself right after it has taken the lock.
        browsing::Served s;
        waitUntil(
            [&] {
                s = browsing::readServed(place);
                return s.pid > 0 || !lock::isHeld(place.lockFile);
            },
            3s);
        // Held by its descriptor, the process checked is the one signalled, even should its
        // number be reused meanwhile.
        UniqueFd server(s.pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, s.pid, 0)) : -1);
        auto signal = [&](int number) {
            return ::syscall(SYS_pidfd_send_signal, server.get(), number, nullptr, 0) == 0;
        };
        if (server.valid() && browsing::isBrowseServer(s.pid, place) && signal(SIGTERM)) {
            // A server stuck on a vanished destination is ended hard; its restic is then
            // interrupted by the kernel, and the folder detached below.
            if (!waitUntil([&] { return !lock::isHeld(place.lockFile); }, kStopTimeout)) {
                signal(SIGKILL);
                waitUntil([&] { return !lock::isHeld(place.lockFile); }, 5s);
            }
        }
    }
    bool left = browsing::isMountPoint(place.folder) || browsing::isStaleMount(place.folder);
    if (!browsing::detach(place.folder))
        throw Failure("The folder " + place.folder +
                      " could not be unmounted. Close what uses it and try again.");
    ::rmdir(place.folder.c_str());
    ::unlink(place.stateFile.c_str());
    say(wasRunning || left ? "The backups are no longer shown in " + place.folder + "."
                           : "The backups were not being shown.");
    return ExitOk;
}

// Starts the server and waits for its first word: "served", or why it could not.
void startServer(const browsing::Place &place, const Paths &paths, UniqueFd lock)
{
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0)
        throw Failure("Cannot make a pipe.");
    UniqueFd readyRead(p[0]), readyWrite(p[1]);
    fs::ensureDir(paths.stateDir());
    const std::string logPath = paths.stateDir() + "/browse.log";
    Log::rotate(logPath);
    UniqueFd log(::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!log.valid() || !devNull.valid())
        throw Failure("Cannot open the log file " + logPath);
    proc::SpawnOptions o;
    o.argv = {proc::selfExecutable(), "__browser"};
    o.fds = {
        {0, devNull.get()}, {1, log.get()}, {2, log.get()}, {3, readyWrite.get()}, {4, lock.get()}};
    o.newSession = true;
    pid_t pid = proc::spawn(o);
    readyWrite.reset();
    lock.reset();

    std::string answer;
    auto end = Clock::now() + kServeTimeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGTERM);
            throw Failure("The backups could not be shown: restic did not serve them within " +
                          std::to_string(kServeTimeout.count()) + " seconds.");
        }
        pollfd fd = {readyRead.get(), POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buf[4096];
        ssize_t n = ::read(readyRead.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buf, static_cast<size_t>(n));
    }
    while (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    if (answer != "served")
        throw Failure(answer.empty() ? "The backups could not be shown; see " + logPath : answer);
    if (!waitUntil([&] { return browsing::isMountPoint(place.folder); }, 10s))
        throw Failure("The backups could not be shown; see " + logPath);
}

// The stop signals and the idle check's alarm, read from a descriptor that wakes restic's
// runner, so that none of them ends this process before the folder is detached.
UniqueFd watchSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGALRM})
        sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    UniqueFd signals(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    ::signal(SIGPIPE, SIG_IGN);
    itimerval every = {{kIdleCheck.count(), 0}, {kIdleCheck.count(), 0}};
    ::setitimer(ITIMER_REAL, &every, nullptr);
    return signals;
}

// Whether the signals read say the mount is to end: asked to stop, or unused too long.
class EndWatch
{
public:
    EndWatch(int signals, const browsing::Place &place, Log &log)
        : signals(signals), place(place), log(log)
    {
    }

    bool operator()()
    {
        bool end = false;
        signalfd_siginfo info;
        while (::read(signals, &info, sizeof info) == sizeof info) {
            if (info.ssi_signo != SIGALRM) {
                log.line("Asked to stop; unmounting " + place.folder);
                end = true;
            } else if (browsing::anyoneInside(place.folder)) {
                lastUsed = Clock::now();
            } else if (Clock::now() - lastUsed >= kIdleEnd) {
                log.line("Unused for 30 minutes; unmounting " + place.folder);
                end = true;
            }
        }
        // restic ends once its folder is detached, even while a read on a vanished
        // destination hangs.
        if (end)
            browsing::detach(place.folder);
        return end;
    }

private:
    int signals;
    const browsing::Place &place;
    Log &log;
    Clock::time_point lastUsed = Clock::now();
};

struct MountEnd
{
    int rc = 0;
    std::string errors;
    std::string lastError;
};

// Runs restic's mount until it ends, telling "served" once restic serves the folder.
MountEnd runMount(ResticRunner &restic, const browsing::Place &place, Log &log,
                  const std::function<void(const std::string &)> &tell)
{
    MountEnd end;
    end.rc = restic.run(
        // No lock: reading needs none, and a held one would keep thinning from running
        // while the user browses.
        {"--no-lock", "mount", place.folder},
        [&](const std::string &l) {
            if (l.find("Now serving") != std::string::npos)
                tell("served");
        },
        [&](const std::string &l) {
            if (l.empty())
                return;
            log.line("restic: " + l);
            end.errors += l + "\n";
            if (l.rfind("Fatal: ", 0) == 0)
                end.lastError = l.substr(7);
        });
    return end;
}

} // namespace

int browse(const std::vector<std::string> &args)
{
    const bool stopping = !args.empty() && args[0] == "--stop";
    const bool force = args.size() == 2 && args[1] == "--force";
    if (args.size() > 2 || (!args.empty() && !stopping) || (args.size() == 2 && !force))
        throw Failure("Usage: brindlewick-tmutil browse [--stop [--force]]", ExitUsage);
    Paths paths = Paths::fromEnvironment();
    browsing::Place place = browsing::Place::forUser(paths);
    place.prepare();
    if (stopping) {
        if (!force)
            refuseWhileInUse(place);
        return stop(place);
    }

    if (std::string missing = browsing::fuseMissing(); !missing.empty())
        throw Failure(missing);
    for (int attempt = 0; attempt < 3; ++attempt) {
        UniqueFd lock = lock::tryAcquire(place.lockFile);
        if (!lock.valid()) {
            // Served already, or being started by another call: the same folder.
            if (waitUntil([&] { return servedBy(place) || !lock::isHeld(place.lockFile); },
                          kServeTimeout) &&
                servedBy(place)) {
                say(place.folder);
                return ExitOk;
            }
            continue;
        }
        Config config = Config::load(paths);
        latestDestination(config, History::read(paths.historyFile()));
        if (proc::findInPath("restic").empty())
            throw Failure("restic is not installed (Debian package: restic).");
        startServer(place, paths, std::move(lock));
        say(place.folder);
        return ExitOk;
    }
    throw Failure("The backups could not be shown: another tmutil browse keeps starting and "
                  "ending.");
}

int browser()
{
    Paths paths = Paths::fromEnvironment();
    browsing::Place place = browsing::Place::forUser(paths);
    UniqueFd ready(3);
    if (!lock::holds(4, place.lockFile) || ::fcntl(4, F_SETFD, FD_CLOEXEC) != 0)
        return ExitFailed;
    UniqueFd lock(4);
    Log log(paths.stateDir() + "/browse.log");
    auto tell = [&](const std::string &line) {
        if (!ready.valid())
            return;
        std::string text = line + "\n";
        fs::writeAll(ready.get(), text.data(), text.size());
        ready.reset();
    };

    try {
        Config config = Config::load(paths);
        const Destination &d = latestDestination(config, History::read(paths.historyFile()));
        browsing::writeServed(place, {::getpid(), d.id});

        ResticTarget t = resticTarget(paths, d);
        const SecretMasks masks = secretMasks(d.address, t.repository);
        for (const auto &[secret, shown] : masks)
            log.mask(secret, shown);

        // A server that died hard may have left its mount behind.
        if (!browsing::detach(place.folder))
            throw Failure("The folder " + place.folder + " is still in use by an earlier mount.");
        fs::ensureDir(place.folder, 0700);

        UniqueFd signals = watchSignals();
        ResticRunner restic(t, signals.get(), EndWatch(signals.get(), place, log));
        log.line("Serving the backups of \"" + d.address.name + "\" in " + place.folder);
        const MountEnd end = runMount(restic, place, log, tell);
        browsing::detach(place.folder);
        ::rmdir(place.folder.c_str());
        ::unlink(place.stateFile.c_str());
        log.line("restic's mount ended (" + std::to_string(end.rc) + ").");
        std::string why = explainResticError(classifyResticError(end.errors), d.address.name,
                                             end.lastError, sshSaid(end.errors));
        tell("The backups could not be shown. " + masked(why, masks));
        return end.rc == 0 ? ExitOk : ExitFailed;
    } catch (const Failure &f) {
        log.line(f.what());
        ::unlink(place.stateFile.c_str());
        tell(f.what());
        return f.exitCode();
    }
}

} // namespace tmutil
