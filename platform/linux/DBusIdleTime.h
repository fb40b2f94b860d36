#pragma once

#include <QString>
#include <optional>

// Idle monitors of the desktop session on the session bus. A monitor that is not there is
// not asked again; one that is slow to answer is asked again next time.
class DBusIdleTime
{
public:
    std::optional<qint64> milliseconds();

private:
    struct Monitor
    {
        QString service;
        QString path;
        QString interface;
        QString method;
        qint64 millisecondsPerUnit;
        bool unavailable = false;
    };
    std::optional<qint64> ask(Monitor &monitor);

    Monitor monitors[2] = {
        {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
         "org.gnome.Mutter.IdleMonitor", "GetIdletime", 1},
        {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
         "org.freedesktop.ScreenSaver", "GetSessionIdleTime", 1000},
    };
    bool noBus = false;
};
