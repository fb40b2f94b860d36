#include "platform/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The runtime folder the session names, when it is this user's own: a shared one (a sticky
// 1777 folder, as some su and container set-ups leave) would let another user hold the lock
// and answer on the socket.
QString privateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(runtime))
        return {};
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(runtime).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & 077) != 0)
        return {};
    return QDir::cleanPath(runtime);
}

} // namespace

// The session's runtime folder; without a private one, a private folder in the temporary
// folder, and where another user took that name first, one in the user's own state folder.
// None needs a session bus.
QString instanceFolder()
{
    for (const QString &folder :
         {privateRuntimeFolder(), privateTemporaryFolder(QStringLiteral("brindlewick"))})
        if (!folder.isEmpty())
            return folder;
    return privateStateFolder(QStringLiteral("brindlewick"));
}
