#include "app/HWAppDelegate.h"

void HWAppDelegate::updateBackupScheduler(bool) {}
void HWAppDelegate::updateBackupSchedulerWithTrigger()
{
    updateBackupScheduler(true);
}
void HWAppDelegate::updateBackupSchedulerNoTrigger()
{
    updateBackupScheduler(false);
}
qint64 HWAppDelegate::minimumNotMinusOne(qint64 first, qint64 second)
{
    if (first == -1)
        return second;
    if (second == -1)
        return first;
    return std::min(first, second);
}
