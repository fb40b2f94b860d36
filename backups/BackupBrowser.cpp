/*
 * Opens the backups window on demand and owns what it needs: the catalog and, if the platform has
 * none, a trash. browse() checks for a destination, builds these objects once and then reloads and
 * raises the window. The destructor takes them down in reverse and stops the tool's mount.
 */
#include "backups/BackupBrowser.h"

#include "backups/BackupsWindow.h"
#include "platform/Alert.h"
#include "platform/DesktopTrash.h"
#include "platform/Platform.h"
#include "timemachine/BackupCatalog.h"
#include "timemachine/BackupCatalogFactory.h"

#include <QDir>
#include <QProcess>

BackupBrowser::BackupBrowser(Platform &platform, DestinationQuery destinations, QObject *parent)
    : QObject(parent), platform(platform), destinations(std::move(destinations))
{
}

BackupBrowser::~BackupBrowser()
{
    // Noted before the reset below empties the pointer. A browser that never opened its window has
    // nothing to stop.
    const bool served = catalog != nullptr;
    backupsWindow.reset();
    // Stops what it still runs (a search, a restore, which removes what it had written).
    catalog.reset();
    if (served)
        stopServing();
}

void BackupBrowser::browse()
{
    // An unknown answer lets the window try: the tool then says what it can.
    const std::optional<QVariantList> configured = destinations ? destinations() : std::nullopt;
    // Only a known, empty list stops here; an unknown answer (nullopt) goes on to the window.
    if (configured && configured->isEmpty()) {
        AlertSpec alert;
        alert.message = tr("No backup destination is set up");
        alert.informativeText = tr("Choose where the backups go. Once a backup has been made, "
                                   "its files can be browsed and restored here.");
        alert.defaultButton = tr("Choose Destination...");
        alert.alternateButton = tr("Cancel");
        if (platform.alert.runModal(alert) == Alert::DefaultButton)
            emit destinationWanted();
        return;
    }
    if (!backupsWindow) {
        // The platform's trash comes first. The fallback is kept in a member because the window is
        // handed a reference to it.
        Trash *trash = platform.trash;
        if (!trash) {
            ownTrash = std::make_unique<DesktopTrash>();
            trash = ownTrash.get();
        }
        // Made before the window, which takes the catalog by reference.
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
