#include "app/HWAppDelegate.h"

#include "app/FirstRun.h"

#include "platform/Application.h"
#include "platform/InstanceGuard.h"
#include "platform/RenderedIcon.h"
#include "platform/SleepMonitor.h"
#include "platform/UserDefaults.h"
#include "scheduler/CatchUp.h"
#include "scheduler/DiskWait.h"
#include "scheduler/StartConditions.h"
#include "scheduler/Verification.h"
#include "settings/DestinationSetup.h"
#include "settings/StartAtLogin.h"
#include "statistics/CopyStatistics.h"

#include "backups/BackupBrowser.h"
#include "health/BackupHealth.h"
#include "statusmenu/StatusMenu.h"
#include "timemachine/ToolGate.h"
#include <QProcess>
#include <QTabWidget>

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
    connect(backupHealth.get(), &BackupHealth::detailsWanted, this,
            &HWAppDelegate::showHealthDetails);
    startAtLogin = std::make_unique<StartAtLogin>(preferences, platform.loginItems, platform.alert,
                                                  platform.log);
    connect(startAtLogin.get(), &StartAtLogin::changed, this, [this](bool enabled) {
        if (SettingsAutostart)
            SettingsAutostart->setChecked(enabled);
    });
    statistics = std::make_unique<CopyStatistics>(platform.defaults, platform.clock);
    connect(statistics.get(), &CopyStatistics::changed, this, &HWAppDelegate::updateInfo);
    if (platform.toolIsStandIn) {
        destinationSetup = std::make_unique<DestinationSetup>(*this);
        backupBrowser = std::make_unique<BackupBrowser>(this->platform);
    }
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
    if (backupScheduler)
        backupScheduler->invalidate();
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
    const std::optional<QVariantMap> record = BackupStatus();
    backupHealth->statusRefreshed(record);
    diskWait->statusRefreshed(record);
    verification->statusRefreshed(record);
    statistics->statusRefreshed(record);
    // The menu reads the health and the disk wait: it follows them.
    if (statusMenu) {
        statusMenu->setNextBackupLine(nextBackupDateMenuString);
        statusMenu->showStatus(record);
    }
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
    connect(menu, &StatusMenu::refreshWanted, this, &HWAppDelegate::updateStatus);
    connect(menu, &StatusMenu::startBackupRequested, this, &HWAppDelegate::runTimeMachineBackup);
    connect(menu, &StatusMenu::stopBackupRequested, this, &HWAppDelegate::cancelTimeMachineBackup);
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
