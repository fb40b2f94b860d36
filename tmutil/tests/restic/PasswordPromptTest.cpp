// The password prompt on a real terminal (a pseudo-terminal): however it ends, the terminal
// has its echo back, since a shell such as dash does not restore it.
#include "Sandbox.h"

#include "../support/Wait.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

using tmutil::test::Sandbox;

namespace {

struct Prompt
{
    pid_t pid = -1;
    int master = -1;
    int slave = -1; // the terminal's settings are read through it
    std::string seen;

    // Reads the terminal until `text` shows (at most 60 s).
    bool waitFor(const std::string &text)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p = {master, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[512];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                return false;
            seen.append(buf, static_cast<size_t>(n));
        }
        return seen.find(text) != std::string::npos;
    }
    // Reads what is left to read now (the program has ended).
    void drain()
    {
        char buf[512];
        for (int i = 0; i < 100; ++i) {
            pollfd p = {master, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0)
                return;
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                return;
            seen.append(buf, static_cast<size_t>(n));
        }
    }
    bool echoOn() const
    {
        termios t;
        return ::tcgetattr(slave, &t) == 0 && (t.c_lflag & ECHO);
    }
    // The exit status, or -1 when it has not ended within 60 s (it is killed then).
    int wait()
    {
        int status = 0;
        if (tmutil::test::waitForExit(pid, std::chrono::seconds(60), &status))
            return status;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    ~Prompt()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
};

// `setdestination -p REPO` unless other arguments are given.
Prompt startPrompt(const Sandbox &box, std::vector<std::string> args = {})
{
    Prompt p;
    if (args.empty())
        args = {"setdestination", "-p", box.repo};
    std::vector<char *> argv = {const_cast<char *>(TMUTIL_EXECUTABLE)};
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    p.pid = ::forkpty(&p.master, nullptr, nullptr, nullptr);
    if (p.pid == 0) {
        ::execv(TMUTIL_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    if (p.pid > 0)
        p.slave = ::open(::ptsname(p.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    return p;
}

} // namespace

TEST(PasswordPrompt, TerminalGetsItsEchoBackOnEveryEnd)
{
    struct Case
    {
        const char *what;
        std::function<void(Prompt &)> end;
        int signal; // the signal it dies of, 0 for an exit
    };
    const std::vector<Case> cases = {
        {"Ctrl-C", [](Prompt &p) { (void)!::write(p.master, "\x03", 1); }, SIGINT},
        {"Ctrl-\\", [](Prompt &p) { (void)!::write(p.master, "\x1c", 1); }, SIGQUIT},
        {"SIGTERM", [](Prompt &p) { ::kill(p.pid, SIGTERM); }, SIGTERM},
        {"SIGHUP", [](Prompt &p) { ::kill(p.pid, SIGHUP); }, SIGHUP},
        {"passwords that differ",
         [](Prompt &p) {
             // Typed the moment each prompt shows: neither echoed nor lost.
             (void)!::write(p.master, "pw-first\n", 9);
             p.waitFor("again: ");
             (void)!::write(p.master, "pw-second\n", 10);
         },
         0},
    };
    for (const auto &c : cases) {
        Sandbox box;
        Prompt p = startPrompt(box);
        ASSERT_GT(p.pid, 0);
        ASSERT_GE(p.slave, 0);
        ASSERT_TRUE(p.waitFor("Repository password: ")) << c.what << ": " << p.seen;
        EXPECT_FALSE(p.echoOn()) << c.what << ": the prompt should not echo";
        c.end(p);
        int status = p.wait();
        ASSERT_NE(status, -1) << c.what;
        if (c.signal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.what;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.what;
        }
        EXPECT_TRUE(p.echoOn()) << c.what;
        p.drain();
        EXPECT_EQ(p.seen.find("pw-"), std::string::npos) << c.what << ": " << p.seen;
    }
}

// The password of an existing repository is asked once: the repository tells whether it is
// right.
TEST(PasswordPrompt, SetPasswordAsksOnceWithoutEcho)
{
    Sandbox box;
    box.setDestination(box.repo);
    Prompt p = startPrompt(box, {"setpassword"});
    ASSERT_GT(p.pid, 0);
    ASSERT_TRUE(p.waitFor("Repository password: ")) << p.seen;
    EXPECT_FALSE(p.echoOn());
    const std::string typed = std::string(Sandbox::kPassword) + "\n";
    (void)!::write(p.master, typed.data(), typed.size());
    ASSERT_TRUE(p.waitFor("it is stored")) << p.seen;
    const int status = p.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << p.seen;
    EXPECT_TRUE(p.echoOn());
    EXPECT_EQ(p.seen.find("again"), std::string::npos) << p.seen;
    EXPECT_EQ(p.seen.find(Sandbox::kPassword), std::string::npos) << p.seen;
}
