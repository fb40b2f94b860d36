/*
 * Starts child processes and collects their results. spawn() prepares everything that allocates
 * memory, forks, and lets the child rearrange its descriptors before the exec; a close-on-exec
 * pipe tells the parent whether that exec happened. run() builds on it with three pipes: it writes
 * the input, closes that end, then polls both outputs until they close or the deadline passes, and
 * reaps the child through wait(). A caller of spawn() gets a bare pid and has to do that reaping
 * itself. The file also finds executables in PATH and the path of the running program.
 */
#include "Process.h"

#include "Failure.h"
#include "Fs.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tmutil::proc {

namespace {

[[noreturn]] void childFail(int errorPipe)
{
    // errno is saved before write() can change it. _exit() then skips the exit handlers and stdio
    // buffers that fork copied from the parent.
    int e = errno;
    (void)!::write(errorPipe, &e, sizeof e);
    ::_exit(127);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void childSetup(const SpawnOptions &o, char *const *argv, char *const *envp,
                             int errorPipe, pid_t parentPid)
{
    // A blocked mask and ignored signals survive an exec. run() ignores SIGPIPE in this process,
    // for example, and children would inherit that without the reset.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s)
        ::signal(s, SIG_DFL);

    if (o.newSession && ::setsid() < 0)
        childFail(errorPipe);
    if (o.parentDeathSignal) {
        if (::prctl(PR_SET_PDEATHSIG, o.parentDeathSignal) != 0)
            childFail(errorPipe);
        if (::getppid() != parentPid) // the parent died before prctl took effect
            ::raise(o.parentDeathSignal);
    }

    // Move every source out of the way first, so that a target never overwrites a source.
    constexpr int kHigh = 64;
    // Starting at 2 keeps the standard streams out of the range closed below, even when the caller
    // maps none of them.
    int maxTarget = 2;
    int moved[16];
    size_t n = o.fds.size() < 16 ? o.fds.size() : 16;
    for (size_t i = 0; i < n; ++i) {
        // With the pairs 3 <- 4 and 4 <- 3, a direct dup2() onto 3 would destroy the source of the
        // second pair. The copies land at 80 or above and are closed with the rest before the
        // exec.
        moved[i] = ::fcntl(o.fds[i].second, F_DUPFD, kHigh + 16);
        if (moved[i] < 0)
            childFail(errorPipe);
        if (o.fds[i].first > maxTarget)
            maxTarget = o.fds[i].first;
    }
    for (size_t i = 0; i < n; ++i) {
        if (::dup2(moved[i], o.fds[i].first) < 0)
            childFail(errorPipe);
    }
    // Close everything above the targets except the error pipe (close-on-exec), which reports a
    // failed exec.
    if (errorPipe <= maxTarget)
        childFail(errorPipe);
    // close_range() rejects a range whose end lies before its start, hence the test. With highest
    // target 2 and the error pipe at 100, this closes 3 to 99 and the next call 101 upward.
    if (errorPipe > maxTarget + 1)
        ::close_range(static_cast<unsigned>(maxTarget + 1), static_cast<unsigned>(errorPipe - 1),
                      0);
    ::close_range(static_cast<unsigned>(errorPipe + 1), ~0U, 0);

    if (envp)
        ::execve(argv[0], argv, envp);
    else
        ::execv(argv[0], argv);
    // Reached only when the exec failed, since a successful one does not return.
    childFail(errorPipe);
}

} // namespace

pid_t spawn(const SpawnOptions &o)
{
    if (o.argv.empty())
        throw Failure("Nothing to run");
    // Both pointer arrays are built before the fork because the child may not allocate. They
    // borrow the strings in the options, which outlive the exec.
    std::vector<char *> argv;
    for (const auto &a : o.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    if (o.environment) {
        for (const auto &e : *o.environment)
            envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
    }

    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0)
        throw Failure(std::string("Cannot make a pipe: ") + std::strerror(errno));
    // Put the error pipe's write end high, clear of the targets and the range closed.
    int errWrite = ::fcntl(raw[1], F_DUPFD_CLOEXEC, 100);
    ::close(raw[1]);
    UniqueFd errRead(raw[0]);
    if (errWrite < 0)
        throw Failure(std::string("Cannot make a pipe: ") + std::strerror(errno));

    // Taken before the fork so that the child can tell whether its parent has already been
    // replaced.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(errWrite);
        throw Failure(std::string("Cannot start ") + o.argv[0] + ": " + std::strerror(errno));
    }
    if (pid == 0)
        childSetup(o, argv.data(), o.environment ? envp.data() : nullptr, errWrite, parent);
    ::close(errWrite);

    int childErrno = 0;
    ssize_t n;
    // A successful exec closes the child's write end and this read returns 0; a failure delivers
    // an errno. The parent's own copy has to be closed by now, or the read would not end.
    do {
        n = ::read(errRead.get(), &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof childErrno)) {
        // The failed child has exited but still needs reaping, or it would stay behind as a
        // zombie.
        proc::wait(pid);
        throw Failure("Cannot start " + o.argv[0] + ": " + std::strerror(childErrno));
    }
    return pid;
}

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Follows the shell's convention: a child ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

int wait(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal handler may interrupt the wait, which is then repeated; any other error, such
        // as no such child, gives -1.
        if (errno != EINTR)
            return -1;
    }
    return exitCodeOf(status);
}

Result run(const std::vector<std::string> &argv, const std::string &input, int timeoutMs,
           const std::optional<std::vector<std::string>> &environment)
{
    int inP[2], outP[2], errP[2];
    if (::pipe2(inP, O_CLOEXEC) || ::pipe2(outP, O_CLOEXEC) || ::pipe2(errP, O_CLOEXEC))
        throw Failure(std::string("Cannot make a pipe: ") + std::strerror(errno));
    UniqueFd inW(inP[1]), outR(outP[0]), errR(errP[0]);
    pid_t pid;
    {
        // The child's ends live only in this block. If the parent kept the output ends open, the
        // loop below would not see end of file.
        UniqueFd inR(inP[0]), outW(outP[1]), errW(errP[1]);
        SpawnOptions o;
        o.argv = argv;
        o.fds = {{0, inR.get()}, {1, outW.get()}, {2, errW.get()}};
        o.environment = environment;
        pid = spawn(o);
    }
    ::signal(SIGPIPE, SIG_IGN);
    fs::writeAll(inW.get(), input.data(), input.size());
    // Closing the pipe is what tells the child that its input is complete.
    inW.reset();

    Result r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (outR.valid() || errR.valid()) {
        // The time left is worked out anew in each round, so steady output can't extend the
        // deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p[2];
        int np = 0;
        if (outR.valid())
            p[np++] = {outR.get(), POLLIN, 0};
        if (errR.valid())
            p[np++] = {errR.get(), POLLIN, 0};
        if (::poll(p, static_cast<nfds_t>(np), static_cast<int>(left)) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < np; ++i) {
            // A hang-up is read too: data may still be waiting in the pipe, and the read of 0 that
            // follows is what closes our end and lets the loop finish.
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            ssize_t n = ::read(p[i].fd, buf, sizeof buf);
            bool isOut = outR.valid() && p[i].fd == outR.get();
            if (n > 0) {
                (isOut ? r.out : r.err).append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                (isOut ? outR : errR).reset();
            }
        }
    }
    r.exitCode = wait(pid);
    return r;
}

std::string findInPath(const std::string &name)
{
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char *path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t i = 0;
    // "<=" also admits an empty last entry. For "/a:/b" the start goes 0, 3, 6 and the loop ends
    // past the size of 5.
    while (i <= dirs.size()) {
        size_t j = dirs.find(':', i);
        if (j == std::string::npos)
            j = dirs.size();
        std::string dir = dirs.substr(i, j - i);
        // Empty and relative entries are passed over, so the answer does not depend on the current
        // folder.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/" + name;
            struct stat st;
            // access() grants X_OK for searchable folders as well, so the file type is checked
            // too.
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        i = j + 1;
    }
    return {};
}

std::string selfExecutable()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        throw Failure("Cannot find the tmutil executable itself");
    return std::string(buf, static_cast<size_t>(n));
}

} // namespace tmutil::proc
