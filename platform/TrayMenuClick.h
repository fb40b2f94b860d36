#pragma once

class QMenu;
class QSystemTrayIcon;

// Where the desktop does not open a tray item's menu on a plain click, make it do so.
void openMenuOnClick(QSystemTrayIcon &item, QMenu &menu);
