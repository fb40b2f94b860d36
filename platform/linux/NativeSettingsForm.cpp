/*
 * Builds the path as text alone: nothing is created or checked, and it must stay in step with
 * where QSettings itself writes.
 */
#include "platform/NativeSettingsForm.h"

#include <QStandardPaths>

// The file QSettings' native form uses here: $XDG_CONFIG_HOME/<organization>/<application>.conf.
QString nativeSettingsIniPath(const QString &organization, const QString &application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + organization + QLatin1Char('/') + application +
           QStringLiteral(".conf");
}
