#include "app/HWAppDelegate.h"

qint64 HWAppDelegate::calculateMinutesUntilTime(const QString &)
{
    return -1;
}
QDateTime HWAppDelegate::calculateNextBackupDate(qint64)
{
    return {};
}
void HWAppDelegate::resetMinutesUntilNextBackup() {}
