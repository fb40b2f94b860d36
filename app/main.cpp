#include "app/HWAppDelegate.h"
#include "platform/ProductionPlatform.h"
#include "platform/QuitOnSignals.h"

#include "BuildSettings.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brindlewick"));
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    // A tray utility: closing the settings window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(HWAppDelegate::applicationIconImage());

    ProductionPlatform production(QStringLiteral(BRINDLEWICK_TMUTIL_PATH));
    // A second start (the login item and a click in the launcher) would run a second countdown.
    switch (production.claimInstance()) {
    case InstanceGuard::Claim::First:
        break;
    case InstanceGuard::Claim::HandedOver:
        return 0;
    case InstanceGuard::Claim::NoAnswer:
        return 1;
    }
    const QuitOnSignals quitOnSignals;
    HWAppDelegate controller(production.platform());
    controller.loadMainInterface();
    controller.awakeFromNib();
    QMetaObject::invokeMethod(&controller, &HWAppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    return application.exec();
}
