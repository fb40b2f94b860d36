#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class Alert;
class Application;
class ByteFormatter;
class Clock;
class DateFormatter;
class DestinationSetup;
class Log;
class LoginItems;
class Preferences;
class QCheckBox;
class QComboBox;
class QWidget;
class TimeFormatter;
class UserDefaults;
class Workspace;
namespace Ui {
class SettingsWindow;
}

// The preferences window: the Schedule, Files, Info and About panes. It is built when first
// needed (most runs never open it) and filled once start-up has reached that step. It stores
// what the user chooses and tells the rest of the program by its signals; what it shows of
// the tool, the destination and the statistics it asks for through its sources.
class SettingsWindow : public QObject
{
    Q_OBJECT

public:
    // The platform's parts the window uses.
    struct Parts
    {
        UserDefaults &defaults;
        Preferences &preferences;
        const Clock &clock;
        Alert &alert;
        Workspace &workspace;
        Application &application;
        LoginItems &loginItems;
        Log &log;
        QString tmutilPath;
        bool toolIsStandIn = false;
    };

    // The copy statistics' figures the Info pane shows.
    struct CopyFigures
    {
        qint64 filesLastBackup = 0;
        qint64 bytesLastBackup = 0;
        qint64 filesTotal = 0;
        qint64 bytesTotal = 0;
    };

    // What the window reads from outside its layer when it shows the Info pane.
    struct Sources
    {
        // `destinationinfo -X`'s destinations; nothing when the tool gave no answer.
        std::function<std::optional<QVariantList>()> destinations;
        // `status -X`'s record; nothing when none was read.
        std::function<std::optional<QVariantMap>()> status;
        std::function<CopyFigures()> copyFigures;
        // The program's icon, drawn large in the About pane.
        std::function<QIcon()> applicationIcon;
    };

    SettingsWindow(const Parts &parts, Sources sources, QObject *parent = nullptr);
    ~SettingsWindow() override;

    // The window's top-level widget; null until it is first built.
    QWidget *widget() const;
    // Builds the window unless it exists, filled if start-up has reached that step.
    QWidget *ensureBuilt();
    // Start-up's step: the lists, the controls and the About pane are filled now if the
    // window exists, else as soon as it is built.
    void startUpReached();

    // The text of an interval pop-up entry ("2 Hours", "1 Week").
    static QString formatTimeInterval(qint64 minutes);

public slots:
    // "Preferences...": shows the window in front, unminimized.
    void showWindow();
    // The window, at the Info pane (a health notification or the menu's failure line).
    void showInfoPane();
    // Hides the window, if it exists.
    void close();
    // The Info pane reads the destination, the status and the statistics afresh.
    void refreshInfo();
    // Every control of the Schedule pane shows what is stored (changed elsewhere too).
    void showStored();
    // The Schedule pane's "Last backup:" field shows the stored date.
    void showLastBackupDate();
    // The start-at-login box shows the confirmed choice.
    void showStartAtLogin(bool enabled);
    // "Enter Password...", also a notification's action (only where the tool is the stand-in).
    void enterPassword();
    // "Choose Destination...", also an alert's or a notification's action (stand-in only).
    void chooseDestination();

signals:
    // The backup interval changed, or the schedule went back to its defaults: the countdown
    // starts again. scheduleChanged() follows.
    void countdownRestartWanted();
    // A schedule key or condition changed: the next backup is to be worked out again.
    void scheduleChanged();
    // "Remind me after no backup for" changed: the health line may read differently.
    void overdueDaysChanged();
    void backupNowRequested();
    void startAtLoginWanted(bool wanted);
    void installHelperRequested();
    // A destination was set or removed.
    void destinationChanged();

private:
    DestinationSetup *shownSetup();
    Parts parts;
    Sources sources;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Ui::SettingsWindow> ui;
    std::unique_ptr<DestinationSetup> destinationSetup; // where the tool is the stand-in
    std::unique_ptr<TimeFormatter> timeFormatter;       // from start-up's step on
    std::unique_ptr<DateFormatter> dateFormatter;
    std::unique_ptr<ByteFormatter> byteFormatter;
    bool startUpDue = false;
    bool filled = false;

    void build();
    void connectControls();
    void showLoginNote();
    void fill();
    void populate();
    void showScheduleOptions();
    void showDestinationRecords(const std::optional<QVariantList> &destinations);
    void showCopyFigures();
    void clearDestination();
    QString dateText(const QDateTime &date) const;

    void onIntervalChanged();
    void onIdleTimeChanged();
    void onFirstHourChanged();
    void onSecondHourChanged();
    void onAndOrChanged();
    void onOverdueDaysChanged();
    void onRestoreDefaultsClicked();
    void onVisitWebsiteClicked();
    void onShowDocumentationClicked();
    void onStartAtLoginBoxClicked();
    void storeChecked(QCheckBox *box, const QString &key);
    bool storeSelected(QComboBox *list, const QString &key);
};
