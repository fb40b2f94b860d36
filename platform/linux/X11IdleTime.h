#pragma once

#include <QtGlobal>
#include <optional>

struct _XDisplay;

// The X11 screen-saver extension's idle time. The display is opened on first use, and only
// when DISPLAY is set; a display or extension that is missing is not asked again.
class X11IdleTime
{
public:
    X11IdleTime() = default;
    ~X11IdleTime();
    X11IdleTime(const X11IdleTime &) = delete;
    X11IdleTime &operator=(const X11IdleTime &) = delete;

    std::optional<qint64> milliseconds();

private:
    bool open();

    _XDisplay *display = nullptr;
    bool unavailable = false;
};
