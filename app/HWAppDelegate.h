#pragma once

#include "platform/Formatters.h"
#include "platform/NaturalDateReader.h"
#include "platform/Platform.h"
#include "platform/Preferences.h"
#include "platform/RunLoop.h"
#include "platform/UnixTask.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <optional>

class BackupHealth;
class CopyStatistics;
class StartAtLogin;
class CatchUp;
class StartConditions;
class DiskWait;
class Verification;
class ToolGate;
class ToolClient;
class BackupScheduler;
class BackupCommands;
class BackupBrowser;
class DestinationSetup;
class FirstRun;
class StatusMenu;

// The one controller: every field and every operation of the program. Each subsystem
// folder implements its share of the operations.
class HWAppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit HWAppDelegate(const Platform &platform, QObject *parent = nullptr);
    ~HWAppDelegate() override;

    // --- app/: construction, defaults, launch, first-run dialogs -------------------------
    static QVariantMap getAppDefaults();
    // Loads the main interface: the status menu with its outlets. The settings window follows
    // when first needed.
    void loadMainInterface();
    // Puts the status item in the tray.
    void awakeFromNib();
    void applicationDidFinishLaunching();
    void initFinalize();
    QWidget *window() const;
    void setWindow(QWidget *newWindow);
    static QIcon applicationIconImage();
    static QIcon windowIconImage();

    // A health notification was clicked: the Info pane.
    void showHealthDetails();
    // A destination was set or removed.
    void destinationChanged();
    // Asks the tool for the status and hands the record to everything that follows it.
    void updateStatus();
    void onInstallHelperClicked();
    void connectBackupParts();

    void onBrowseTriggered();

    // --- settings/ ------------------------------------------------------------------------
    // Loads the settings window from its interface file and sets its outlets.
    void loadSettingsWindow();
    // The settings window, built on first use and, once start-up has reached that step,
    // filled as start-up fills it.
    QWidget *ensureSettingsWindow();
    // Start-up's share of the settings window: the lists, the controls and the About pane.
    void fillSettingsWindow();
    void populateSettingsWindow();
    void setSettingsWindow();
    void updateLastBackupDate();
    static QString formatTimeInterval(const QVariant &minutes);
    void showPreferences();
    void onIntervalChanged();
    void onIdleTimeChanged();
    void onFirstHourChanged();
    void onSecondHourChanged();
    void onAndOrChanged();
    void onBackupNowClicked();
    void onRestoreDefaultsClicked();
    void onVisitWebsiteClicked();
    void onShowDocumentationClicked();
    void updateInfo();
    void onStartAtLoginBoxClicked();
    void onCatchUpClicked();
    void onSkipOnBatteryClicked();
    void onSkipOnMeteredNetworkClicked();
    void setScheduleOptionBoxes();

    // --- fields ---------------------------------------------------------------------------
    Platform platform;
    Preferences preferences{platform.defaults}; // registers the defaults
    NaturalDateReader naturalDateReader;
    std::unique_ptr<ToolGate> toolGate; // shared by the tool client and the way out
    std::unique_ptr<ToolClient> toolClient;
    std::unique_ptr<CatchUp> catchUp;
    std::unique_ptr<StartConditions> startConditions;
    std::unique_ptr<DiskWait> diskWait;         // a backup waiting for its disk
    std::unique_ptr<Verification> verification; // checks that the backups read back
    std::unique_ptr<BackupCommands> backupCommands;
    std::unique_ptr<BackupScheduler> backupScheduler;

    std::unique_ptr<QWidget> settingsWindow; // `window`: strong, see window()/setWindow()
    std::shared_ptr<Timer> scheduleTimer;
    std::unique_ptr<ByteFormatter> byteFormatter;
    std::unique_ptr<TimeFormatter> timeFormatter;
    std::unique_ptr<DateFormatter> dateFormatter;
    bool settingsWindowDue = false;  // start-up has reached filling the settings window
    std::unique_ptr<BackupHealth> backupHealth; // failures and overdue reminders
    std::unique_ptr<CopyStatistics> statistics;
    std::unique_ptr<StartAtLogin> startAtLogin;
    std::unique_ptr<FirstRun> firstRun; // the welcome and the missing-tool flow
    std::unique_ptr<StatusMenu> statusMenu; // from loadMainInterface() on

    QPointer<QComboBox> SettingsBackupTimeInterval;
    QPointer<QComboBox> SettingsIdleTime;
    QPointer<QComboBox> SettingsTime1;
    QPointer<QComboBox> SettingsTime2;
    QPointer<QLineEdit> SettingsLastBackup;
    QPointer<QCheckBox> SettingsAutostart;
    QPointer<QComboBox> SettingsAndOr;
    QPointer<QCheckBox> SettingsCatchUp;
    QPointer<QCheckBox> SettingsSkipOnBattery;
    QPointer<QCheckBox> SettingsSkipOnMeteredNetwork;
    QPointer<QComboBox> SettingsOverdueDays;
    QPointer<QGroupBox> InfoLastBox;
    QPointer<QLineEdit> InfoLastFiles;
    QPointer<QLineEdit> InfoLastBytes;
    QPointer<QLineEdit> InfoTotalFiles;
    QPointer<QLineEdit> InfoTotalBytes;
    QPointer<QLabel> InfoVolumeImage;
    QPointer<QLineEdit> InfoVolumeName;
    QPointer<QLineEdit> InfoVolumeType;
    QPointer<QLineEdit> InfoVolumeID;
    QPointer<QLineEdit> InfoVolumeURL;
    QPointer<QGroupBox> InfoDestinationBox;
    QPointer<QLabel> AboutImage;
    QPointer<QLabel> AboutVersion;
    QPointer<QLabel> AboutEngine;

    // Where the tool is the stand-in (null elsewhere): destination set-up in the Info pane,
    // "Browse Backups..." in the status menu.
    std::unique_ptr<DestinationSetup> destinationSetup;
    std::unique_ptr<BackupBrowser> backupBrowser;
};
