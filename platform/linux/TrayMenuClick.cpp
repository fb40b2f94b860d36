#include "platform/TrayMenuClick.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

// X11 tray hosts open the context menu on a right click only; users expect a left click too.
void openMenuOnClick(QSystemTrayIcon &item, QMenu &menu)
{
    QObject::connect(&item, &QSystemTrayIcon::activated, &menu,
                     [&menu](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && !menu.isVisible())
                             menu.popup(QCursor::pos());
                     });
}
