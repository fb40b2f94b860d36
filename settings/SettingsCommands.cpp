#include "app/HWAppDelegate.h"

void HWAppDelegate::PreferencesClicked(QObject *) {}
void HWAppDelegate::SettingsBackupTimeIntervalChanged(QObject *) {}
void HWAppDelegate::SettingsIdleTimeChanged(QObject *) {}
void HWAppDelegate::SettingsTime1Changed(QObject *) {}
void HWAppDelegate::SettingsTime2Changed(QObject *) {}
void HWAppDelegate::SettingsAndOrChanged(QObject *) {}
void HWAppDelegate::SettingsBackupNowClicked(QObject *) {}
void HWAppDelegate::SettingsAppDefaultsClicked(QObject *) {}
void HWAppDelegate::AboutVisitWebpageClicked(QObject *) {}
void HWAppDelegate::AboutShowDocumentationClicked(QObject *) {}
