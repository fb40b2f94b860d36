#include "platform/UnixTask.h"

#include "platform/ClosedOnExecPipe.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Deadline = std::chrono::steady_clock::time_point;

int millisecondsLeft(Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(std::min<qint64>(left.count(), 1000 * 1000)) : 0;
}

// Reads until end of stream or the deadline; false when the deadline came first or the
// interruption descriptor became readable (it is only looked at, never read).
bool readToEnd(int fd, QByteArray &output, Deadline deadline, int interruption)
{
    char buffer[65536];
    for (;;) {
        pollfd descriptors[2] = {{fd, POLLIN, 0}, {interruption, POLLIN, 0}};
        const int ready = poll(descriptors, interruption >= 0 ? 2 : 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready < 0; // an error ends the stream; a zero count is the deadline
        if (interruption >= 0 && (descriptors[1].revents & POLLIN))
            return false;
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            return true;
        output.append(buffer, count);
    }
}

// Waits for the child until the deadline; false when it is still running then.
// The output has ended, so the tool is usually exiting already: look again soon at first,
// then less often.
bool waitUntil(pid_t pid, int &status, Deadline deadline)
{
    std::chrono::microseconds pause(20);
    for (;;) {
        const pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

void killAndReap(pid_t pid, int &status)
{
    kill(-pid, SIGKILL); // the tool's process group: it and everything it started
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

UnixTask::UnixTask(std::chrono::milliseconds timeout, std::chrono::milliseconds exitGrace)
    : timeout(timeout), exitGrace(exitGrace)
{
}

// What is still running at exit is left to init: quitting never waits for a tool.
UnixTask::~UnixTask()
{
    reapFinished();
}

void UnixTask::reapFinished() const
{
    std::erase_if(leftRunning, [](pid_t pid) {
        int status = 0;
        pid_t result = 0;
        while ((result = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        return result != 0;
    });
}

TaskResult UnixTask::run(const QString &executable, const QStringList &arguments,
                         bool joinStandardError, std::chrono::milliseconds bound) const
{
    reapFinished();
    TaskResult result;
    int pipeEnds[2];
    if (openClosedOnExecPipe(pipeEnds) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (joinStandardError)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    const QByteArray path = executable.toLocal8Bit();
    std::vector<QByteArray> argumentBytes{path};
    for (const QString &argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawnError =
        posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeEnds[1]);
    if (spawnError != 0) {
        close(pipeEnds[0]);
        return result;
    }
    result.started = true;

    const Deadline deadline = std::chrono::steady_clock::now() + bound;
    const bool ended = readToEnd(pipeEnds[0], result.output, deadline, interruption);
    close(pipeEnds[0]);
    int status = 0;
    if (!ended) {
        result.timedOut = true;
        killAndReap(pid, status);
        return result;
    }
    // The output has ended, so the answer stands whether or not the exit status follows.
    if (!waitUntil(pid, status, std::chrono::steady_clock::now() + exitGrace)) {
        result.leftRunning = true;
        leftRunning.push_back(pid);
        return result;
    }
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
