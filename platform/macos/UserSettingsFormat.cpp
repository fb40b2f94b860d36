#include "platform/UserSettingsFormat.h"

// The system's own preferences domain, a property list the system reads and writes.
QSettings::Format userSettingsFormat()
{
    return QSettings::NativeFormat;
}
