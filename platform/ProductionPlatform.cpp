/*
 * Builds the program's system services in two stages. The log and the instance guard exist from
 * construction, so claimInstance() can settle whether this start goes on; the rest is made on the
 * first platform() call. That call bundles both stages into a Platform, whose trash pointer leads
 * into this object, which must therefore outlive it.
 */
#include "platform/ProductionPlatform.h"

#include "platform/DesktopTrash.h"
#include "platform/DesktopWorkspace.h"
#include "platform/DialogAlert.h"
#include "platform/InstanceFolder.h"
#include "platform/LocalInstanceGuard.h"
#include "platform/QtApplication.h"
#include "platform/QtRunLoop.h"
#include "platform/SystemClock.h"
#include "platform/SystemDiskMonitor.h"
#include "platform/SystemIdleSource.h"
#include "platform/SystemLog.h"
#include "platform/SystemLoginItems.h"
#include "platform/SystemNetworkState.h"
#include "platform/SystemNotifier.h"
#include "platform/SystemPowerSource.h"
#include "platform/SystemSleepMonitor.h"
#include "platform/UnixTask.h"
#include "platform/UserDefaults.h"

#include "BuildSettings.h"

struct ProductionPlatform::Early
{
    SystemLog log;
    // Declared after log, because members are built in order and this one is handed the log.
    LocalInstanceGuard instanceGuard{instanceFolder(), log};
};

struct ProductionPlatform::Seams
{
    explicit Seams(Log &log) : defaults(log), notifier(log) {}

    SystemClock clock;
    QtRunLoop runLoop;
    UserDefaults defaults;
    // Needs runLoop, so it must stay declared below it.
    DialogAlert alert{runLoop};
    UnixTask unixTask{std::chrono::seconds(BRINDLEWICK_TOOL_TIMEOUT)};
    SystemIdleSource idleSource;
    SystemLoginItems loginItems;
    DesktopWorkspace workspace;
    QtApplication application;
    SystemPowerSource powerSource;
    SystemNetworkState networkState;
    SystemSleepMonitor sleepMonitor;
    SystemDiskMonitor diskMonitor;
    SystemNotifier notifier;
    DesktopTrash trash;
};

ProductionPlatform::ProductionPlatform(const QString &tmutilPath)
    : early(std::make_unique<Early>()), tmutilPath(tmutilPath)
{
}

// Defined here, where Early and Seams are complete types. seams goes before early, so the log
// outlives the defaults and the notifier built with it.
ProductionPlatform::~ProductionPlatform() = default;

InstanceGuard::Claim ProductionPlatform::claimInstance()
{
    return early->instanceGuard.claim();
}

Platform ProductionPlatform::platform()
{
    if (!seams)
        seams = std::make_unique<Seams>(early->log);
    Seams &s = *seams;
    Early &e = *early;
    Platform p{s.clock,         s.runLoop,      s.defaults,     s.alert,       s.unixTask,
               s.idleSource,    s.loginItems,   s.workspace,    e.log,         s.application,
               s.powerSource,   s.networkState, s.sleepMonitor, s.diskMonitor, s.notifier,
               e.instanceGuard, tmutilPath};
    p.toolIsStandIn = BRINDLEWICK_STANDIN_COMMANDS;
    p.trash = &s.trash;
    return p;
}
