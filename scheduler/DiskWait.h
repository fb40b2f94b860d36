#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class DiskMonitor;
class Log;
struct TaskResult;

// A backup whose disk is not connected waits for it instead of failing: the menu says what it
// waits for, and a start the tool refused for that reason is owed until the disk is back. The
// disk's return is noticed when a disk is mounted and, as the fallback, at each tick.
class DiskWait
{
public:
    // Asked when a disk was mounted while a start is owed: refresh the status and start.
    using StartWhenBack = std::function<void()>;

    DiskWait(DiskMonitor &diskMonitor, Log &log, bool toolIsStandIn, StartWhenBack startWhenBack);
    ~DiskWait();
    DiskWait(const DiskWait &) = delete;
    DiskWait &operator=(const DiskWait &) = delete;

    // Every status refresh (nothing: no tool): whether the next backup's disk is away.
    void statusRefreshed(const std::optional<QVariantMap> &record);
    // How a start request ended: true when the tool refused it because the disk is away. That
    // start is then owed and is no failure.
    bool startEnded(const TaskResult &result);
    // Whether an owed start may go now, its disk being back; asking clears it.
    bool takeReturnedRequest();
    // "Next Backup: waiting for NAME" while the disk is away; empty otherwise.
    QString waitingLine() const;
    bool waiting() const { return away; }

private:
    void diskMounted(const QString &mountPoint);

    DiskMonitor &diskMonitor;
    Log &log;
    bool toolIsStandIn;
    StartWhenBack startWhenBack;
    bool away = false;
    QString awayName;
    bool owed = false;
};
