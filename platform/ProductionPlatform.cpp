#include "platform/ProductionPlatform.h"

#include "platform/DesktopWorkspace.h"
#include "platform/DialogAlert.h"
#include "platform/QtApplication.h"
#include "platform/QtRunLoop.h"
#include "platform/SystemClock.h"
#include "platform/SystemIdleSource.h"
#include "platform/SystemLog.h"
#include "platform/SystemLoginItems.h"
#include "platform/UnixTask.h"
#include "platform/UserDefaults.h"

#include "BuildSettings.h"

struct ProductionPlatform::Seams
{
    SystemClock clock;
    QtRunLoop runLoop;
    SystemLog log; // before the store, which reports to it
    UserDefaults defaults{log};
    DialogAlert alert{runLoop};
    UnixTask unixTask{std::chrono::seconds(BRINDLEWICK_TOOL_TIMEOUT)};
    SystemIdleSource idleSource;
    SystemLoginItems loginItems;
    DesktopWorkspace workspace;
    QtApplication application;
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
    return Platform{s.clock,      s.runLoop,   s.defaults, s.alert,       s.unixTask,  s.idleSource,
                    s.loginItems, s.workspace, s.log,      s.application, s.tmutilPath};
}
