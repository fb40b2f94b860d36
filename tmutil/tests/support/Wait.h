#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

namespace tmutil::test {

// Looks at `done` until it holds or `bound` has passed; true when it held. It looks again
// soon at first, then every 50 ms, so a quiet machine goes on as soon as the event happens and
// a loaded one has the whole bound. Bounds are generous (at least five times what a quiet
// machine needs): the suite runs on loaded two-core machines too.
inline bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    std::chrono::milliseconds pause(1);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

// Waits up to `bound` for the child `pid` to end and reaps it; false when it still runs.
// A child reaped already counts as ended.
inline bool waitForExit(pid_t pid, std::chrono::milliseconds bound, int *status = nullptr)
{
    int ignored = 0;
    return waitUntil(
        [&] {
            const pid_t r = ::waitpid(pid, status ? status : &ignored, WNOHANG);
            return r == pid || (r < 0 && errno == ECHILD);
        },
        bound);
}

} // namespace tmutil::test
