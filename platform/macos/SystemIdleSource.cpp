#include "platform/SystemIdleSource.h"

#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/IOKitLib.h>

// The "HIDIdleTime" property of the first "IOHIDSystem" registry entry, in nanoseconds.
namespace {

std::optional<qint64> idleTimeOf(io_registry_entry_t entry)
{
    CFMutableDictionaryRef properties = nullptr;
    if (IORegistryEntryCreateCFProperties(entry, &properties, kCFAllocatorDefault, 0) !=
            KERN_SUCCESS ||
        !properties)
        return std::nullopt;
    std::optional<qint64> idle;
    const CFTypeRef value = CFDictionaryGetValue(properties, CFSTR("HIDIdleTime"));
    SInt64 nanoseconds = 0;
    if (value && CFGetTypeID(value) == CFNumberGetTypeID() &&
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, &nanoseconds))
        idle = qint64(nanoseconds);
    CFRelease(properties);
    return idle;
}

} // namespace

struct SystemIdleSource::Private
{
};

SystemIdleSource::SystemIdleSource() = default;
SystemIdleSource::~SystemIdleSource() = default;

std::optional<qint64> SystemIdleSource::idleNanoseconds()
{
    io_iterator_t iterator = 0;
    // The matching dictionary is consumed by the call.
    if (IOServiceGetMatchingServices(kIOMasterPortDefault, IOServiceMatching("IOHIDSystem"),
                                     &iterator) != KERN_SUCCESS)
        return std::nullopt;
    std::optional<qint64> idle;
    if (const io_registry_entry_t entry = IOIteratorNext(iterator)) {
        idle = idleTimeOf(entry);
        IOObjectRelease(entry);
    }
    IOObjectRelease(iterator);
    return idle;
}
