#include "platform/ClosedOnExecPipe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// No pipe2() here: the flag is set right after. The tools are started from the main thread
// only, so no other start can fall between the two calls.
int openClosedOnExecPipe(int ends[2])
{
    if (::pipe(ends) != 0)
        return -1;
    if (::fcntl(ends[0], F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(ends[1], F_SETFD, FD_CLOEXEC) != 0) {
        const int problem = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        errno = problem;
        return -1;
    }
    return 0;
}
