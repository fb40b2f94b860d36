#include "app/HWAppDelegate.h"

bool HWAppDelegate::updateMenuStatus()
{
    return false;
}
void HWAppDelegate::HideUnusedStatusLines(qint64) {}
