#include "platform/NativeSettingsForm.h"

// The preferences domain is a property list that the system reads and writes itself.
QString nativeSettingsIniPath(const QString &, const QString &)
{
    return {};
}
