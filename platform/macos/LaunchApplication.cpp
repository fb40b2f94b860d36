#include "platform/DesktopWorkspace.h"

#include <QFileInfo>
#include <QProcess>

// An application is a bundle, opened by Launch Services through open(1), with no shell.
bool DesktopWorkspace::launchApplication(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QProcess::startDetached(QStringLiteral("/usr/bin/open"), {QStringLiteral("-a"), path});
}
