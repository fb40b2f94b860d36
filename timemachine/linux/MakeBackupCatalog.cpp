#include "timemachine/BackupCatalogFactory.h"
#include "timemachine/StandInBackupCatalog.h"

// On Linux the backups are the stand-in's.
std::unique_ptr<BackupCatalog> makeBackupCatalog(const QString &tmutilPath, const QString &homePath)
{
    return std::make_unique<StandInBackupCatalog>(tmutilPath, homePath);
}
