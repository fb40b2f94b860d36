#include "app/HWAppDelegate.h"

#include "app/FirstRun.h"

#include "platform/Application.h"
#include "platform/InstanceGuard.h"
#include "platform/RenderedIcon.h"
#include "platform/SleepMonitor.h"
#include "platform/UserDefaults.h"
#include "scheduler/BackupCommands.h"
#include "scheduler/BackupScheduler.h"
#include "scheduler/CatchUp.h"
#include "scheduler/DiskWait.h"
#include "scheduler/StartConditions.h"
#include "scheduler/Verification.h"
#include "settings/DestinationSetup.h"
#include "settings/StartAtLogin.h"
#include "statistics/CopyStatistics.h"

#include "backups/BackupBrowser.h"
#include "health/BackupHealth.h"
#include "platform/TimeMachineApplication.h"
#include "platform/Workspace.h"
#include "statusmenu/StatusMenu.h"
#include "timemachine/ToolClient.h"
#include "timemachine/ToolGate.h"
#include <QTabWidget>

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
    connectBackupParts();
    connect(backupHealth.get(), &BackupHealth::detailsWanted, this,
            &HWAppDelegate::showHealthDetails);
    // A notification's fix opens over the Info pane, which then shows the destination.
    connect(backupHealth.get(), &BackupHealth::destinationWanted, this, [this] {
        showHealthDetails();
        if (destinationSetup)
            destinationSetup->chooseDestination();
    });
    connect(backupHealth.get(), &BackupHealth::passwordWanted, this, [this] {
        showHealthDetails();
        if (destinationSetup)
            destinationSetup->enterPassword();
    });
    startAtLogin = std::make_unique<StartAtLogin>(preferences, platform.loginItems, platform.alert,
                                                  platform.log);
    connect(startAtLogin.get(), &StartAtLogin::changed, this, [this](bool enabled) {
        if (SettingsAutostart)
            SettingsAutostart->setChecked(enabled);
    });
    connect(statistics.get(), &CopyStatistics::changed, this, &HWAppDelegate::updateInfo);
    if (platform.toolIsStandIn) {
        destinationSetup = std::make_unique<DestinationSetup>(*this);
        backupBrowser = std::make_unique<BackupBrowser>(this->platform,
                                                         [this] { return toolClient->destinations(); });
        connect(backupBrowser.get(), &BackupBrowser::destinationWanted, this, [this] {
            showHealthDetails();
            destinationSetup->chooseDestination();
        });
    }
    firstRun = std::make_unique<FirstRun>(
        FirstRun::Parts{platform.alert, platform.application, platform.workspace, preferences,
                        platform.log},
        platform.tmutilPath, &HWAppDelegate::applicationIconImage, platform.toolIsStandIn);
    connect(firstRun.get(), &FirstRun::toolFound, toolClient.get(),
            [this] { toolClient->setToolFound(true); });
    connect(firstRun.get(), &FirstRun::startUpDue, this, &HWAppDelegate::initFinalize);
    platform.instanceGuard.setHandoverHandler([this] { showPreferences(); });
}

HWAppDelegate::~HWAppDelegate()
{
    // The run loop and the platform outlive the controller: nothing may call back into it.
    platform.sleepMonitor.onWake({});
    platform.instanceGuard.setHandoverHandler({});
    if (scheduleTimer)
        scheduleTimer->invalidate();
}

// The tool client, the scheduler and the start and stop commands, and who hears of them.
void HWAppDelegate::connectBackupParts()
{
    ToolClient *tool = toolClient.get();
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
    connect(commands, &BackupCommands::lastBackupChanged, this,
            &HWAppDelegate::updateLastBackupDate);
    connect(commands, &BackupCommands::commandFinished, this, &HWAppDelegate::updateStatus);

    backupScheduler = std::make_unique<BackupScheduler>(
        BackupScheduler::Parts{platform.defaults, platform.clock, platform.idleSource,
                               platform.log},
        *catchUp, *startConditions, *diskWait, *tool);
    connect(backupScheduler.get(), &BackupScheduler::backupDue, commands,
            &BackupCommands::startBackup);
    connect(backupScheduler.get(), &BackupScheduler::nextBackupPlanned, this,
            [this](const QString &line) {
                if (statusMenu)
                    statusMenu->setNextBackupLine(line);
            });
}

void HWAppDelegate::onBrowseTriggered()
{
    if (backupBrowser) {
        backupBrowser->browse();
        return;
    }
    platform.workspace.launchApplication(timeMachineApplication());
}

QVariantMap HWAppDelegate::getAppDefaults()
{
    return preferenceDefaults();
}

void HWAppDelegate::showHealthDetails()
{
    showPreferences();
    QWidget *preferences = window();
    if (!preferences)
        return;
    auto *tabs = preferences->findChild<QTabWidget *>();
    QWidget *info = preferences->findChild<QWidget *>(QStringLiteral("infoTab"));
    if (tabs && info)
        tabs->setCurrentWidget(info);
    updateInfo();
}

void HWAppDelegate::onStartAtLoginBoxClicked()
{
    if (SettingsAutostart)
        startAtLogin->setWanted(SettingsAutostart->checkState() == Qt::Checked);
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

void HWAppDelegate::updateStatus()
{
    toolClient->refreshStatus();
}

QWidget *HWAppDelegate::window() const
{
    return settingsWindow.get();
}

void HWAppDelegate::setWindow(QWidget *newWindow)
{
    settingsWindow.reset(newWindow);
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
    // The settings window is built when it is first needed (ensureSettingsWindow): most runs
    // never open it, and an idle tray utility should not carry it.
    if (statusMenu)
        return;
    statusMenu = std::make_unique<StatusMenu>(
        StatusMenu::Parts{platform.clock, platform.runLoop, platform.defaults, platform.notifier},
        *backupHealth, [this] { return diskWait->waitingLine(); }, platform.toolIsStandIn);
    StatusMenu *menu = statusMenu.get();
    // The menu reads the health and the disk wait: it hears of a status after them.
    connect(toolClient.get(), &ToolClient::statusRefreshed, menu, &StatusMenu::showStatus);
    connect(menu, &StatusMenu::refreshWanted, toolClient.get(), &ToolClient::refreshStatus);
    connect(menu, &StatusMenu::startBackupRequested, backupCommands.get(),
            &BackupCommands::startBackup);
    connect(menu, &StatusMenu::stopBackupRequested, backupCommands.get(),
            &BackupCommands::stopBackup);
    connect(menu, &StatusMenu::browseRequested, this, &HWAppDelegate::onBrowseTriggered);
    connect(menu, &StatusMenu::preferencesRequested, this, &HWAppDelegate::showPreferences);
    connect(menu, &StatusMenu::detailsRequested, this, &HWAppDelegate::showHealthDetails);
    // The stored choice decides, not the item's mark, which Qt has flipped by now.
    connect(menu, &StatusMenu::startAtLoginToggled, this,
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
