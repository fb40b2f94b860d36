#pragma once

#include <QString>

class Alert;
class Application;
class Clock;
class DiskMonitor;
class IdleSource;
class InstanceGuard;
class Log;
class LoginItems;
class NetworkState;
class Notifier;
class PowerSource;
class RunLoop;
class SleepMonitor;
class Trash;
class UnixTask;
class UserDefaults;
class Workspace;

// Everything that waits on a person, on time or on the machine, handed to the controller.
struct Platform
{
    Clock &clock;
    RunLoop &runLoop;
    UserDefaults &defaults;
    Alert &alert;
    UnixTask &unixTask;
    IdleSource &idleSource;
    LoginItems &loginItems;
    Workspace &workspace;
    Log &log;
    Application &application;
    PowerSource &powerSource;
    NetworkState &networkState;
    SleepMonitor &sleepMonitor;
    DiskMonitor &diskMonitor;
    Notifier &notifier;
    InstanceGuard &instanceGuard;
    QString tmutilPath; // the executable every backup command runs
    // The tool is this project's stand-in, which also sets up destinations and shows backups.
    bool toolIsStandIn = false;
    Trash *trash = nullptr; // where a restore moves what it replaces
};
