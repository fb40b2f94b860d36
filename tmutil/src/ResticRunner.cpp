#include "ResticRunner.h"

#include "Failure.h"
#include "Fs.h"
#include "Process.h"
#include "SshCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tmutil {

namespace {

constexpr size_t kMaxLine = 1 << 20;
constexpr std::chrono::seconds kInterruptGrace{120};

struct LineSplitter
{
    std::string buffer;
    void feed(const char *data, size_t n, const ResticRunner::LineHandler &h)
    {
        buffer.append(data, n);
        size_t start = 0;
        for (size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1)
            h(buffer.substr(start, nl - start));
        buffer.erase(0, start);
        if (buffer.size() > kMaxLine) {
            h(buffer);
            buffer.clear();
        }
    }
    void finish(const ResticRunner::LineHandler &h)
    {
        if (!buffer.empty())
            h(buffer);
        buffer.clear();
    }
};

} // namespace

std::vector<std::string> ResticRunner::argumentsFor(const std::vector<std::string> &args) const
{
    std::vector<std::string> a = {"--password-file", "/dev/fd/3", "--cache-dir", target_.cacheDir};
    for (const auto &o : target_.options) {
        a.push_back("-o");
        a.push_back(o);
    }
    if (target_.uploadLimitKiB > 0) {
        a.push_back("--limit-upload");
        a.push_back(std::to_string(target_.uploadLimitKiB));
    }
    a.insert(a.end(), args.begin(), args.end());
    return a;
}

namespace {

std::pair<UniqueFd, UniqueFd> makePipe()
{
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0)
        throw Failure(std::string("Cannot make a pipe: ") + std::strerror(errno));
    return {UniqueFd(p[0]), UniqueFd(p[1])};
}

// The text is far smaller than a pipe's buffer: write it all, then close, so that restic
// reads it to the end.
void handOver(UniqueFd end, const std::string &text, const char *failure)
{
    if (!fs::writeAll(end.get(), text.data(), text.size()))
        throw Failure(failure + std::string(std::strerror(errno)));
}

} // namespace

struct ResticRunner::Child
{
    pid_t pid = -1;
    UniqueFd out, err;
};

// restic relays ssh's standard error only while ssh runs, and drops what ssh said last when
// ssh ends before it is read (a changed host key): ssh writes to a file instead, read once
// restic has ended.
void ResticRunner::prepareSsh() const
{
    if (!target_.sshLog.empty()) {
        removeStaleSshLogs(fs::parent(target_.sshLog));
        UniqueFd emptied(::open(target_.sshLog.c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    }
    if (!target_.sshConfigFile.empty())
        fs::writeAtomic(target_.sshConfigFile, target_.sshConfig, 0600, false);
}

void ResticRunner::relaySshLog(const LineHandler &onStderr) const
{
    if (!target_.sshLog.empty()) {
        if (const auto said = fs::readFile(target_.sshLog, 65536)) {
            // In the form restic relays them, so that they read as before.
            const LineHandler relay = [&](const std::string &line) {
                if (!line.empty())
                    onStderr("subprocess ssh: " + line);
            };
            LineSplitter sshLines;
            sshLines.feed(said->data(), said->size(), relay);
            sshLines.finish(relay);
        }
        ::unlink(target_.sshLog.c_str());
    }
    if (!target_.sshConfigFile.empty())
        ::unlink(target_.sshConfigFile.c_str());
}

ResticRunner::Child ResticRunner::spawn(const std::vector<std::string> &args) const
{
    auto [pwRead, pwWrite] = makePipe();
    auto [outRead, outWrite] = makePipe();
    auto [errRead, errWrite] = makePipe();
    UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    auto [repoRead, repoWrite] = makePipe();
    handOver(std::move(pwWrite), target_.password + "\n", "Cannot hand the password to restic: ");
    handOver(std::move(repoWrite), target_.repository + "\n",
             "Cannot hand the address to restic: ");
    prepareSsh();

    proc::SpawnOptions o;
    o.argv.push_back(target_.restic);
    for (auto &a : argumentsFor(args))
        o.argv.push_back(a);
    // restic also holds the read ends of its own output pipes (as 4 and 5, unused): should the
    // worker die, restic's last words on an interrupt then fill a buffer instead of raising
    // SIGPIPE, which would end restic before it has removed its lock from the repository.
    o.fds = {{0, devNull.get()},
             {1, outWrite.get()},
             {2, errWrite.get()},
             {3, pwRead.get()},
             {4, outRead.get()},
             {5, errRead.get()},
             {kRepositoryFileFd, repoRead.get()}};
    o.parentDeathSignal = SIGINT;
    o.environment = resticEnvironment(withRepositoryFile(target_.environment));
    Child child;
    child.pid = proc::spawn(o);
    child.out = std::move(outRead);
    child.err = std::move(errRead);
    return child;
}

// One run's wait for restic: its output read line by line, and the stop, watch, no-progress
// and grace rules applied between reads.
class ResticRunner::Loop
{
public:
    Loop(ResticRunner &runner, Child &child, const LineHandler &onStdout,
         const LineHandler &onStderr, bool interruptible)
        : r(runner), child(child), onStdout(onStdout), onStderr(onStderr),
          interruptible(interruptible)
    {
        r.interruptRequested_ = false;
        r.stalled_ = false;
        r.lastProgress_ = Clock::now();
        r.abandoned_ = false;
        pidFd.reset(static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0)));
        nextWatch = Clock::now() + r.watchEvery_;
    }

    void run()
    {
        while ((child.out.valid() || child.err.valid()) && step()) {
        }
        outLines.finish(onStdout);
        errLines.finish(onStderr);
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Polled
    {
        pollfd fds[4];
        int n = 0;
        int out = -1, err = -1, wake = -1, pid = -1;
    };

    ResticRunner &r;
    Child &child;
    const LineHandler &onStdout;
    const LineHandler &onStderr;
    const bool interruptible;
    UniqueFd pidFd;
    LineSplitter outLines, errLines;
    bool interrupted = false;
    bool stopPending = false;
    bool exited = false;
    bool killed = false;
    Clock::time_point interruptedAt;
    Clock::time_point nextWatch;

    static int msUntil(Clock::time_point t)
    {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count());
    }

    Polled watched() const
    {
        Polled p;
        if (child.out.valid())
            p.out = p.n, p.fds[p.n++] = {child.out.get(), POLLIN, 0};
        if (child.err.valid())
            p.err = p.n, p.fds[p.n++] = {child.err.get(), POLLIN, 0};
        if (r.wakeFd_ >= 0)
            p.wake = p.n, p.fds[p.n++] = {r.wakeFd_, POLLIN, 0};
        if (pidFd.valid() && !exited)
            p.pid = p.n, p.fds[p.n++] = {pidFd.get(), POLLIN, 0};
        return p;
    }

    // How long the next poll may wait. Once restic has exited, a child of its own (ssh) may
    // still hold the pipes: drain what is there and stop. A run without progress for too long
    // is asked to stop; a restic that ignores the interrupt (a hung network connection) is
    // killed after a grace period, and its stale lock is then recognised as such by the next
    // restic on this host.
    int timeout()
    {
        int timeout = exited ? 200 : -1;
        if (r.noProgressLimit_.count() > 0 && !interrupted && !exited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  r.lastProgress_ + r.noProgressLimit_ - Clock::now())
                                  .count();
            if (left <= 0) {
                r.stalled_ = true;
                r.interruptRequested_ = true;
                timeout = 0;
            } else {
                timeout = static_cast<int>(left);
            }
        }
        if (r.watch_ && !exited && !interrupted) {
            const int wait = std::max(msUntil(nextWatch), 0);
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        if (r.interruptRequested_ && interruptible && !interrupted)
            timeout = 0;
        if (interrupted && !exited && !killed) {
            const int left = msUntil(interruptedAt + kInterruptGrace);
            if (left <= 0) {
                ::kill(child.pid, SIGKILL);
                killed = true;
            } else {
                timeout = left;
            }
        }
        return timeout;
    }

    // One poll and what it found; false once the run is over.
    bool step()
    {
        Polled p = watched();
        const int ready = ::poll(p.fds, static_cast<nfds_t>(p.n), timeout());
        if (ready < 0)
            return errno == EINTR;
        if (ready == 0 && exited)
            return false;
        if (r.watch_ && !exited && !interrupted && Clock::now() >= nextWatch) {
            r.watch_();
            nextWatch = Clock::now() + r.watchEvery_;
        }
        if (p.wake >= 0 && (p.fds[p.wake].revents & POLLIN)) {
            if (r.onWake_())
                stopPending = true;
        }
        if ((stopPending || r.interruptRequested_) && interruptible && !interrupted) {
            ::kill(child.pid, SIGINT);
            interrupted = true;
            interruptedAt = Clock::now();
        }
        if (p.pid >= 0 && (p.fds[p.pid].revents & POLLIN))
            exited = true;
        read(p);
        if (r.abandoned_ && !exited && !killed) {
            ::kill(child.pid, SIGKILL);
            killed = true;
        }
        return true;
    }

    void read(const Polled &p)
    {
        for (int idx : {p.out, p.err}) {
            if (idx < 0 || !(p.fds[idx].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[16384];
            const ssize_t got = ::read(p.fds[idx].fd, buf, sizeof buf);
            const bool isOut = idx == p.out;
            if (got > 0) {
                (isOut ? outLines : errLines)
                    .feed(buf, static_cast<size_t>(got), isOut ? onStdout : onStderr);
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                (isOut ? child.out : child.err).reset();
            }
        }
    }
};

int ResticRunner::run(const std::vector<std::string> &args, const LineHandler &onStdout,
                      const LineHandler &onStderr, bool interruptible)
{
    Child child = spawn(args);
    Loop(*this, child, onStdout, onStderr, interruptible).run();
    const int code = proc::wait(child.pid);
    relaySshLog(onStderr);
    return code;
}

void ResticRunner::noteProgress()
{
    lastProgress_ = std::chrono::steady_clock::now();
}

} // namespace tmutil
