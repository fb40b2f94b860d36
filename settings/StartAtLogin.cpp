#include "app/HWAppDelegate.h"

void HWAppDelegate::setAutoStart(bool) {}
void HWAppDelegate::SettingsAutoStartChanged(QObject *) {}
void HWAppDelegate::MenuStartAtLoginClicked(QObject *) {}
