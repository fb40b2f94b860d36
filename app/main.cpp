#include "app/CommandLine.h"
#include "app/HWAppDelegate.h"
#include "platform/Log.h"
#include "platform/ProductionPlatform.h"
#include "platform/QuitOnSignals.h"
#include "platform/UnixTask.h"
#include "platform/Translations.h"

#include "BuildSettings.h"

#include <QApplication>
#include <cstdio>

namespace {

// Where the program's translations are looked for. BRINDLEWICK_TRANSLATIONS names a folder
// searched first (a translator's own work, the tests' pseudo-translation); read only here, at
// start-up. Needs the application object (for the program's folder).
QStringList translationSearch()
{
    QStringList folders = translationFolders(QCoreApplication::applicationDirPath());
    const QString own = qEnvironmentVariable("BRINDLEWICK_TRANSLATIONS");
    if (!own.isEmpty())
        folders.prepend(own);
    return folders;
}

} // namespace

int main(int argc, char **argv)
{
    // Answered before Qt starts: printing needs no display, and a request for help is no
    // second start to hand over to the running copy.
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    const CommandLine line = readCommandLine(arguments);
    if (line.printHelp) {
        // In the user's language, still without a display.
        QCoreApplication core(argc, argv);
        installTranslations(core, QLocale::system(), translationSearch());
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (line.printVersion) {
        std::printf("%s\n", qPrintable(versionLine()));
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brindlewick"));
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLEWICK_VERSION));
    // Before any window or text is made: the user's language, from the locale's settings.
    installTranslations(application, QLocale::system(), translationSearch());
    // A tray utility: closing the settings window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(HWAppDelegate::windowIconImage());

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
    // A tool that hangs must not hold back a logout's quit.
    production.platform().unixTask.setInterruption(quitOnSignals.pendingDescriptor());
    // Qt has taken its own options out by now.
    const QString ignored =
        ignoredArgumentsLine(readCommandLine(application.arguments().mid(1)).ignored);
    if (!ignored.isEmpty())
        production.platform().log.write(ignored);
    HWAppDelegate controller(production.platform());
    controller.loadMainInterface();
    controller.awakeFromNib();
    QMetaObject::invokeMethod(&controller, &HWAppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    return application.exec();
}
