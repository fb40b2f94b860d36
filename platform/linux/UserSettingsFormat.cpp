#include "platform/UserSettingsFormat.h"

// The native form here is the INI file itself (~/.config/Brindlewick/Brindlewick.conf); naming
// it lets the store check the file.
QSettings::Format userSettingsFormat()
{
    return QSettings::IniFormat;
}
