#include "platform/DesktopWorkspace.h"

#include <QFileInfo>
#include <QProcess>

// An application is an executable file, started on its own with no arguments and no shell.
bool DesktopWorkspace::launchApplication(const QString &path)
{
    const QFileInfo executable(path);
    if (!executable.isAbsolute() || !executable.isFile() || !executable.isExecutable())
        return false;
    return QProcess::startDetached(executable.absoluteFilePath(), {});
}
