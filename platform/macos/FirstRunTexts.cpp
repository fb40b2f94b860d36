#include "platform/FirstRunTexts.h"

#include <QCoreApplication>

// On macOS the backups are Time Machine's: its own schedule has to be turned off, and its
// destination is chosen in the system's settings. Apple's tmutil is part of the system, on
// its read-only volume: it cannot be installed or replaced, only found again (a changed tool
// path) or allowed (Full Disk Access, which some of its commands need).
namespace FirstRunTexts {

QString engineAndDestination()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "<b>Please turn off the system's own automatic backups.</b> Otherwise both "
        "schedules start backups and Brindlewick's rules have little effect. On macOS, "
        "open System Settings, General, Time Machine and set \"Back up frequency\" to "
        "Manually. Keep your backup disk selected: Brindlewick only starts the backups, it "
        "does not choose where they go. If macOS refuses a backup command, allow Brindlewick "
        "in System Settings, Privacy &amp; Security, Full Disk Access.");
}

QString toolMissing()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "Brindlewick starts and watches backups through Time Machine's tmutil command-line "
        "tool, which is part of macOS, and no tmutil was found at:");
}

QString howToInstall()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "The tool cannot be installed separately: it comes with macOS, on the system's "
        "read-only volume. If this copy of Brindlewick was built to look for it elsewhere, "
        "install a copy built for /usr/bin/tmutil. If the tool is missing from the system, "
        "reinstalling macOS from Recovery puts it back. Choose \"Install the Script\" for "
        "these steps in detail. Until the tool is found, backups have to be started by hand "
        "in Time Machine.");
}

QString installationSteps()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "<p>To let Brindlewick use Time Machine's tool:</p><ol><li>Click OK. Brindlewick "
        "opens the instructions page in your web browser and quits.</li><li>Check in "
        "Terminal that the tool answers: <code>/usr/bin/tmutil version</code>. If it is "
        "missing, reinstall macOS from Recovery; nothing else can put it back.</li><li>If "
        "the path shown below is not <code>/usr/bin/tmutil</code>, install a copy of "
        "Brindlewick built for that path.</li><li>Allow Brindlewick in System Settings, "
        "Privacy &amp; Security, Full Disk Access, which some of the tool's commands "
        "need.</li><li>Start Brindlewick again; it finds the tool and finishes setting "
        "up.</li></ol>");
}

bool offersHelperDownload()
{
    return false;
}

} // namespace FirstRunTexts
