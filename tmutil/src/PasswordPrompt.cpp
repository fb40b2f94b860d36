#include "PasswordPrompt.h"

#include "Failure.h"
#include "Fs.h"

#include <cerrno>
#include <csignal>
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

std::string askWithoutEcho(const std::string &prompt)
{
    fs::writeAll(STDERR_FILENO, prompt.data(), prompt.size());
    termios old;
    bool restore = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (restore) {
        termios quiet = old;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    try {
        line = readLine(STDIN_FILENO);
    } catch (...) {
        if (restore)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        throw;
    }
    if (restore)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    return line;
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

} // namespace tmutil
