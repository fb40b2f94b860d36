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
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <optional>

class BackupHealth;
class HealthLine;
class CopyStatistics;
class StartAtLogin;
class CatchUp;
class StartConditions;
class DiskWait;
class Verification;
class ToolGate;
class BackupBrowser;
class SettingsWindow;
class FirstRun;

// The executable every tmutil command runs; set once by the launch sequence.
extern QUrl scriptURL;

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
    void applicationDidFinishLaunching();
    void initFinalize();
    static QIcon applicationIconImage();
    static QIcon windowIconImage();

    // A destination was set or removed.
    void destinationChanged();
    void onInstallHelperClicked();
    // Builds the settings window's component and connects it to the rest.
    void connectSettingsWindow();

    // --- scheduler/ -----------------------------------------------------------------------
    void updateBackupScheduler(bool trigger);
    void updateBackupSchedulerWithTrigger();
    void updateBackupSchedulerNoTrigger();
    static qint64 minimumNotMinusOne(qint64 first, qint64 second);
    qint64 calculateMinutesUntilTime(const QString &time);
    QDateTime calculateNextBackupDate(qint64 minutes);
    void resetMinutesUntilNextBackup();
    qint64 getIdleTime();
    // The system woke: catch up on what its sleep skipped, then show the new plan.
    void systemDidWake();
    // A disk was mounted while a start waited for its disk.
    void startWhenDiskBack();

    // --- timemachine/ ---------------------------------------------------------------------
    TaskResult runScriptTask(const QStringList &arguments, bool captureStandardError);
    std::optional<QVariantMap> BackupStatus();
    // The status record the tool's "status -X" bytes condense to; a pure function.
    static QVariantMap backupStatusFromOutput(const QByteArray &output);
    std::optional<QVariantList> getDestinationInfo();
    // The "Destinations" array the tool's "destinationinfo -X" bytes hold; a pure function.
    static std::optional<QVariantList> destinationsFromOutput(const QByteArray &output);
    void runTimeMachineBackup();
    void cancelTimeMachineBackup();
    void onBackupCommandTriggered();
    void onBrowseTriggered();

    // --- statusmenu/ ----------------------------------------------------------------------
    // Builds the status menu and its items and sets their outlets.
    void loadStatusMenu();
    void awakeFromNib();
    bool validateMenuItem(QAction *item);
    void updateStatus();
    void menuWillOpen(QMenu *menu);
    void menuDidClose(QMenu *menu);
    bool updateMenuStatus();
    void HideUnusedStatusLines(qint64 firstLineToHide);

    // The menu's "Preferences..." and a second start: the settings window in front.
    void showPreferences();
    void onStartAtLoginTriggered();

    // --- fields ---------------------------------------------------------------------------
    Platform platform;
    Preferences preferences{platform.defaults}; // registers the defaults
    NaturalDateReader naturalDateReader;
    std::unique_ptr<CatchUp> catchUp;
    std::unique_ptr<StartConditions> startConditions;
    std::unique_ptr<DiskWait> diskWait;         // a backup waiting for its disk
    std::unique_ptr<Verification> verification; // checks that the backups read back

    std::unique_ptr<QMenu> statusMenu;
    std::unique_ptr<QSystemTrayIcon> statusItem;
    std::shared_ptr<Timer> menuRefreshTimer;
    std::shared_ptr<Timer> globalRefreshTimer;
    std::shared_ptr<Timer> backupScheduler;
    qint64 idleTime = 0;
    std::unique_ptr<ByteFormatter> byteFormatter;
    std::unique_ptr<TimeFormatter> timeFormatter;
    std::unique_ptr<DateFormatter> dateFormatter;
    QString nextBackupDateMenuString; // empty until the first tick
    QDateTime nextBackupDate;
    QDateTime lastBackupDate; // invalid: no start in this process yet
    bool FoundScript = false;
    bool showsRunningBackup = false; // the latest status showed a backup running
    std::unique_ptr<ToolGate> toolGate;
    bool fallbackAlertOpen = false;
    std::unique_ptr<BackupHealth> backupHealth; // failures and overdue reminders
    std::unique_ptr<HealthLine> healthLine;     // after the health it shows
    std::unique_ptr<CopyStatistics> statistics;
    std::unique_ptr<StartAtLogin> startAtLogin;
    std::unique_ptr<FirstRun> firstRun; // the welcome and the missing-tool flow

    QPointer<QAction> RunTimeMachineItem;
    QPointer<QAction> StatusLine2;
    QPointer<QAction> StatusLine3;
    QPointer<QAction> StatusLine4;
    QPointer<QAction> StatusLine5;
    QPointer<QAction> StatusLine6;
    QPointer<QAction> MenuStartAtLogin;

    // Where the tool is the stand-in (null elsewhere): "Browse Backups..." in the status menu.
    std::unique_ptr<BackupBrowser> backupBrowser;
    std::unique_ptr<SettingsWindow> settingsWindow; // built when first shown
};
