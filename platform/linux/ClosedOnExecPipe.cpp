/*
 * Creates a pipe with close-on-exec set atomically, leaving no gap for a concurrent fork.
 */
#include "platform/ClosedOnExecPipe.h"

#include <fcntl.h>
#include <unistd.h>

int openClosedOnExecPipe(int ends[2])
{
    return ::pipe2(ends, O_CLOEXEC);
}
