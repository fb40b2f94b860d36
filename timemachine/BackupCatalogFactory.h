#pragma once

#include <QString>
#include <memory>

class BackupCatalog;

// The catalog of this system's backup engine: Apple's tmutil on macOS, the stand-in on Linux.
std::unique_ptr<BackupCatalog> makeBackupCatalog(const QString &tmutilPath,
                                                 const QString &homePath);
