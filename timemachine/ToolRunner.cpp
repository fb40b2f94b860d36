#include "app/HWAppDelegate.h"

#include "platform/Log.h"

TaskResult HWAppDelegate::runScriptTask(const QStringList &arguments, bool captureStandardError)
{
    TaskResult result =
        platform.unixTask.run(scriptURL.toLocalFile(), arguments, captureStandardError);
    // The bound keeps a hung tool from freezing the main thread; the log says why it ended.
    if (result.timedOut)
        platform.log.write(
            QStringLiteral("tmutil %1 did not finish within %2 seconds and was ended")
                .arg(arguments.join(QLatin1Char(' ')))
                .arg(std::chrono::duration<double>(platform.unixTask.bound()).count()));
    return result;
}
