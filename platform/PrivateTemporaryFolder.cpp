#include "platform/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QString privateFolder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // In a shared folder anyone may have made that name first.
    struct stat status
    {
    };
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & 077) != 0)
        return {};
    return path;
}

QString privateTemporaryFolder(const QString &name)
{
    return privateFolder(QDir::tempPath() + QLatin1Char('/') + name +
                         QStringLiteral("-%1").arg(::getuid()));
}

QString privateStateFolder(const QString &name)
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    state = QDir::cleanPath(state);
    // Parents are the user's own (home folder); only the last one must be private.
    if (!QDir().mkpath(state))
        return {};
    return privateFolder(state + QLatin1Char('/') + name);
}
