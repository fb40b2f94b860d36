#include "scheduler/IdleTime.h"

#include "platform/IdleSource.h"

qint64 idleTimeSeconds(IdleSource &source)
{
    const std::optional<qint64> nanoseconds = source.idleNanoseconds();
    if (!nanoseconds)
        return -1;
    // Units of 2^30 ns, which the scheduler reads as seconds.
    return *nanoseconds >> 30;
}
