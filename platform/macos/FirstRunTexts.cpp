#include "platform/FirstRunTexts.h"

#include <QCoreApplication>

// On macOS the backups are Time Machine's: its own schedule has to be turned off, and its
// destination is chosen in the system's settings.
namespace FirstRunTexts {

QString engineAndDestination()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "<b>Please turn off the system's own automatic backups.</b> Otherwise both "
        "schedules start backups and Brindlewick's rules have little effect. On macOS, "
        "open System Settings, General, Time Machine and set \"Back up frequency\" to "
        "Manually (on older systems, switch \"Back Up Automatically\" off). Keep your "
        "backup disk selected: Brindlewick only starts the backups, it does not choose "
        "where they go.");
}

QString toolMissing()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "Brindlewick starts and watches backups through the tmutil command-line tool, and "
        "no tmutil was found at:");
}

QString howToInstall()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "A small helper script can stand in for it. Brindlewick can download and install "
        "it for you now: it is checked against a fingerprint built into Brindlewick and "
        "installed only if it matches. Or choose \"Install the Script\" for step-by-step "
        "instructions to install it by hand. Until a tool is installed, backups have to "
        "be started by hand.");
}

QString installationSteps()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "<p>To install the helper script by hand:</p><ol><li>Click OK. Brindlewick opens "
        "the instructions page in your web browser and quits.</li><li>Download the helper "
        "script from that page and compare its SHA-256 checksum with the one shown "
        "there.</li><li>Copy it to the path shown below and make it executable (mode "
        "0755), for example in a terminal with <code>sudo install -m 0755</code> followed "
        "by the script and that path.</li><li>Start Brindlewick again; it finds the tool "
        "and finishes setting up.</li></ol>");
}

} // namespace FirstRunTexts
