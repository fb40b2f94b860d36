#include "app/HWAppDelegate.h"

#include "app/FirstRun.h"

#include "backups/BackupBrowser.h"
#include "health/BackupHealth.h"
#include "platform/Application.h"
#include "platform/InstanceGuard.h"
#include "platform/RenderedIcon.h"
#include "platform/SleepMonitor.h"
#include "platform/TimeMachineApplication.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "scheduler/BackupCommands.h"
#include "scheduler/BackupScheduler.h"
#include "scheduler/CatchUp.h"
#include "scheduler/DiskWait.h"
#include "scheduler/StartConditions.h"
#include "scheduler/Verification.h"
#include "settings/SettingsWindow.h"
#include "settings/StartAtLogin.h"
#include "statistics/CopyStatistics.h"
#include "statusmenu/StatusMenu.h"
#include "timemachine/ToolClient.h"
#include "timemachine/ToolGate.h"

HWAppDelegate::HWAppDelegate(const Platform &platform, QObject *parent)
    : QObject(parent), platform(platform), naturalDateReader(platform.clock),
      toolGate(std::make_unique<ToolGate>()),
      toolClient(std::make_unique<ToolClient>(platform.unixTask, platform.clock, platform.log,
                                              *toolGate)),
      catchUp(std::make_unique<CatchUp>(platform.defaults, platform.clock, platform.log)),
      startConditions(std::make_unique<StartConditions>(
          platform.defaults, platform.powerSource, platform.networkState, platform.log,
          [this] { return toolClient->destinations(); }))
{
    // Known from the start for what names it; the launch sequence looks whether it is there.
    toolClient->setToolPath(platform.tmutilPath);
    diskWait = std::make_unique<DiskWait>(platform.diskMonitor, platform.log,
                                          platform.toolIsStandIn,
                                          [this] { backupScheduler->onDiskBack(); });
    // The check runs for minutes to hours at low priority: it is started apart and followed
    // through the status, so that no tick waits for it.
    verification = std::make_unique<Verification>(
        platform.defaults, platform.clock, platform.powerSource, platform.log,
        platform.toolIsStandIn,
        [this](const QStringList &arguments) { return toolClient->startDetached(arguments); });
    backupHealth =
        std::make_unique<BackupHealth>(platform.defaults, platform.clock, platform.notifier,
                                       [this] { return toolClient->destinations(); });
    statistics = std::make_unique<CopyStatistics>(platform.defaults, platform.clock);
    startAtLogin = std::make_unique<StartAtLogin>(preferences, platform.loginItems, platform.alert,
                                                  platform.log);
    connectBackupParts();
    connectSettingsWindow();
    if (platform.toolIsStandIn) {
        backupBrowser = std::make_unique<BackupBrowser>(
            this->platform, [this] { return toolClient->destinations(); });
        connect(backupBrowser.get(), &BackupBrowser::destinationWanted, this, [this] {
            settingsWindow->showInfoPane();
            settingsWindow->chooseDestination();
        });
    }
    firstRun = std::make_unique<FirstRun>(
        FirstRun::Parts{platform.alert, platform.application, platform.workspace, preferences,
                        platform.log},
        platform.tmutilPath, &HWAppDelegate::applicationIconImage, platform.toolIsStandIn);
    connect(firstRun.get(), &FirstRun::toolFound, toolClient.get(),
            [this] { toolClient->setToolFound(true); });
    connect(firstRun.get(), &FirstRun::startUpDue, this, &HWAppDelegate::initFinalize);
    platform.instanceGuard.setHandoverHandler([this] { settingsWindow->showWindow(); });
}

HWAppDelegate::~HWAppDelegate()
{
    // The run loop and the platform outlive the composition: nothing may call back into it.
    platform.sleepMonitor.onWake({});
    platform.instanceGuard.setHandoverHandler({});
    if (scheduleTimer)
        scheduleTimer->invalidate();
}

QVariantMap HWAppDelegate::getAppDefaults()
{
    return preferenceDefaults();
}

// The tool client, the scheduler and the start and stop commands, and who hears of them.
void HWAppDelegate::connectBackupParts()
{
    ToolClient *tool = toolClient.get();
    // In this order: the menu, connected last, reads the health and the disk wait.
    connect(tool, &ToolClient::statusRefreshed, backupHealth.get(),
            &BackupHealth::statusRefreshed);
    connect(tool, &ToolClient::statusRefreshed, tool,
            [this](const std::optional<QVariantMap> &record) {
                diskWait->statusRefreshed(record);
                verification->statusRefreshed(record);
            });
    connect(tool, &ToolClient::statusRefreshed, statistics.get(),
            &CopyStatistics::statusRefreshed);

    backupCommands = std::make_unique<BackupCommands>(
        BackupCommands::Parts{platform.defaults, platform.clock, platform.alert}, *tool,
        *diskWait, &HWAppDelegate::applicationIconImage);
    BackupCommands *commands = backupCommands.get();
    connect(commands, &BackupCommands::startRequestEnded, backupHealth.get(),
            &BackupHealth::startRequestEnded);
    connect(commands, &BackupCommands::backupDueWithoutTool, backupHealth.get(),
            &BackupHealth::backupDueWithoutTool);
    connect(commands, &BackupCommands::commandFinished, tool, &ToolClient::refreshStatus);

    backupScheduler = std::make_unique<BackupScheduler>(
        BackupScheduler::Parts{platform.defaults, platform.clock, platform.idleSource,
                               platform.log},
        *catchUp, *startConditions, *diskWait, *tool);
    // Direct: a start can sit inside an alert while nested ticks run.
    connect(backupScheduler.get(), &BackupScheduler::backupDue, commands,
            &BackupCommands::startBackup, Qt::DirectConnection);
}

// The settings window's component, built now, its widgets when first shown.
void HWAppDelegate::connectSettingsWindow()
{
    SettingsWindow::Sources sources;
    sources.destinations = [this] { return toolClient->destinations(); };
    sources.status = [this] { return toolClient->status(); };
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
            [this] { preferences.resetMinutesUntilNextBackup(); });
    connect(settings, &SettingsWindow::scheduleChanged, backupScheduler.get(),
            &BackupScheduler::updatePlan);
    connect(settings, &SettingsWindow::overdueDaysChanged, toolClient.get(),
            &ToolClient::refreshStatus);
    connect(settings, &SettingsWindow::backupNowRequested, backupCommands.get(),
            &BackupCommands::startBackup);
    connect(settings, &SettingsWindow::startAtLoginWanted, startAtLogin.get(),
            &StartAtLogin::setWanted);
    connect(settings, &SettingsWindow::installHelperRequested, this,
            [this] { firstRun->offerHelperInstall(); });
    connect(settings, &SettingsWindow::destinationChanged, this,
            &HWAppDelegate::destinationChanged);
    connect(startAtLogin.get(), &StartAtLogin::changed, settings,
            &SettingsWindow::showStartAtLogin);
    connect(statistics.get(), &CopyStatistics::changed, settings, &SettingsWindow::refreshInfo);
    connect(backupCommands.get(), &BackupCommands::lastBackupChanged, settings,
            &SettingsWindow::showLastBackupDate);

    // A notification's fix opens over the Info pane, which then shows the destination.
    connect(backupHealth.get(), &BackupHealth::detailsWanted, settings,
            &SettingsWindow::showInfoPane);
    connect(backupHealth.get(), &BackupHealth::destinationWanted, settings, [settings] {
        settings->showInfoPane();
        settings->chooseDestination();
    });
    connect(backupHealth.get(), &BackupHealth::passwordWanted, settings, [settings] {
        settings->showInfoPane();
        settings->enterPassword();
    });
}

// A destination was set or removed: what was known of the old one goes.
void HWAppDelegate::destinationChanged()
{
    statistics->destinationChanged();
    backupHealth->destinationsChanged();
    toolClient->refreshStatus();
}

void HWAppDelegate::updateStatus()
{
    toolClient->refreshStatus();
}

void HWAppDelegate::onBrowseTriggered()
{
    if (backupBrowser) {
        backupBrowser->browse();
        return;
    }
    platform.workspace.launchApplication(timeMachineApplication());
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
    if (statusMenu)
        return;
    statusMenu = std::make_unique<StatusMenu>(
        StatusMenu::Parts{platform.clock, platform.runLoop, platform.defaults, platform.notifier},
        *backupHealth, [this] { return diskWait->waitingLine(); }, platform.toolIsStandIn);
    StatusMenu *menu = statusMenu.get();
    // The menu reads the health and the disk wait: it hears of a status after them.
    connect(toolClient.get(), &ToolClient::statusRefreshed, menu, &StatusMenu::showStatus);
    connect(backupScheduler.get(), &BackupScheduler::nextBackupPlanned, menu,
            &StatusMenu::setNextBackupLine);
    connect(menu, &StatusMenu::refreshWanted, toolClient.get(), &ToolClient::refreshStatus);
    connect(menu, &StatusMenu::startBackupRequested, backupCommands.get(),
            &BackupCommands::startBackup);
    connect(menu, &StatusMenu::stopBackupRequested, backupCommands.get(),
            &BackupCommands::stopBackup);
    connect(menu, &StatusMenu::browseRequested, this, &HWAppDelegate::onBrowseTriggered);
    connect(menu, &StatusMenu::preferencesRequested, settingsWindow.get(),
            &SettingsWindow::showWindow);
    connect(menu, &StatusMenu::detailsRequested, settingsWindow.get(),
            &SettingsWindow::showInfoPane);
    // The stored choice decides, not the item's mark, which Qt has flipped by now.
    connect(menu, &StatusMenu::startAtLoginToggled, startAtLogin.get(),
            [this] { startAtLogin->setWanted(!startAtLogin->enabled()); });
    connect(menu, &StatusMenu::quitRequested, this, [this] {
        // No tool may hold up the main loop on its way out.
        toolGate->closeForQuit();
        platform.application.terminate();
    });
    connect(backupHealth.get(), &BackupHealth::changed, menu, &StatusMenu::showHealth);
    connect(startAtLogin.get(), &StartAtLogin::changed, menu, &StatusMenu::setStartAtLogin);
}

void HWAppDelegate::awakeFromNib()
{
    if (statusMenu)
        statusMenu->showTrayItem();
}
