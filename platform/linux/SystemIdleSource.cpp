#include "platform/SystemIdleSource.h"

#include "platform/linux/DBusIdleTime.h"
#include "platform/linux/X11IdleTime.h"

#include <limits>

namespace {

// Under Wayland the X11 counter is XWayland's: it sees only input to X clients and runs far
// too high, so the session's own monitors on the bus come first there.
bool waylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

struct SystemIdleSource::Private
{
    X11IdleTime x11;
    DBusIdleTime dbus;
    bool busFirst = waylandSession();
};

SystemIdleSource::SystemIdleSource() : d(std::make_unique<Private>()) {}
SystemIdleSource::~SystemIdleSource() = default;

std::optional<qint64> SystemIdleSource::idleNanoseconds()
{
    std::optional<qint64> milliseconds =
        d->busFirst ? d->dbus.milliseconds() : d->x11.milliseconds();
    if (!milliseconds)
        milliseconds = d->busFirst ? d->x11.milliseconds() : d->dbus.milliseconds();
    constexpr qint64 nanosecondsPerMillisecond = 1'000'000;
    if (!milliseconds ||
        *milliseconds > std::numeric_limits<qint64>::max() / nanosecondsPerMillisecond)
        return std::nullopt;
    return *milliseconds * nanosecondsPerMillisecond;
}
