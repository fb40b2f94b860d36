#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tmutil::proc {

// A child started from an argument vector: no shell ever sees what the user typed.
struct SpawnOptions
{
    std::vector<std::string> argv; // argv[0] is the executable's path
    // Child descriptor <- parent descriptor. Every other descriptor is closed in the child.
    std::vector<std::pair<int, int>> fds;
    bool newSession = false;   // setsid(): no controlling terminal, own process group
    int parentDeathSignal = 0; // sent to the child when this process dies (PR_SET_PDEATHSIG)
    // NAME=value entries the child gets instead of this process's environment.
    std::optional<std::vector<std::string>> environment;
};

// Starts the child with signal mask and dispositions reset. Throws Failure when it cannot be
// started (the exec's errno is reported back through a pipe).
pid_t spawn(const SpawnOptions &options);

// Waits for the child; its exit status, or 128 + signal number when a signal ended it.
int wait(pid_t pid);
int exitCodeOf(int waitStatus);

struct Result
{
    int exitCode = -1;
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs a child with `input` on its standard input and collects both outputs; past the
// time-out the child is killed. `environment`: NAME=value entries instead of this process's.
Result run(const std::vector<std::string> &argv, const std::string &input, int timeoutMs,
           const std::optional<std::vector<std::string>> &environment = std::nullopt);

// The executable's full path found through $PATH, or empty.
std::string findInPath(const std::string &name);

// The path of the running executable.
std::string selfExecutable();

} // namespace tmutil::proc
