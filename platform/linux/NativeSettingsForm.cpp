#include "platform/NativeSettingsForm.h"

bool nativeSettingsAreIniFiles()
{
    return true;
}
