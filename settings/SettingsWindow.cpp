#include "app/HWAppDelegate.h"

void HWAppDelegate::loadSettingsWindow() {}
void HWAppDelegate::populateSettingsWindow() {}
void HWAppDelegate::setSettingsWindow() {}
void HWAppDelegate::updateLastBackupDate() {}
QString HWAppDelegate::formatTimeInterval(const QVariant &)
{
    return {};
}
