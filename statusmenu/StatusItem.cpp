#include "app/HWAppDelegate.h"

void HWAppDelegate::loadStatusMenu() {}
void HWAppDelegate::awakeFromNib() {}
bool HWAppDelegate::validateMenuItem(QAction *)
{
    return true;
}
void HWAppDelegate::updateStatus()
{
    updateMenuStatus();
}
void HWAppDelegate::menuWillOpen(QMenu *) {}
void HWAppDelegate::menuDidClose(QMenu *) {}
