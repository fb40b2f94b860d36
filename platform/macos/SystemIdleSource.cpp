#include "platform/SystemIdleSource.h"

#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/IOKitLib.h>
#include <cstring>

// The "HIDIdleTime" property of the first "IOHIDSystem" registry entry, in nanoseconds.
// Only that one key is asked for: the entry's other properties are many and of no use here.
namespace {

std::optional<qint64> idleTimeOf(io_registry_entry_t entry)
{
    const CFTypeRef value =
        IORegistryEntryCreateCFProperty(entry, CFSTR("HIDIdleTime"), kCFAllocatorDefault, 0);
    if (!value)
        return std::nullopt;
    std::optional<qint64> idle;
    SInt64 nanoseconds = 0;
    if (CFGetTypeID(value) == CFNumberGetTypeID()) {
        if (CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, &nanoseconds))
            idle = qint64(nanoseconds);
    } else if (CFGetTypeID(value) == CFDataGetTypeID() &&
               CFDataGetLength(static_cast<CFDataRef>(value)) == CFIndex(sizeof nanoseconds)) {
        // Some systems have kept the count as raw bytes of the same 64-bit number.
        std::memcpy(&nanoseconds, CFDataGetBytePtr(static_cast<CFDataRef>(value)),
                    sizeof nanoseconds);
        idle = qint64(nanoseconds);
    }
    CFRelease(value);
    if (idle && *idle < 0)
        return std::nullopt;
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
    if (IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching("IOHIDSystem"),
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
