#include "app/HWAppDelegate.h"

void HWAppDelegate::systemDidWake()
{
    catchUp.woke();
    updateBackupSchedulerNoTrigger();
}
