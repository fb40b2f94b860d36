#include "platform/SystemPowerSource.h"

#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/ps/IOPSKeys.h>
#include <IOKit/ps/IOPowerSources.h>

// The power source that provides power now, as IOKit's power-source information names it.
bool SystemPowerSource::onBattery()
{
    const CFTypeRef info = IOPSCopyPowerSourcesInfo();
    if (!info)
        return false;
    // Owned by the information blob, not by this function.
    const CFStringRef providing = IOPSGetProvidingPowerSourceType(info);
    const bool battery = providing && CFStringCompare(providing, CFSTR(kIOPMBatteryPowerKey), 0) ==
                                          kCFCompareEqualTo;
    CFRelease(info);
    return battery;
}
