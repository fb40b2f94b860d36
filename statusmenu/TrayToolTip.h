#pragma once

#include <QString>
#include <optional>

// What the tray item's tooltip tells: the state at a glance.
struct TrayState
{
    enum class Activity { Idle, Running, Stopping };
    Activity activity = Activity::Idle;
    std::optional<qint64> percent; // of a running backup, when known
    QString healthLine;            // the menu's health line as shown; empty: none
    QString lastBackup;            // the date text of the last backup; empty: none yet
    QString nextBackupLine;        // the menu's next-backup line
};

// "Backing up: 45 %", "Last backup: Today, 3:01 PM", the health line ("Last backup failed:
// ..."), and on a line of its own the wait that holds the next backup back ("Waiting for
// mains power"). Plain text.
QString trayToolTipText(const TrayState &state);
