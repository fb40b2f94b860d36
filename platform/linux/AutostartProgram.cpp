#include "platform/linux/AutostartProgram.h"

#include <QFileInfo>

QString autostartProgram(const QString &runningProgram, const QString &installedProgram)
{
    // The kernel marks the link to a replaced executable so.
    if (runningProgram.isEmpty() || runningProgram.endsWith(QLatin1String(" (deleted)")))
        return installedProgram;
    const QFileInfo running(runningProgram);
    return running.isFile() && running.isExecutable() ? runningProgram : installedProgram;
}
