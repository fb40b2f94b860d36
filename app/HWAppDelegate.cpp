#include "app/HWAppDelegate.h"

#include "app/FirstRun.h"

#include "platform/InstanceGuard.h"
#include "platform/RenderedIcon.h"
#include "platform/SleepMonitor.h"
#include "platform/UserDefaults.h"
#include "scheduler/CatchUp.h"
#include "scheduler/DiskWait.h"
#include "scheduler/StartConditions.h"
#include "scheduler/Verification.h"
#include "settings/SettingsWindow.h"
#include "settings/StartAtLogin.h"
#include "statistics/CopyStatistics.h"

#include "backups/BackupBrowser.h"
#include "health/BackupHealth.h"
#include "statusmenu/HealthLine.h"
#include "timemachine/ToolGate.h"
#include <QProcess>

QUrl scriptURL;

HWAppDelegate::HWAppDelegate(const Platform &platform, QObject *parent)
    : QObject(parent), platform(platform), naturalDateReader(platform.clock),
      catchUp(std::make_unique<CatchUp>(platform.defaults, platform.clock, platform.log)),
      startConditions(std::make_unique<StartConditions>(platform.defaults, platform.powerSource,
                                                        platform.networkState, platform.log,
                                                        [this] { return getDestinationInfo(); })),
      toolGate(std::make_unique<ToolGate>())
{
    diskWait = std::make_unique<DiskWait>(platform.diskMonitor, platform.log,
                                          platform.toolIsStandIn, [this] { startWhenDiskBack(); });
    // The check runs for minutes to hours at low priority: it is started apart and followed
    // through the status, so that no tick waits for it.
    verification = std::make_unique<Verification>(
        platform.defaults, platform.clock, platform.powerSource, platform.log,
        platform.toolIsStandIn, [](const QStringList &arguments) {
            QProcess tool;
            tool.setProgram(scriptURL.toLocalFile());
            tool.setArguments(arguments);
            tool.setStandardInputFile(QProcess::nullDevice());
            tool.setStandardOutputFile(QProcess::nullDevice());
            tool.setStandardErrorFile(QProcess::nullDevice());
            return tool.startDetached();
        });
    backupHealth =
        std::make_unique<BackupHealth>(platform.defaults, platform.clock, platform.notifier,
                                       [this] { return getDestinationInfo(); });
    healthLine =
        std::make_unique<HealthLine>(*backupHealth, platform.clock, [this](const QDateTime &date) {
            return dateFormatter ? dateFormatter->stringFromDate(date)
                                 : DateFormatter(this->platform.clock).stringFromDate(date);
        });
    connect(backupHealth.get(), &BackupHealth::changed, healthLine.get(), &HealthLine::show);
    startAtLogin = std::make_unique<StartAtLogin>(preferences, platform.loginItems, platform.alert,
                                                  platform.log);
    connect(startAtLogin.get(), &StartAtLogin::changed, this, [this](bool enabled) {
        if (MenuStartAtLogin)
            MenuStartAtLogin->setChecked(enabled);
    });
    statistics = std::make_unique<CopyStatistics>(platform.defaults);
    if (platform.toolIsStandIn)
        backupBrowser = std::make_unique<BackupBrowser>(this->platform);
    connectSettingsWindow();
    firstRun = std::make_unique<FirstRun>(
        FirstRun::Parts{platform.alert, platform.application, platform.workspace, preferences,
                        platform.log},
        platform.tmutilPath, &HWAppDelegate::applicationIconImage, platform.toolIsStandIn);
    connect(firstRun.get(), &FirstRun::toolFound, this, [this] { FoundScript = true; });
    connect(firstRun.get(), &FirstRun::startUpDue, this, &HWAppDelegate::initFinalize);
    platform.instanceGuard.setHandoverHandler([this] { showPreferences(); });
}

HWAppDelegate::~HWAppDelegate()
{
    // The run loop and the platform outlive the controller: nothing may call back into it.
    platform.sleepMonitor.onWake({});
    platform.instanceGuard.setHandoverHandler({});
    for (const std::shared_ptr<Timer> &timer :
         {menuRefreshTimer, globalRefreshTimer, backupScheduler})
        if (timer)
            timer->invalidate();
}

QVariantMap HWAppDelegate::getAppDefaults()
{
    return preferenceDefaults();
}

void HWAppDelegate::connectSettingsWindow()
{
    SettingsWindow::Sources sources;
    sources.destinations = [this] { return getDestinationInfo(); };
    sources.status = [this] { return BackupStatus(); };
    sources.copyFigures = [this] {
        return SettingsWindow::CopyFigures{statistics->filesLastBackup(),
                                           statistics->bytesLastBackup(), statistics->filesTotal(),
                                           statistics->bytesTotal()};
    };
    sources.applicationIcon = &HWAppDelegate::applicationIconImage;
    settingsWindow = std::make_unique<SettingsWindow>(
        SettingsWindow::Parts{platform.defaults, preferences, platform.clock, platform.alert,
                              platform.workspace, platform.application, platform.loginItems,
                              platform.log, platform.tmutilPath, platform.toolIsStandIn},
        std::move(sources));
    SettingsWindow *settings = settingsWindow.get();
    connect(settings, &SettingsWindow::countdownRestartWanted, this,
            &HWAppDelegate::resetMinutesUntilNextBackup);
    connect(settings, &SettingsWindow::scheduleChanged, this,
            &HWAppDelegate::updateBackupSchedulerNoTrigger);
    connect(settings, &SettingsWindow::overdueDaysChanged, this, &HWAppDelegate::updateStatus);
    connect(settings, &SettingsWindow::backupNowRequested, this,
            &HWAppDelegate::runTimeMachineBackup);
    connect(settings, &SettingsWindow::startAtLoginWanted, startAtLogin.get(),
            &StartAtLogin::setWanted);
    connect(settings, &SettingsWindow::installHelperRequested, this,
            &HWAppDelegate::onInstallHelperClicked);
    connect(settings, &SettingsWindow::destinationChanged, this,
            &HWAppDelegate::destinationChanged);
    connect(startAtLogin.get(), &StartAtLogin::changed, settings,
            &SettingsWindow::showStartAtLogin);
    connect(statistics.get(), &CopyStatistics::changed, settings, &SettingsWindow::refreshInfo);
    connect(backupHealth.get(), &BackupHealth::detailsWanted, settings,
            &SettingsWindow::showInfoPane);
}

void HWAppDelegate::showPreferences()
{
    settingsWindow->showWindow();
}

void HWAppDelegate::onStartAtLoginTriggered()
{
    // A checkable Qt action has already flipped its mark when it reports the choice, so the
    // mark as it stood before the click is the confirmed choice it mirrors.
    if (MenuStartAtLogin)
        startAtLogin->setWanted(!startAtLogin->enabled());
}

void HWAppDelegate::onInstallHelperClicked()
{
    firstRun->offerHelperInstall();
}

void HWAppDelegate::destinationChanged()
{
    statistics->destinationChanged();
    backupHealth->destinationsChanged();
    updateStatus();
}

// The resources live in a static library: nothing would pull them in without this call,
// which must stand outside any namespace.
static void initApplicationResources()
{
    Q_INIT_RESOURCE(app);
}

// Drawn from the SVG source at the size asked: alerts and the About pane show it large.
QIcon HWAppDelegate::applicationIconImage()
{
    static const bool initialised = (initApplicationResources(), true);
    Q_UNUSED(initialised);
    return QIcon(QStringLiteral(":/images/Brindlewick.svg"));
}

// The sizes Qt would draw a scalable window icon at, drawn at build time: windows carry the
// icon from start-up on, and drawing it then would load the SVG renderer for good.
QIcon HWAppDelegate::windowIconImage()
{
    return renderedIcon(QStringLiteral("Brindlewick"));
}

void HWAppDelegate::loadMainInterface()
{
    // The settings window is built when it is first needed: most runs never open it, and an
    // idle tray utility should not carry it.
    loadStatusMenu();
}
