#pragma once

#include "platform/UnixTask.h"

#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <functional>

class Alert;
class Clock;
class DiskWait;
class ToolClient;
class UserDefaults;

// Starts and stops backups, whether the schedule or the user asks: a start only while the
// tool is idle, with its moment recorded as the last backup ("LastBackup") so that a cancel
// can give back what this process changed, and the countdown restarted. Without the tool the
// user is asked to start one by hand.
class BackupCommands : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        UserDefaults &defaults;
        const Clock &clock;
        Alert &alert;
    };

    // The icon is asked for only when the alert shows.
    BackupCommands(const Parts &parts, ToolClient &tool, DiskWait &diskWait,
                   std::function<QIcon()> icon, QObject *parent = nullptr);

    void startBackup();
    void stopBackup();

signals:
    // How the tool's start request ended, where it was no wait for an away disk.
    void startRequestEnded(const TaskResult &result, const QString &toolPath);
    // A backup came due with no tool; whether the user says they started one.
    void backupDueWithoutTool(bool userStartedOne, const QString &toolPath);
    // The stored last backup may have changed.
    void lastBackupChanged();
    // A command ran: what the tool shows may have changed.
    void commandFinished();

private:
    void askUserToStart();
    void recordStart();

    UserDefaults &defaults;
    const Clock &clock;
    Alert &alert;
    ToolClient &tool;
    DiskWait &diskWait;
    std::function<QIcon()> icon;
    QDateTime lastBackupBeforeStart; // invalid: nothing of this process to give back
    bool fallbackAlertOpen = false;
};
