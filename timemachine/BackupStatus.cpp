#include "app/HWAppDelegate.h"

std::optional<QVariantMap> HWAppDelegate::BackupStatus()
{
    return std::nullopt;
}
QVariantMap HWAppDelegate::backupStatusFromOutput(const QByteArray &)
{
    return {{QStringLiteral("Status"), QStringLiteral("Idle")}};
}
