#pragma once

#include "platform/Preferences.h"
#include "scheduler/BackupCommands.h"
#include "scheduler/BackupScheduler.h"
#include "scheduler/CatchUp.h"
#include "scheduler/DiskWait.h"
#include "scheduler/StartConditions.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/TestPlatform.h"
#include "timemachine/ToolClient.h"
#include "timemachine/ToolGate.h"

#include <QIcon>
#include <QPixmap>

// A tool client on the fixture tool, found, as the launch sequence leaves it.
class FoundToolClient
{
public:
    explicit FoundToolClient(TestPlatform &test) : FoundToolClient(test, test.unixTask) {}
    FoundToolClient(TestPlatform &test, UnixTask &task) : client(task, test.clock, test.log, gate)
    {
        client.setToolPath(FakeTmutil::path());
        client.setToolFound(true);
    }

    ToolGate gate;
    ToolClient client;
};

// The tool client, the start and stop commands and the scheduler with the decisions it
// consults, over registered defaults, wired as the program wires them: a status refresh reaches the
// disk wait, a due backup starts, a command ends in a status refresh.
class BackupParts
{
public:
    explicit BackupParts(TestPlatform &test, bool toolIsStandIn = false)
        : preferences(*test.defaults), tool(test), catchUp(*test.defaults, test.clock, test.log),
          startConditions(*test.defaults, test.powerSource, test.networkState, test.log,
                          [this] { return tool.client.destinations(); }),
          diskWait(test.diskMonitor, test.log, toolIsStandIn, [this] { scheduler.onDiskBack(); }),
          commands({*test.defaults, test.clock, test.alert}, tool.client, diskWait,
                   [] { return alertIcon(); }),
          scheduler({*test.defaults, test.clock, test.idleSource, test.log}, catchUp,
                    startConditions, diskWait, tool.client)
    {
        QObject::connect(
            &tool.client, &ToolClient::statusRefreshed, &tool.client,
            [this](const std::optional<QVariantMap> &record) { diskWait.statusRefreshed(record); });
        QObject::connect(&commands, &BackupCommands::commandFinished, &tool.client,
                         [this] { tool.client.refreshStatus(); });
        QObject::connect(&scheduler, &BackupScheduler::backupDue, &commands,
                         &BackupCommands::startBackup);
    }

    // What the fallback alert shows.
    static QIcon alertIcon()
    {
        QPixmap square(16, 16);
        square.fill(Qt::darkGreen);
        return QIcon(square);
    }

    Preferences preferences; // registers the defaults, as the program does first
    FoundToolClient tool;
    CatchUp catchUp;
    StartConditions startConditions;
    DiskWait diskWait;
    BackupCommands commands;
    BackupScheduler scheduler;
};
