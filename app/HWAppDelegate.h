#pragma once

#include "platform/NaturalDateReader.h"
#include "platform/Platform.h"
#include "platform/Preferences.h"
#include "platform/RunLoop.h"

#include <QIcon>
#include <QObject>
#include <QVariantMap>
#include <memory>

class BackupBrowser;
class BackupCommands;
class BackupHealth;
class BackupScheduler;
class CatchUp;
class CopyStatistics;
class DiskWait;
class FirstRun;
class SettingsWindow;
class StartAtLogin;
class StartConditions;
class StatusMenu;
class ToolClient;
class ToolGate;
class Verification;

// The composition root: makes every component, connects them, and runs the launch sequence
// (app/Launch.cpp). It holds no behaviour of its own beyond that wiring.
class HWAppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit HWAppDelegate(const Platform &platform, QObject *parent = nullptr);
    ~HWAppDelegate() override;

    static QVariantMap getAppDefaults();
    static QIcon applicationIconImage();
    static QIcon windowIconImage();

    // The launch sequence, in its order.
    // The status menu; the settings window follows when first needed.
    void loadMainInterface();
    // Puts the status item in the tray.
    void awakeFromNib();
    void applicationDidFinishLaunching();
    void initFinalize();

    // Asks the tool for the status and hands the record to everything that follows it.
    void updateStatus();

    Platform platform;
    Preferences preferences{platform.defaults}; // registers the defaults
    NaturalDateReader naturalDateReader;

    // The components, lowest layer first.
    std::unique_ptr<ToolGate> toolGate;
    std::unique_ptr<ToolClient> toolClient;
    std::unique_ptr<CatchUp> catchUp;
    std::unique_ptr<StartConditions> startConditions;
    std::unique_ptr<DiskWait> diskWait;         // a backup waiting for its disk
    std::unique_ptr<Verification> verification; // checks that the backups read back
    std::unique_ptr<BackupHealth> backupHealth; // failures and overdue reminders
    std::unique_ptr<CopyStatistics> statistics;
    std::unique_ptr<BackupCommands> backupCommands;
    std::unique_ptr<BackupScheduler> backupScheduler;
    std::unique_ptr<StartAtLogin> startAtLogin;
    std::unique_ptr<SettingsWindow> settingsWindow; // its widgets are built when first shown
    // Where the tool is the stand-in (null elsewhere): "Browse Backups..." in the status menu.
    std::unique_ptr<BackupBrowser> backupBrowser;
    std::unique_ptr<FirstRun> firstRun;     // the welcome and the missing-tool flow
    std::unique_ptr<StatusMenu> statusMenu; // from loadMainInterface() on
    std::shared_ptr<Timer> scheduleTimer;   // the minute's tick, from start-up's end on

private:
    void connectBackupParts();
    void connectSettingsWindow();
    void destinationChanged();
    void onBrowseTriggered();
};
