#include "app/HWAppDelegate.h"

#include "scheduler/CatchUp.h"
#include "scheduler/DiskWait.h"
#include "scheduler/StartConditions.h"

void HWAppDelegate::systemDidWake()
{
    catchUp->woke();
    updateBackupSchedulerNoTrigger();
}

void HWAppDelegate::startWhenDiskBack()
{
    // The status tells whether the mounted disk is the one the backup waits for.
    updateStatus();
    if (diskWait->takeReturnedRequest() && startConditions->admit(true))
        runTimeMachineBackup();
}
