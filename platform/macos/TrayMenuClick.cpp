#include "platform/TrayMenuClick.h"

// The menu bar opens a status item's menu on a click by itself.
void openMenuOnClick(QSystemTrayIcon &, QMenu &) {}
