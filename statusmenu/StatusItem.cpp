#include "app/HWAppDelegate.h"

#include "platform/TrayMenuClick.h"
#include "timemachine/ToolGate.h"

#include "health/BackupHealth.h"
#include "platform/Application.h"
#include "platform/Notifier.h"
#include "statusmenu/CommandHold.h"
#include "statusmenu/HealthLine.h"
#include "statusmenu/StatusImages.h"

using namespace std::chrono_literals;

namespace {

using Handler = void (HWAppDelegate::*)();

// Commands the controller serves are its children; the menu owns everything else. Only the
// controller's commands are validated when the menu opens.
QAction *addCommand(QMenu &menu, HWAppDelegate &controller, const QString &title, Handler handler)
{
    auto *command = new QAction(title, &controller);
    menu.addAction(command);
    QObject::connect(command, &QAction::triggered, &controller, handler);
    return command;
}

QAction *addInfoLine(QMenu &menu, const QString &title, bool visible)
{
    QAction *line = menu.addAction(title);
    line->setEnabled(false);
    line->setVisible(visible);
    return line;
}

// Qt menus do not validate their items: the controller's answers become the enabled states.
void validateItems(HWAppDelegate &controller, QMenu &menu)
{
    for (QAction *item : menu.actions()) {
        if (item->parent() == &controller)
            item->setEnabled(controller.validateMenuItem(item));
    }
}

} // namespace

void HWAppDelegate::loadStatusMenu()
{
    statusMenu = std::make_unique<QMenu>();
    QMenu &menu = *statusMenu;

    RunTimeMachineItem = new QAction(QStringLiteral("Create Backup now"), this);
    menu.addAction(RunTimeMachineItem);
    auto *hold = new CommandHold(*RunTimeMachineItem, platform.clock, &menu);
    connect(RunTimeMachineItem, &QAction::triggered, this, [this, hold] {
        if (hold->mayAct())
            onBackupCommandTriggered();
    });
    menu.addSeparator();
    StatusLine2 = addInfoLine(menu, QStringLiteral("-"), true);
    StatusLine3 = addInfoLine(menu, QString(), false);
    StatusLine4 = addInfoLine(menu, QString(), false);
    StatusLine5 = addInfoLine(menu, QString(), false);
    StatusLine6 = addInfoLine(menu, QString(), false);
    // The health line's full text is in its tooltip.
    menu.setToolTipsVisible(true);
    healthLine->setMenuLine(addInfoLine(menu, QString(), false));
    menu.addSeparator();
    // The stand-in shows the backups as a folder; Apple's tool has its own application.
    addCommand(menu, *this,
               backupBrowser ? QStringLiteral("Browse Backups...")
                             : QStringLiteral("Open Time Machine"),
               &HWAppDelegate::onBrowseTriggered);
    addCommand(menu, *this, QStringLiteral("Preferences..."), &HWAppDelegate::showPreferences);
    MenuStartAtLogin = addCommand(menu, *this, QStringLiteral("Start at Login"),
                                  &HWAppDelegate::onStartAtLoginTriggered);
    MenuStartAtLogin->setCheckable(true);
    menu.addSeparator();
    QAction *quit = menu.addAction(QStringLiteral("Quit Brindlewick"));
    connect(quit, &QAction::triggered, this, [this] {
        // No tool may hold up the main loop on its way out.
        toolGate->closeForQuit();
        platform.application.terminate();
    });

    QMenu *sender = &menu;
    connect(sender, &QMenu::aboutToShow, this, [this, sender, hold] {
        validateItems(*this, *sender);
        hold->menuOpened();
        menuWillOpen(sender);
    });
    connect(sender, &QMenu::aboutToHide, this, [this, sender, hold] {
        hold->menuClosed();
        menuDidClose(sender);
    });
}

void HWAppDelegate::awakeFromNib()
{
    statusItem = std::make_unique<QSystemTrayIcon>();
    QSystemTrayIcon *item = statusItem.get();
    item->setContextMenu(statusMenu.get());
    setStatusImages(*item, idleImagesFor(*backupHealth));
    platform.notifier.setFallbackIcon(item);
    if (statusMenu) {
        connect(statusMenu.get(), &QMenu::aboutToShow, item,
                [item] { setStatusItemHighlighted(*item, true); });
        connect(statusMenu.get(), &QMenu::aboutToHide, item,
                [item] { setStatusItemHighlighted(*item, false); });
        openMenuOnClick(*item, *statusMenu);
    }
    item->show();
}

bool HWAppDelegate::validateMenuItem(QAction *item)
{
    if (item && item == RunTimeMachineItem)
        return updateMenuStatus();
    return true;
}

void HWAppDelegate::updateStatus()
{
    const bool usable = updateMenuStatus();
    // The update turns the command on even without a tool; an open menu goes on showing the
    // answer, as it does after validation.
    if (statusMenu && statusMenu->isVisible() && RunTimeMachineItem)
        RunTimeMachineItem->setEnabled(usable);
}

void HWAppDelegate::menuWillOpen(QMenu *)
{
    // An open menu holds the default-mode refresh; the two-second one takes its place.
    platform.runLoop.beginTracking();
    if (menuRefreshTimer)
        platform.runLoop.addTimer(menuRefreshTimer, RunLoopMode::Common);
}

void HWAppDelegate::menuDidClose(QMenu *)
{
    platform.runLoop.endTracking();
    // Before start-up has made the timers there is nothing to replace, and no timer may
    // exist yet.
    if (!menuRefreshTimer)
        return;
    menuRefreshTimer->invalidate();
    menuRefreshTimer = platform.runLoop.createTimer(2s, [this] { updateStatus(); });
}
