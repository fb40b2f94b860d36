#include "platform/InstanceFolder.h"

#include <QDir>
#include <QFileInfo>

// The session's runtime folder; without one (no login manager set it), a private folder in
// the temporary folder. Neither needs a session bus.
QString instanceFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    return privateTemporaryFolder(QStringLiteral("brindlewick"));
}
