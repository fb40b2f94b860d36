#pragma once

#include "platform/Formatters.h"
#include "statusmenu/TrayToolTip.h"
#include "timemachine/LastResult.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class BackupHealth;
class Clock;
class CommandHold;
class HealthLine;
class Notifier;
class RunLoop;
class StatusLines;
class Timer;
class UserDefaults;

// The tray item and its menu: the start/cancel command, the status lines, the health line and
// the commands of the program. It shows the status records it is given and the next backup's
// line, refreshes while it is seen (every ten seconds, every two while the menu is open), and
// tells what the user chose through its signals; it starts, stops and opens nothing itself.
class StatusMenu : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        const Clock &clock;
        RunLoop &runLoop;
        const UserDefaults &defaults; // the last backup's recorded start
        Notifier &notifier;           // shows its messages on the tray item without a service
    };
    // The line of a wait that holds the next backup back now (a disk that is away); empty when
    // nothing waits. Asked at each refresh: such a wait is known before the next tick.
    using WaitingLine = std::function<QString()>;

    // `browsesBackups`: the tool shows its backups as a folder ("Browse Backups..."), else
    // the system's own application opens them.
    StatusMenu(Parts parts, const BackupHealth &health, WaitingLine waitingLine,
               bool browsesBackups, QObject *parent = nullptr);
    ~StatusMenu() override;

    // Puts the item in the tray, with the menu opening from it.
    void showTrayItem();
    // Start-up is done: the refresh timers run from now on. Before, the menu refreshes only
    // when it opens.
    void startRefreshing();

    QMenu &menu() { return *menu_; }
    QSystemTrayIcon &trayItem() { return *trayItem_; }
    QAction &backupCommand() { return *backupCommand_; }
    QAction &startAtLoginItem() { return *startAtLoginItem_; }
    // The information lines under the command, top to bottom, and the health line after them.
    const std::array<QAction *, 5> &statusLines() const;
    QAction &healthLineItem() { return *healthLineItem_; }

public slots:
    // A status record (nothing: no tool to ask) to show. The health and the disk wait have
    // taken the same record first.
    void showStatus(const std::optional<QVariantMap> &record);
    // The next backup's line as the schedule words it; empty until the first tick.
    void setNextBackupLine(const QString &line);
    // What start at login now is.
    void setStartAtLogin(bool enabled);
    // What the backup health says changed.
    void showHealth();

signals:
    // The menu wants a fresh status record through showStatus().
    void refreshWanted();
    void startBackupRequested();
    void stopBackupRequested();
    void browseRequested();
    void preferencesRequested();
    // The user chose "Start at Login": the opposite of what holds now is wanted.
    void startAtLoginToggled();
    void quitRequested();
    // The user chose the health line: the details of the failure are wanted.
    void detailsRequested();

private:
    // What the start/cancel command does now; its title follows.
    enum class Command { Start, Cancel, Stopping };

    void buildMenu(bool browsesBackups);
    QAction *addCommand(const QString &title, void (StatusMenu::*request)());
    // Lines are cut to what the screen the menu opens on has room for.
    void fitToScreen();
    void menuOpened();
    void menuClosed();
    void backupCommandTriggered();
    void setCommand(Command command, bool usable);
    void showIdle(const QString &stateTitle);
    void showToolTip(TrayState state, const std::optional<LastResult> &result);

    const Clock &clock;
    RunLoop &runLoop;
    const UserDefaults &defaults;
    Notifier &notifier;
    const BackupHealth &health;
    WaitingLine waitingLine;
    ByteFormatter byteFormatter;
    DateFormatter dateFormatter;

    // The menu owns its items; the tray item, which shows the menu, goes first.
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> trayItem_;
    std::unique_ptr<StatusLines> lines;
    std::unique_ptr<HealthLine> healthLine;
    QAction *backupCommand_ = nullptr;
    QAction *startAtLoginItem_ = nullptr;
    QAction *healthLineItem_ = nullptr;
    QList<QAction *> commands; // enabled whenever the menu opens
    CommandHold *hold = nullptr;
    Command command = Command::Start;
    QString nextBackupLine;
    bool open = false;
    bool trayItemShown = false;
    std::shared_ptr<Timer> openMenuRefresh;   // every two seconds while the menu is open
    std::shared_ptr<Timer> closedMenuRefresh; // every ten seconds
};
