#pragma once

// Whether the system's native preferences store is an INI file that the store can check
// before writing to it (~/.config/Brindlewick/Brindlewick.conf on Linux), rather than a
// store the system keeps itself.
bool nativeSettingsAreIniFiles();
