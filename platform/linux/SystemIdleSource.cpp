#include "platform/SystemIdleSource.h"

#include "platform/linux/DBusIdleTime.h"
#include "platform/linux/X11IdleTime.h"

#include <limits>

struct SystemIdleSource::Private
{
    X11IdleTime x11;
    DBusIdleTime dbus;
};

SystemIdleSource::SystemIdleSource() : d(std::make_unique<Private>()) {}
SystemIdleSource::~SystemIdleSource() = default;

std::optional<qint64> SystemIdleSource::idleNanoseconds()
{
    std::optional<qint64> milliseconds = d->x11.milliseconds();
    if (!milliseconds)
        milliseconds = d->dbus.milliseconds();
    constexpr qint64 nanosecondsPerMillisecond = 1'000'000;
    if (!milliseconds ||
        *milliseconds > std::numeric_limits<qint64>::max() / nanosecondsPerMillisecond)
        return std::nullopt;
    return *milliseconds * nanosecondsPerMillisecond;
}
