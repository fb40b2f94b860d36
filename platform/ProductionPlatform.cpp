#include "platform/ProductionPlatform.h"

#include "platform/DesktopWorkspace.h"
#include "platform/DialogAlert.h"
#include "platform/QtApplication.h"
#include "platform/QtRunLoop.h"
#include "platform/SystemClock.h"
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

struct ProductionPlatform::Seams
{
    SystemClock clock;
    QtRunLoop runLoop;
    UserDefaults defaults;
    DialogAlert alert{runLoop};
    UnixTask unixTask{std::chrono::seconds(BRINDLEWICK_TOOL_TIMEOUT)};
    SystemIdleSource idleSource;
    SystemLoginItems loginItems;
    DesktopWorkspace workspace;
    SystemLog log;
    QtApplication application;
    SystemPowerSource powerSource;
    SystemNetworkState networkState;
    SystemSleepMonitor sleepMonitor;
    SystemNotifier notifier{log};
    QString tmutilPath;
};

ProductionPlatform::ProductionPlatform(const QString &tmutilPath) : seams(std::make_unique<Seams>())
{
    seams->tmutilPath = tmutilPath;
}

ProductionPlatform::~ProductionPlatform() = default;

Platform ProductionPlatform::platform()
{
    Seams &s = *seams;
    Platform p{s.clock,       s.runLoop,      s.defaults,     s.alert,    s.unixTask,
               s.idleSource,  s.loginItems,   s.workspace,    s.log,      s.application,
               s.powerSource, s.networkState, s.sleepMonitor, s.notifier, s.tmutilPath};
    p.toolIsStandIn = BRINDLEWICK_STANDIN_COMMANDS;
    return p;
}
