#include "timemachine/BackupCatalogFactory.h"
#include "timemachine/macos/AppleBackupCatalog.h"

// On macOS the backups are Apple's tool's, folders on the backup disk.
std::unique_ptr<BackupCatalog> makeBackupCatalog(const QString &tmutilPath, const QString &homePath)
{
    return std::make_unique<AppleBackupCatalog>(tmutilPath, homePath);
}
