#include "backups/BackupBrowser.h"

#include "backups/BackupsWindow.h"
#include "platform/DesktopTrash.h"
#include "platform/Platform.h"
#include "timemachine/BackupCatalog.h"
#include "timemachine/BackupCatalogFactory.h"

#include <QDir>
#include <QProcess>

BackupBrowser::BackupBrowser(Platform &platform, QObject *parent)
    : QObject(parent), platform(platform)
{
}

BackupBrowser::~BackupBrowser()
{
    const bool served = catalog != nullptr;
    backupsWindow.reset();
    // Stops what it still runs (a search, a restore, which removes what it had written).
    catalog.reset();
    if (served)
        stopServing();
}

void BackupBrowser::browse()
{
    if (!backupsWindow) {
        Trash *trash = platform.trash;
        if (!trash) {
            ownTrash = std::make_unique<DesktopTrash>();
            trash = ownTrash.get();
        }
        catalog = makeBackupCatalog(platform.tmutilPath, QDir::homePath());
        backupsWindow = std::make_unique<BackupsWindow>(*catalog, platform.clock, platform.defaults,
                                                        platform.workspace, *trash);
    }
    backupsWindow->reload();
    backupsWindow->show();
    backupsWindow->raise();
    backupsWindow->activateWindow();
}

void BackupBrowser::stopServing()
{
    // Detached: quitting does not wait for the mount to end.
    QProcess::startDetached(platform.tmutilPath,
                            {QStringLiteral("browse"), QStringLiteral("--stop")});
}
