/*
 * Puts the test doubles together into the Platform that the program is handed, with the
 * preferences file in the temporary folder.
 */
#include "tests/support/TestPlatform.h"

#include "tests/support/FakeTmutil.h"

TestPlatform::TestPlatform()
    : clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0))),
      defaults(std::make_unique<UserDefaults>(directory.filePath("Brindlewick.conf"), log)),
      tmutilPath(FakeTmutil::path())
{
}

Platform TestPlatform::platform()
{
    Platform p{clock,        runLoop,     *defaults, alert,         unixTask,    idleSource,
               loginItems,   workspace,   log,       application,   powerSource, networkState,
               sleepMonitor, diskMonitor, notifier,  instanceGuard, tmutilPath};
    p.trash = &trash;
    return p;
}

Platform TestPlatform::platform(bool toolIsStandIn)
{
    Platform p = platform();
    p.toolIsStandIn = toolIsStandIn;
    return p;
}

void TestPlatform::reopenDefaults()
{
    // The old store is destroyed before the new one opens the same file; references to it end
    // here.
    defaults.reset();
    defaults = std::make_unique<UserDefaults>(directory.filePath("Brindlewick.conf"), log);
}
