/*
 * Non-blocking, close-on-exec Unix stream sockets; each call returns -1 with errno set on failure.
 */
#include "platform/LocalSocket.h"

#include <sys/socket.h>

int openLocalSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

int acceptLocalConnection(int listening)
{
    // On Linux an accepted socket does not inherit these flags from the listening one.
    return ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

ssize_t sendWithoutSignal(int descriptor, const char *bytes, std::size_t size)
{
    return ::send(descriptor, bytes, size, MSG_NOSIGNAL);
}
