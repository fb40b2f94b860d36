#include "platform/HelperDownloadProgram.h"

#include <QCoreApplication>

// The bundle carries it in Contents/MacOS, wherever the user has put the bundle.
QString helperDownloadProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/brindlewick-fetch");
}
