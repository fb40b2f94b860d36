/*
 * Chooses the catalog class at compile time; the first include must precede the #ifdef because it
 * brings in Qt's Q_OS_MACOS.
 */
#include "timemachine/BackupCatalogFactory.h"

#ifdef Q_OS_MACOS
#include "platform/macos/AppleBackupCatalog.h"
#else
#include "timemachine/StandInBackupCatalog.h"
#endif

std::unique_ptr<BackupCatalog> makeBackupCatalog(const QString &tmutilPath, const QString &homePath)
{
#ifdef Q_OS_MACOS
    return std::make_unique<AppleBackupCatalog>(tmutilPath, homePath);
#else
    return std::make_unique<StandInBackupCatalog>(tmutilPath, homePath);
#endif
}
