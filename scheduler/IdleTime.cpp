#include "app/HWAppDelegate.h"

#include "platform/IdleSource.h"

qint64 HWAppDelegate::getIdleTime()
{
    const std::optional<qint64> nanoseconds = platform.idleSource.idleNanoseconds();
    if (!nanoseconds)
        return -1;
    // Units of 2^30 ns, which the scheduler reads as seconds.
    return *nanoseconds >> 30;
}
