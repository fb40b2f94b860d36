#include "platform/LocalSocket.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// No SOCK_NONBLOCK, SOCK_CLOEXEC, accept4() or MSG_NOSIGNAL here: the flags are set after
// the fact, and SO_NOSIGPIPE keeps a closed peer from raising SIGPIPE.
namespace {

int prepared(int descriptor)
{
    if (descriptor < 0)
        return -1;
    const int one = 1;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0 ||
        ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0 ||
        ::setsockopt(descriptor, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one) != 0) {
        const int problem = errno;
        ::close(descriptor);
        errno = problem;
        return -1;
    }
    return descriptor;
}

} // namespace

int openLocalSocket()
{
    return prepared(::socket(AF_UNIX, SOCK_STREAM, 0));
}

int acceptLocalConnection(int listening)
{
    return prepared(::accept(listening, nullptr, nullptr));
}

ssize_t sendWithoutSignal(int descriptor, const char *bytes, std::size_t size)
{
    return ::send(descriptor, bytes, size, 0);
}
