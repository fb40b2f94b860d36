#include "app/HWAppDelegate.h"

TaskResult HWAppDelegate::runScriptTask(const QStringList &, bool)
{
    return {};
}
