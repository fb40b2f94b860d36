#pragma once

#include "platform/UnixTask.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class Clock;
class Log;
class ToolGate;

// Runs the backup tool and reads its answers: every command within its time bound and through
// the gate that leaves a hung tool alone, the status and destination queries, the start and
// stop commands. Until the launch sequence has found the tool, nothing runs. Knows nothing of
// menus or schedules.
class ToolClient : public QObject
{
    Q_OBJECT

public:
    // The gate is shared with the way out, which closes it on a quit request.
    ToolClient(UnixTask &unixTask, const Clock &clock, Log &log, ToolGate &gate,
               QObject *parent = nullptr);

    // Where the tool is looked for; a new place is not known to hold it until setToolFound.
    void setToolPath(const QString &path);
    QString toolPath() const { return path; }
    void setToolFound(bool found) { toolFound = found; }
    bool isToolFound() const { return toolFound; }

    // Runs one command within its bound; nothing runs after a quit request.
    TaskResult run(const QStringList &arguments, bool captureStandardError);
    // Starts a command that outlives this call without waiting for it; whether it started.
    bool startDetached(const QStringList &arguments);

    // The status record of "status -X"; nothing without the tool. A query that ran into its
    // bound or fell into the gate's pause gives an idle record marked "NoAnswer".
    std::optional<QVariantMap> status();
    // The destinations of "destinationinfo -X"; nothing without the tool or a usable answer.
    std::optional<QVariantList> destinations();
    // Queries the status and tells every subscriber before handing it back.
    std::optional<QVariantMap> refreshStatus();

    // The control commands, each logged with what the tool said.
    TaskResult startBackup();
    TaskResult stopBackup();

signals:
    // Every refreshed status (nothing: no tool).
    void statusRefreshed(const std::optional<QVariantMap> &record);

private:
    TaskResult runControlCommand(const QString &command, const QString &logName);

    UnixTask &unixTask;
    const Clock &clock;
    Log &log;
    ToolGate &gate;
    QString path;
    bool toolFound = false;
};
