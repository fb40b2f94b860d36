#include "app/HWAppDelegate.h"

qint64 HWAppDelegate::getIdleTime()
{
    return -1;
}
