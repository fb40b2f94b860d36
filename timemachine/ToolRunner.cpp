#include "app/HWAppDelegate.h"

#include "timemachine/ToolGate.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"

TaskResult HWAppDelegate::runScriptTask(const QStringList &arguments, bool captureStandardError)
{
    // After a quit request the program only waits for its main loop to end.
    if (!toolGate->allowsCommands())
        return {};
    const std::chrono::milliseconds bound = toolGate->bound(platform.unixTask.bound());
    TaskResult result =
        platform.unixTask.run(scriptURL.toLocalFile(), arguments, captureStandardError, bound);
    // The bound keeps a hung tool from freezing the main thread; the log says why it ended.
    if (result.timedOut) {
        platform.log.info(lcToolClient(),
                          QStringLiteral("tmutil %1 did not finish within %2 seconds and was ended")
                              .arg(arguments.join(QLatin1Char(' ')))
                              .arg(std::chrono::duration<double>(bound).count()));
        toolGate->toolHung(platform.clock.now(), platform.log);
    } else if (result.started) {
        toolGate->toolAnswered(platform.log);
    }
    return result;
}
