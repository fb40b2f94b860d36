#pragma once

#include <cstddef>
#include <sys/types.h>

// AF_UNIX stream sockets for the instance handover, made the way each system allows:
// nonblocking, and close-on-exec so that no tool started from here holds one.
// Each returns -1 with errno set when it fails.
int openLocalSocket();
int acceptLocalConnection(int listening);
// A peer that has gone is an EPIPE, never a SIGPIPE that would end this process.
ssize_t sendWithoutSignal(int descriptor, const char *bytes, std::size_t size);
