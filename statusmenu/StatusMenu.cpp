#include "statusmenu/StatusMenu.h"

#include "health/BackupHealth.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "platform/Preferences.h"
#include "platform/RunLoop.h"
#include "platform/TrayMenuClick.h"
#include "platform/UserDefaults.h"
#include "statusmenu/CommandHold.h"
#include "statusmenu/HealthLine.h"
#include "statusmenu/MenuText.h"
#include "statusmenu/StatusImages.h"
#include "statusmenu/StatusLines.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <utility>

using namespace std::chrono_literals;

namespace {

// Translated where they are shown: the translation is installed after these are made.
const char *const startTitle = QT_TRANSLATE_NOOP("StatusMenu", "Create Backup now");
const char *const cancelTitle = QT_TRANSLATE_NOOP("StatusMenu", "Cancel currently running Backup");
const char *const stoppingTitle = QT_TRANSLATE_NOOP("StatusMenu", "Backup stopping...");

constexpr std::chrono::milliseconds openMenuPeriod = 2s;
constexpr std::chrono::milliseconds closedMenuPeriod = 10s;
// However narrow the screen, a line keeps a few words.
constexpr int leastLineCharacters = 20;

} // namespace

StatusMenu::StatusMenu(Parts parts, const BackupHealth &health, WaitingLine waitingLine,
                       bool browsesBackups, QObject *parent)
    : QObject(parent), clock(parts.clock), runLoop(parts.runLoop), defaults(parts.defaults),
      notifier(parts.notifier), health(health), waitingLine(std::move(waitingLine)),
      dateFormatter(parts.clock), menu_(std::make_unique<QMenu>()),
      trayItem_(std::make_unique<QSystemTrayIcon>())
{
    buildMenu(browsesBackups);
    fitToScreen();
    connect(menu_.get(), &QMenu::aboutToShow, this, &StatusMenu::menuOpened);
    connect(menu_.get(), &QMenu::aboutToHide, this, &StatusMenu::menuClosed);
}

StatusMenu::~StatusMenu()
{
    // A menu closed by its own destruction must not call back into what is half gone.
    disconnect(menu_.get(), nullptr, this, nullptr);
    if (open)
        runLoop.endTracking();
    for (const std::shared_ptr<Timer> &timer : {openMenuRefresh, closedMenuRefresh})
        if (timer)
            timer->invalidate();
    if (trayItemShown)
        notifier.setFallbackIcon(nullptr);
}

void StatusMenu::buildMenu(bool browsesBackups)
{
    QMenu &menu = *menu_;
    backupCommand_ = menu.addAction(tr(startTitle));
    hold = new CommandHold(*backupCommand_, clock, this);
    connect(backupCommand_, &QAction::triggered, this, &StatusMenu::backupCommandTriggered);
    commands.append(backupCommand_);
    menu.addSeparator();
    lines = std::make_unique<StatusLines>(menu, byteFormatter);
    // The health line's full text is in its tooltip.
    menu.setToolTipsVisible(true);
    healthLineItem_ = menu.addAction(QString());
    healthLineItem_->setEnabled(false);
    healthLineItem_->setVisible(false);
    healthLine = std::make_unique<HealthLine>(health, clock, [this](const QDateTime &date) {
        return dateFormatter.stringFromDate(date);
    });
    healthLine->setMenuLine(healthLineItem_);
    // The line says what went wrong in a few words; the details say it whole.
    connect(healthLineItem_, &QAction::triggered, this, &StatusMenu::detailsRequested);
    menu.addSeparator();
    // The stand-in shows the backups as a folder; Apple's tool has its own application.
    addCommand(browsesBackups ? tr("Browse Backups...") : tr("Open Time Machine"),
               &StatusMenu::browseRequested);
    addCommand(tr("Preferences..."), &StatusMenu::preferencesRequested);
    startAtLoginItem_ = addCommand(tr("Start at Login"), &StatusMenu::startAtLoginToggled);
    startAtLoginItem_->setCheckable(true);
    menu.addSeparator();
    QAction *quit = menu.addAction(tr("Quit Brindlewick"));
    connect(quit, &QAction::triggered, this, &StatusMenu::quitRequested);
}

QAction *StatusMenu::addCommand(const QString &title, void (StatusMenu::*request)())
{
    QAction *command = menu_->addAction(title);
    connect(command, &QAction::triggered, this, request);
    commands.append(command);
    return command;
}

void StatusMenu::showTrayItem()
{
    QSystemTrayIcon &item = *trayItem_;
    item.setContextMenu(menu_.get());
    setStatusImages(item, idleImagesFor(health));
    notifier.setFallbackIcon(&item);
    trayItemShown = true;
    openMenuOnClick(item, *menu_);
    item.show();
}

void StatusMenu::startRefreshing()
{
    if (closedMenuRefresh)
        return;
    openMenuRefresh = runLoop.createTimer(openMenuPeriod, [this] { emit refreshWanted(); });
    closedMenuRefresh = runLoop.createTimer(closedMenuPeriod, [this] { emit refreshWanted(); });
    runLoop.addTimer(closedMenuRefresh, RunLoopMode::Default);
}

const std::array<QAction *, 5> &StatusMenu::statusLines() const
{
    return lines->actions();
}

void StatusMenu::menuOpened()
{
    // Qt menus validate nothing: the commands are on, the backup command as the state says.
    for (QAction *item : std::as_const(commands))
        item->setEnabled(true);
    // The screen it opens on may be another than the last one.
    fitToScreen();
    emit refreshWanted();
    hold->menuOpened();
    open = true;
    // An open menu holds the default-mode refresh; the two-second one takes its place.
    runLoop.beginTracking();
    if (openMenuRefresh)
        runLoop.addTimer(openMenuRefresh, RunLoopMode::Common);
    setStatusItemHighlighted(*trayItem_, true);
}

void StatusMenu::menuClosed()
{
    hold->menuClosed();
    open = false;
    runLoop.endTracking();
    setStatusItemHighlighted(*trayItem_, false);
    // Before start-up has made the timers there is nothing to replace.
    if (!openMenuRefresh)
        return;
    openMenuRefresh->invalidate();
    openMenuRefresh = runLoop.createTimer(openMenuPeriod, [this] { emit refreshWanted(); });
}

void StatusMenu::fitToScreen()
{
    const QScreen *screen = menu_->screen() ? menu_->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // What the menu draws around its widest text (frame, margins, check column) is the same
    // for every text: the rest of the screen's width is what a line may take.
    const QFontMetrics metrics(menu_->font());
    int widestText = 0;
    for (const QAction *item : menu_->actions())
        if (item->isVisible() && !item->isSeparator())
            widestText = std::max(widestText, metrics.horizontalAdvance(item->text()));
    const int around = std::max(0, menu_->sizeHint().width() - widestText);
    const int limit = std::max(screen->availableGeometry().width() - around,
                               metrics.averageCharWidth() * leastLineCharacters);
    lines->setWidthLimit(limit);
    healthLine->setWidthLimit(limit);
}

void StatusMenu::backupCommandTriggered()
{
    // The text may have changed under the pointer a moment ago; the click then means nothing.
    if (!hold->mayAct())
        return;
    if (command == Command::Cancel)
        emit stopBackupRequested();
    else
        emit startBackupRequested();
}

void StatusMenu::setCommand(Command newCommand, bool usable)
{
    command = newCommand;
    const char *title = command == Command::Cancel     ? cancelTitle
                        : command == Command::Stopping ? stoppingTitle
                                                       : startTitle;
    backupCommand_->setText(tr(title));
    backupCommand_->setEnabled(usable);
}

void StatusMenu::setNextBackupLine(const QString &line)
{
    nextBackupLine = line;
}

void StatusMenu::setStartAtLogin(bool enabled)
{
    startAtLoginItem_->setChecked(enabled);
}

void StatusMenu::showHealth()
{
    healthLine->show();
}

void StatusMenu::showStatus(const std::optional<QVariantMap> &record)
{
    const QString status = record ? record->value(QStringLiteral("Status")).toString() : QString();
    // A record without an answer shows as idle, but tells nothing of how a backup ended.
    const bool answered = record && !record->value(QStringLiteral("NoAnswer")).toBool();
    const std::optional<LastResult> result =
        answered ? readLastResult(record->value(QStringLiteral("LastResult")), clock.now())
                 : std::nullopt;
    if (!record) {
        setCommand(Command::Start, false);
        showIdle(QStringLiteral("-"));
        showToolTip({}, result);
    } else if (status == QLatin1String("Idle")) {
        setCommand(Command::Start, true);
        showIdle(tr("No Backup running"));
        showToolTip({}, result);
    } else if (status == QLatin1String("Running")) {
        const bool wasRunning = command == Command::Cancel;
        setCommand(Command::Cancel, true);
        setStatusImages(*trayItem_, busyStatusImages());
        lines->showRunning(*record, wasRunning);
        showToolTip({TrayState::Activity::Running, copyingPercent(*record)}, result);
    } else if (status == QLatin1String("Stopping")) {
        setCommand(Command::Stopping, false);
        setStatusImages(*trayItem_, busyStatusImages());
        lines->showStopping(tr(stoppingTitle));
        showToolTip({TrayState::Activity::Stopping}, result);
    } else {
        // A state this program does not know: nothing to start or cancel in it.
        backupCommand_->setEnabled(false);
    }
}

void StatusMenu::showIdle(const QString &stateTitle)
{
    setStatusImages(*trayItem_, idleImagesFor(health));
    const QDateTime lastBackup = defaults.dateForKey(PreferenceKey::LastBackup);
    const QString dateText = lastBackup == LastBackupSentinelDate()
                                 ? QStringLiteral("-")
                                 : dateFormatter.stringFromDate(lastBackup);
    // No next backup is promised while the tool names no destination; a disk that is away is
    // known at each refresh, not only at the tick.
    QString next;
    if (!nextBackupLine.isEmpty() && !health.destinationMissing()) {
        const QString waiting = waitingLine ? waitingLine() : QString();
        next = waiting.isEmpty() ? nextBackupLine : waiting;
    }
    lines->showIdle(stateTitle, tr("Last Backup initiated: %1").arg(dateText), next);
}

// The tray item's tooltip, set only when it reads differently: panels are told of each change.
void StatusMenu::showToolTip(TrayState state, const std::optional<LastResult> &result)
{
    QDateTime last = result && result->endedWell() ? result->date
                     : result                      ? result->lastSuccess
                                                   : QDateTime();
    if (!last.isValid()) {
        last = defaults.dateForKey(PreferenceKey::LastBackup);
        if (last == LastBackupSentinelDate())
            last = QDateTime();
    }
    if (last.isValid())
        state.lastBackup = dateFormatter.stringFromDate(last);
    state.healthLine = healthLine->text();
    state.nextBackupLine = health.destinationMissing() ? QString() : nextBackupLine;
    const QString tip = trayToolTip(trayToolTipText(state));
    if (trayItem_->toolTip() != tip)
        trayItem_->setToolTip(tip);
}
