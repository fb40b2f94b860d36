#include "app/HWAppDelegate.h"

// Placeholders until the first-run dialogs land.
void HWAppDelegate::showWelcomeAlert() {}
void HWAppDelegate::runMissingScriptFlow()
{
    initFinalize();
}
void HWAppDelegate::showInstallationInstructions() {}
void HWAppDelegate::downloadDidFinish(QObject *) {}
void HWAppDelegate::downloadDidFailWithError(QObject *, const QString &, const QString &) {}
void HWAppDelegate::AboutInstallHelperScriptClicked(QObject *) {}
