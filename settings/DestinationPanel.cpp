#include "app/HWAppDelegate.h"

void HWAppDelegate::updateInfo() {}
