/*
 * Returns the Linux wording about the backup engine, and whether a helper download is offered.
 * Each text is looked up when its function is called, so a translator has to be installed before
 * that; without a match the English source is returned. The literals are also the lookup keys, so
 * changing a word detaches its existing translations.
 */
#include "platform/FirstRunTexts.h"

#include <QCoreApplication>

// On Linux the backups are made by the engine that comes with Brindlewick; there is no system
// backup schedule to turn off and no system setting for the destination.
namespace FirstRunTexts {

QString engineAndDestination()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "<b>Backups are made by Brindlewick's own engine,</b> brindlewick-tmutil, which backs up "
        "your home folder with restic to a folder (on a backup disk, for example) or to a restic "
        "repository on a server. Choose where the backups go with <b>Choose Destination...</b> "
        "in the Info pane of Brindlewick's Settings. If another backup program also runs on a "
        "schedule, turn its schedule off so that Brindlewick's rules decide.");
}

// The text ends in a colon, so the path has to be shown right after it.
QString toolMissing()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "Brindlewick makes its backups with its bundled restic-based engine, and the engine was "
        "not found at:");
}

// The choice quoted here has to match the label the user sees, in each translation too.
QString howToInstall()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "It comes with the Brindlewick package: installing the package again puts it back. "
        "Choose \"Install the Script\" for step-by-step instructions. A helper can also be "
        "downloaded here; it is checked against a fingerprint built into Brindlewick and "
        "installed only if it matches. Until the engine is found, backups have to be started by "
        "hand.");
}

// The tags are part of the translated text, so a translation must keep them balanced. The second
// step refers to a path "shown below", which has to appear under this text.
QString installationSteps()
{
    return QCoreApplication::translate(
        "FirstRunTexts",
        "<p>To put the backup engine in place:</p><ol>"
        "<li>Click OK. Brindlewick opens the instructions page in your web browser and "
        "quits.</li>"
        "<li>Install the Brindlewick package again, for example in a terminal with "
        "<code>sudo apt install --reinstall brindlewick</code>; it puts the engine at the path "
        "shown below. (Built from its source folder, <code>scripts/build.sh</code> makes "
        "it.)</li>"
        "<li>Choose where the backups go: <b>Choose Destination...</b> in the Info pane of "
        "Brindlewick's Settings.</li>"
        "<li>Start Brindlewick again; it finds the engine and finishes setting up.</li></ol>");
}

// Has to agree with howToInstall(), which tells the user that a helper can be downloaded.
bool offersHelperDownload()
{
    return true;
}

} // namespace FirstRunTexts
