#pragma once

#include "platform/Platform.h"
#include "platform/UnixTask.h"
#include "platform/UserDefaults.h"
#include "tests/support/FolderTrash.h"
#include "tests/support/MachineStates.h"
#include "tests/support/Recorders.h"
#include "tests/support/ScriptedAlert.h"
#include "tests/support/ScriptedDiskMonitor.h"
#include "tests/support/ScriptedInstanceGuard.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/VirtualRunLoop.h"

#include <QTemporaryDir>

#include "tests/support/QtPrinters.h"
#include <memory>

// The test versions of every seam: virtual time, a real preferences file in a temporary
// folder, scripted alerts and login items, recorded workspace and application calls.
class TestPlatform
{
public:
    // The clock starts at 2026-06-15 10:00:00 local time.
    TestPlatform();

    Platform platform();
    // The same, for the stand-in (true) or Apple's tool (false).
    Platform platform(bool toolIsStandIn);
    // Closes and reopens the preferences file, as a restart of the program would.
    void reopenDefaults();

    QTemporaryDir directory;
    VirtualClock clock;
    VirtualRunLoop runLoop{clock};
    CapturedLog log; // before the store, which reports to it
    std::unique_ptr<UserDefaults> defaults;
    ScriptedAlert alert{runLoop};
    UnixTask unixTask{std::chrono::seconds(10)};
    FixedIdleSource idleSource;
    ScriptedLoginItems loginItems;
    RecordingWorkspace workspace;
    RecordingApplication application;
    FixedPowerSource powerSource;
    FixedNetworkState networkState;
    ScriptedSleepMonitor sleepMonitor;
    ScriptedDiskMonitor diskMonitor;
    RecordingNotifier notifier;
    ScriptedInstanceGuard instanceGuard;
    QString tmutilPath;
    FolderTrash trash{directory.filePath(QStringLiteral("Trash"))};
};
