/*
 * Turns a login item on or off by its bundle identifier and returns whether the system reported
 * success.
 */
#include "platform/SystemLoginItems.h"

#include <CoreFoundation/CoreFoundation.h>
#include <ServiceManagement/ServiceManagement.h>

bool SystemLoginItems::setEnabled(const QString &identifier, bool enabled)
{
    if (identifier.isEmpty())
        return false;
    // toCFString() hands over ownership, hence the release below.
    const CFStringRef bundleIdentifier = identifier.toCFString();
    const bool done = SMLoginItemSetEnabled(bundleIdentifier, enabled ? true : false);
    CFRelease(bundleIdentifier);
    return done;
}
