#include "PasswordPrompt.h"

#include "Failure.h"
#include "Fs.h"

#include <cerrno>
#include <csignal>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace tmutil {

namespace {

std::string readLine(int fd)
{
    std::string line;
    char c;
    for (;;) {
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        line += c;
        if (line.size() > 4096)
            throw Failure("The password is too long.");
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The terminal's settings from before echo was turned off, for the signal handlers: a shell
// such as dash does not restore them after its child was killed.
termios g_saved;
volatile sig_atomic_t g_quiet = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void restoreTerminal()
{
    if (g_quiet) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
        g_quiet = 0;
    }
}

// Async-signal-safe: restore, end the line the prompt left open, then die of the signal
// (the handler was reset to the default on entry).
void onEndingSignal(int sig)
{
    const int saved = errno;
    restoreTerminal();
    (void)!::write(STDERR_FILENO, "\n", 1);
    ::raise(sig);
    errno = saved;
}

void setQuiet()
{
    termios quiet = g_saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    g_quiet = 1; // first, so that a signal during the change restores too
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0)
        g_quiet = 0;
}

// Ctrl-Z: the shell gets its terminal back with echo; on `fg` the prompt goes quiet again.
void onStop(int)
{
    const int saved = errno;
    const bool wasQuiet = g_quiet;
    restoreTerminal();
    ::signal(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);
    // Continued.
    struct sigaction sa = {};
    sa.sa_handler = onStop;
    sa.sa_flags = SA_NODEFER;
    ::sigaction(SIGTSTP, &sa, nullptr);
    if (wasQuiet)
        setQuiet();
    errno = saved;
}

// Echo off for as long as it lives; restored by whichever way the prompt ends: its end, an
// exception, or a signal that stops or ends the program.
class QuietTerminal
{
public:
    QuietTerminal()
    {
        if (::tcgetattr(STDIN_FILENO, &g_saved) != 0)
            return;
        active_ = true;
        struct sigaction sa = {};
        sa.sa_handler = onEndingSignal;
        sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &sa, &old_[i]);
        sa.sa_handler = onStop;
        sa.sa_flags = SA_NODEFER;
        ::sigaction(SIGTSTP, &sa, &oldStop_);
        setQuiet();
    }
    ~QuietTerminal()
    {
        if (!active_)
            return;
        restoreTerminal();
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &old_[i], nullptr);
        ::sigaction(SIGTSTP, &oldStop_, nullptr);
    }
    QuietTerminal(const QuietTerminal &) = delete;
    QuietTerminal &operator=(const QuietTerminal &) = delete;

private:
    bool active_ = false;
    struct sigaction old_[std::size(kEndingSignals)];
    struct sigaction oldStop_;
};

std::string askWithoutEcho(const std::string &prompt)
{
    // Quiet before the prompt shows: what is typed as soon as it shows is neither echoed nor
    // flushed away by the change.
    QuietTerminal quiet;
    fs::writeAll(STDERR_FILENO, prompt.data(), prompt.size());
    return readLine(STDIN_FILENO);
}

} // namespace

std::string readPassword()
{
    if (!::isatty(STDIN_FILENO))
        return readLine(STDIN_FILENO);
    std::string first = askWithoutEcho("Repository password: ");
    std::string second = askWithoutEcho("Repository password again: ");
    if (first != second)
        throw Failure("The two passwords differ; nothing was changed.");
    return first;
}

std::string readExistingPassword()
{
    if (!::isatty(STDIN_FILENO))
        return readLine(STDIN_FILENO);
    return askWithoutEcho("Repository password: ");
}

std::string readServerPassword()
{
    if (!::isatty(STDIN_FILENO))
        return readLine(STDIN_FILENO);
    return askWithoutEcho("Server password: ");
}

} // namespace tmutil
