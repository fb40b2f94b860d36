#include "app/HWAppDelegate.h"

void HWAppDelegate::runTimeMachineBackup() {}
void HWAppDelegate::cancelTimeMachineBackup() {}
void HWAppDelegate::RunTimeMachineClicked(QObject *) {}
void HWAppDelegate::OpenTimeMachineClicked(QObject *) {}
