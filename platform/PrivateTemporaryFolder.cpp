#include "platform/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QString privateTemporaryFolder(const QString &name)
{
    const QString path =
        QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-%1").arg(::getuid());
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // In a shared temporary folder anyone may have made that name first.
    struct stat status
    {
    };
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & 077) != 0)
        return {};
    return path;
}
