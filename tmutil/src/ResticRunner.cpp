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

int ResticRunner::run(const std::vector<std::string> &args, const LineHandler &onStdout,
                      const LineHandler &onStderr, bool interruptible)
{
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0)
        throw Failure(std::string("Cannot make a pipe: ") + std::strerror(errno));
    UniqueFd pwRead(p[0]), pwWrite(p[1]);
    if (::pipe2(p, O_CLOEXEC) != 0)
        throw Failure(std::string("Cannot make a pipe: ") + std::strerror(errno));
    UniqueFd outRead(p[0]), outWrite(p[1]);
    if (::pipe2(p, O_CLOEXEC) != 0)
        throw Failure(std::string("Cannot make a pipe: ") + std::strerror(errno));
    UniqueFd errRead(p[0]), errWrite(p[1]);
    UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));

    if (::pipe2(p, O_CLOEXEC) != 0)
        throw Failure(std::string("Cannot make a pipe: ") + std::strerror(errno));
    UniqueFd repoRead(p[0]), repoWrite(p[1]);

    // The password and the address are far smaller than a pipe's buffer: write them all, then
    // close, so restic reads them to the end.
    std::string pwText = target_.password + "\n";
    if (!fs::writeAll(pwWrite.get(), pwText.data(), pwText.size()))
        throw Failure(std::string("Cannot hand the password to restic: ") + std::strerror(errno));
    pwWrite.reset();
    std::string repoText = target_.repository + "\n";
    if (!fs::writeAll(repoWrite.get(), repoText.data(), repoText.size()))
        throw Failure(std::string("Cannot hand the address to restic: ") + std::strerror(errno));
    repoWrite.reset();

    // restic relays ssh's standard error only while ssh runs, and drops what ssh said last
    // when ssh ends before it is read (a changed host key): ssh writes to a file instead, read
    // once restic has ended.
    if (!target_.sshLog.empty()) {
        removeStaleSshLogs(fs::parent(target_.sshLog));
        UniqueFd emptied(::open(target_.sshLog.c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    }
    if (!target_.sshConfigFile.empty())
        fs::writeAtomic(target_.sshConfigFile, target_.sshConfig, 0600, false);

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
    pid_t pid = proc::spawn(o);
    outWrite.reset();
    errWrite.reset();
    pwRead.reset();
    repoRead.reset();
    interruptRequested_ = false;
    stalled_ = false;
    lastProgress_ = std::chrono::steady_clock::now();

    abandoned_ = false;
    UniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    LineSplitter outLines, errLines;
    bool interrupted = false;
    bool stopPending = false;
    bool exited = false;
    bool killed = false;
    std::chrono::steady_clock::time_point interruptedAt;
    auto nextWatch = std::chrono::steady_clock::now() + watchEvery_;
    while (outRead.valid() || errRead.valid()) {
        pollfd fds[4];
        int n = 0;
        int outIdx = -1, errIdx = -1, wakeIdx = -1, pidIdx = -1;
        if (outRead.valid())
            outIdx = n, fds[n++] = {outRead.get(), POLLIN, 0};
        if (errRead.valid())
            errIdx = n, fds[n++] = {errRead.get(), POLLIN, 0};
        if (wakeFd_ >= 0)
            wakeIdx = n, fds[n++] = {wakeFd_, POLLIN, 0};
        if (pidFd.valid() && !exited)
            pidIdx = n, fds[n++] = {pidFd.get(), POLLIN, 0};
        // Once restic has exited, a child of its own (ssh) may still hold the pipes: drain
        // what is there and stop. A restic that ignores the interrupt (a hung network
        // connection) is killed after a grace period; its stale lock is then recognised as
        // such by the next restic on this host.
        int timeout = exited ? 200 : -1;
        if (noProgressLimit_.count() > 0 && !interrupted && !exited) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            lastProgress_ + noProgressLimit_ - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) {
                stalled_ = true;
                interruptRequested_ = true;
                timeout = 0;
            } else {
                timeout = static_cast<int>(left);
            }
        }
        if (watch_ && !exited && !interrupted) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  nextWatch - std::chrono::steady_clock::now())
                                  .count();
            const int wait = static_cast<int>(std::max<long long>(left, 0));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        if (interruptRequested_ && interruptible && !interrupted)
            timeout = 0;
        if (interrupted && !exited && !killed) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            interruptedAt + kInterruptGrace - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) {
                ::kill(pid, SIGKILL);
                killed = true;
            } else {
                timeout = static_cast<int>(left);
            }
        }
        int ready = ::poll(fds, static_cast<nfds_t>(n), timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0 && exited)
            break;
        if (watch_ && !exited && !interrupted && std::chrono::steady_clock::now() >= nextWatch) {
            watch_();
            nextWatch = std::chrono::steady_clock::now() + watchEvery_;
        }
        if (wakeIdx >= 0 && (fds[wakeIdx].revents & POLLIN)) {
            if (onWake_())
                stopPending = true;
        }
        if ((stopPending || interruptRequested_) && interruptible && !interrupted) {
            ::kill(pid, SIGINT);
            interrupted = true;
            interruptedAt = std::chrono::steady_clock::now();
        }
        if (pidIdx >= 0 && (fds[pidIdx].revents & POLLIN))
            exited = true;
        for (int idx : {outIdx, errIdx}) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[16384];
            ssize_t r = ::read(fds[idx].fd, buf, sizeof buf);
            bool isOut = idx == outIdx;
            if (r > 0) {
                (isOut ? outLines : errLines)
                    .feed(buf, static_cast<size_t>(r), isOut ? onStdout : onStderr);
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                (isOut ? outRead : errRead).reset();
            }
        }
        if (abandoned_ && !exited && !killed) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    outLines.finish(onStdout);
    errLines.finish(onStderr);
    const int code = proc::wait(pid);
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
    return code;
}

void ResticRunner::noteProgress()
{
    lastProgress_ = std::chrono::steady_clock::now();
}

} // namespace tmutil
