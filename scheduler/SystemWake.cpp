#include "app/HWAppDelegate.h"

#include "scheduler/CatchUp.h"

void HWAppDelegate::systemDidWake()
{
    catchUp->woke();
    updateBackupSchedulerNoTrigger();
}
