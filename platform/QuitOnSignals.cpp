/*
 * Turns a quit signal into an ordinary end of the main loop: the handler writes a byte to one
 * socket, and the notifier on the other drains it and calls exit(0). The write end is a global, as
 * a signal handler takes no context.
 */
#include "platform/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array quitSignals = {SIGTERM, SIGINT, SIGHUP};
volatile std::sig_atomic_t writeEnd = -1;

void noteSignal(int)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const char byte = 1;
    // Non-blocking: a full pair already holds a byte that will end the loop.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : quitSignals)
        ::sigaction(number, &action, nullptr);
}

bool prepare(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

QuitOnSignals::QuitOnSignals()
{
    // On failure no handler is installed, and the signals keep the behaviour they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, descriptors) != 0 || !prepare(descriptors[0]) ||
        !prepare(descriptors[1]))
        return;
    notifier = std::make_unique<QSocketNotifier>(descriptors[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] {
        char bytes[16];
        while (::read(descriptors[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::exit(0);
    });
    // Set before the handler is installed, which writes to it.
    writeEnd = descriptors[1];
    setHandler(noteSignal);
}

QuitOnSignals::~QuitOnSignals()
{
    // Handlers go first, so that no late signal writes to a closed socket.
    if (notifier)
        setHandler(SIG_DFL);
    writeEnd = -1;
    notifier.reset();
    for (const int descriptor : descriptors)
        if (descriptor >= 0)
            ::close(descriptor);
}
