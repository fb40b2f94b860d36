/*
 * Asks the X server for the user's idle time over one connection, which is opened by the first
 * query and kept until destruction.
 */
#include "platform/linux/X11IdleTime.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

X11IdleTime::~X11IdleTime()
{
    if (display)
        XCloseDisplay(display);
}

bool X11IdleTime::open()
{
    if (display)
        return true;
    if (unavailable)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        display = XOpenDisplay(nullptr);
    // A display without the extension is closed and nulled, so that the assignment below marks it
    // unavailable and later calls return early.
    if (display && !XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        display = nullptr;
    }
    unavailable = !display;
    return display;
}

std::optional<qint64> X11IdleTime::milliseconds()
{
    if (!open())
        return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<qint64> idle;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = qint64(info->idle);
    XFree(info);
    return idle;
}
